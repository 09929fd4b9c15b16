/*
 * Makes the user-interface component types known to the global component registry, all in one
 * call.
 */
#include "platform/core/component_registry.hpp"
#include "support/game_components.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/game_launcher.hpp"
#include "ui/in_game_ui.hpp"
#include "ui/main_canvas.hpp"
#include "ui/pop_up_emoji.hpp"
#include "ui/scoreboard_element.hpp"
#include "ui/special_message.hpp"
#include "ui/time_up_text.hpp"
#include "ui/tutorial.hpp"

namespace lr {

void RegisterUiComponents() {
    // The registry is shared by the whole program, so a second call of this function would repeat
    // all nine Add calls on it.
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Add<MainCanvas>();
    registry.Add<GameLauncher>();
    registry.Add<InGameUI>();
    registry.Add<ScoreboardElement>();
    registry.Add<SpecialMessage>();
    registry.Add<PopUpEmoji>();
    registry.Add<TimeUpText>();
    registry.Add<EndingSequence>();
    registry.Add<Tutorial>();
}

}  // namespace lr
