#pragma once
// The scene's references, kept across an authoring command that rebuilds objects. Made before the
// command, it notes every reference a live component holds, with the path of its target. Restore()
// afterwards re-points each reference whose target the command destroyed (and that the command did
// not set again itself) at the object that now has the target's path, as the saved level would
// find it, and returns a line for each it cannot keep: the path is gone, or its new object lacks
// the referenced component.
//
//     KeptReferences kept(context.scene());
//     command.run(component, ctx);
//     for (std::string& lost : kept.Restore()) ctx.Lose(std::move(lost));
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace lr {

class Component;
class GameObject;
class Scene;

class KeptReferences {
public:
    explicit KeptReferences(Scene& scene);
    std::vector<std::string> Restore();

private:
    struct Kept {
        Ref<Component> owner;
        std::string field;  // "pitAnchors[2]", "entry.target"
        std::string targetPath;
        Ref<GameObject> target;
    };

    Scene& scene_;
    std::vector<Kept> kept_;
};

}  // namespace lr
