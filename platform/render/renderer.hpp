#pragma once
// What the desktop renderer draws for an object: a simple mesh of a given size in a material
// colour. Headless runs keep the colour for tests and traces.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

enum class MeshKind { Box, Capsule, Sphere, Quad, Cylinder, Dome, None };
LR_ENUM_NAMES(MeshKind, "Box", "Capsule", "Sphere", "Quad", "Cylinder", "Dome", "None");

class Renderer final : public Component {
    LR_COMPONENT(Renderer)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    // Joins the context's list of what the front end draws.
    void Awake() override;

    void SetColor(const Color& c) { materialColor = c; }
    const Color& color() const { return materialColor; }

    Color materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f, 1.0f, 1.0f};  // local extents before the object's scale
};

}  // namespace lr
