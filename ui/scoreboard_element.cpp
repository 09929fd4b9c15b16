/*
 * Turns one player's data into the text and colours of a row. Each widget reference is checked on
 * its own, so a row authored without one of them still fills the rest.
 */
#include "ui/scoreboard_element.hpp"

#include <iterator>

#include <fmt/format.h>

#include "platform/core/game_object.hpp"  // MakeRefSlot for the Ref fields
#include "support/cash_text.hpp"

namespace lr {

void ScoreboardElement::VisitFields(FieldVisitor& v) {
    Visit(v, "BG", BG);
    Visit(v, "cashCount", cashCount);
    Visit(v, "placement", placement);
    Visit(v, "nameDisplay", nameDisplay);
    Visit(v, "bgColors", bgColors);
}

std::string ScoreboardElement::ValidationError() const {
    // The human row reads index 1, so a list of one colour is already too short.
    if (bgColors.size() <= kHumanRowColor) {
        return fmt::format("ScoreboardElement.bgColors needs {} colours (computer row, human row), has {}",
                           kHumanRowColor + 1, bgColors.size());
    }
    return {};
}

void ScoreboardElement::UpdateScoreboardElement(int idx, const PlayerData& data, bool isEnding) {
    const bool human = data.id == 0;
    if (UiImage* bg = BG.Get()) {
        // The background is switched on here but not off again, and other rows keep the state they
        // were authored with.
        if (isEnding && human) {
            bg->enabled = true;
        }
        // A row authored with too few colours keeps its own colour rather than reading past the list.
        const size_t colorIdx = human ? kHumanRowColor : kComputerRowColor;
        if (colorIdx < bgColors.size()) {
            bg->color = bgColors[colorIdx];
        }
    }
    if (UiText* cash = cashCount.Get()) {
        cash->text = CashText(data.cashCount);
        cash->color = data.colors.occupiedUnitColor;
    }
    if (UiText* rank = placement.Get()) {
        // Clearing and then appending writes into the existing string; idx 0 gives "#1".
        rank->text.clear();
        fmt::format_to(std::back_inserter(rank->text), "#{}", idx + 1);
        rank->color = data.colors.availableUnitColor;
    }
    if (UiText* name = nameDisplay.Get()) {
        name->text = data.name;
        name->color = data.colors.availableUnitColor;
    }
}

}  // namespace lr
