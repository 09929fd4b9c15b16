#pragma once
// Changing one authored field of a loaded level's component, as the editor's inspector does: the
// value is JSON in the level file's notation and passes the same checks as a loaded one.
#include <string>
#include <string_view>

namespace lr {

class Component;
class Context;
class GameObject;

// Sets `field` (a top-level authored field, or "enabled") of `component` from `jsonValue`. A value
// that is not JSON is taken as a string (so `Walkable` means "Walkable"). References name scene
// paths, or paths below `anchor` written {"local": path} (the template instance the component
// belongs to; null for none); templates name the level's templates. The rules that span several
// fields are checked as loading checks them. False with a message, component unchanged, on a
// fault.
bool SetAuthoredField(Context& context, Component& component, std::string_view field,
                      const std::string& jsonValue, std::string& error, GameObject* anchor = nullptr);

}  // namespace lr
