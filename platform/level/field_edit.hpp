#pragma once
// Changing one authored field of a loaded level's component, as the editor's inspector does: the
// value is JSON in the level file's notation and passes the same checks as a loaded one.
#include <string>
#include <string_view>

namespace lr {

class Component;
class Context;

// Sets `field` (a top-level authored field, or "enabled") of `component` from `jsonValue`. A value
// that is not JSON is taken as a string (so `Walkable` means "Walkable"). References name scene
// paths, templates name the level's templates. False with a message, component unchanged, on a
// fault.
bool SetAuthoredField(Context& context, Component& component, std::string_view field,
                      const std::string& jsonValue, std::string& error);

}  // namespace lr
