#pragma once
// Holds the theme in use and puts its sky on the scene once, when it starts. The first manager
// created is the instance; later ones do not replace it.
#include "platform/core/component.hpp"
#include "support/theme.hpp"

namespace lr {

class ThemeManager final : public Component {
    LR_COMPONENT(ThemeManager)
public:
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // The live manager, or nullptr (one destroyed with an earlier scene counts as absent).
    static ThemeManager* instance(Context& context);
    // currentTheme of the live manager, or nullptr when there is none.
    static Theme* theme(Context& context);

    Theme currentTheme;
};

}  // namespace lr
