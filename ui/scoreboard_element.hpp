#pragma once
// One row of a scoreboard: rank, name and cash of one player, in that player's colours. The live
// scoreboard of the HUD and the result screen both fill their rows through it.
#include <string>
#include <vector>

#include "match/player_data.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr {

class ScoreboardElement final : public Component {
    LR_COMPONENT(ScoreboardElement)
public:
    // Which entry of bgColors a row takes.
    static constexpr size_t kComputerRowColor = 0;
    static constexpr size_t kHumanRowColor = 1;

    bool WantsSteps() const override { return false; }
    void VisitFields(FieldVisitor& v) override;

    // Shows data at rank idx (0-based). In the ending the human player's row shows its background.
    void UpdateScoreboardElement(int idx, const PlayerData& data, bool isEnding);

    // An empty string when the authored row can be filled, else what is missing.
    std::string ValidationError() const override;

    Ref<UiImage> BG;
    Ref<UiText> cashCount;
    Ref<UiText> placement;
    Ref<UiText> nameDisplay;
    std::vector<Color> bgColors;  // [0] a computer player's row, [1] the human player's row
};

}  // namespace lr
