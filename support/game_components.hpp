#pragma once
// Registers every game component type under the name level files use.

namespace lr {

void RegisterGameComponents();

// One per subsystem folder, each in that folder's register_components.cpp.
void RegisterMatchComponents();
void RegisterCrowdComponents();
void RegisterCarryComponents();
void RegisterAiComponents();
void RegisterUpgradeComponents();
void RegisterCityComponents();
void RegisterUiComponents();
void RegisterSupportComponents();

}  // namespace lr
