#pragma once
// Registers the engine's own component types (colliders, bodies, agents, widgets, ...).

namespace lr {

void RegisterPlatformComponents();

}  // namespace lr
