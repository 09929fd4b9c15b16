/*
 * Registers the platform's component types first, then the game's, one subsystem after another, so
 * a program needs just one call.
 */
#include "support/game_components.hpp"

#include "platform/platform_components.hpp"

namespace lr {

void RegisterGameComponents() {
    RegisterPlatformComponents();
    RegisterMatchComponents();
    RegisterCrowdComponents();
    RegisterCarryComponents();
    RegisterAiComponents();
    RegisterUpgradeComponents();
    RegisterCityComponents();
    RegisterUiComponents();
    RegisterSupportComponents();
}

}  // namespace lr
