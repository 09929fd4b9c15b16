#pragma once
// What the city's generators share: clearing what they made, naming what they place, layers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/fields.hpp"

namespace lr {

class GameObject;
class LayerTable;
class Transform;

// Destroys every direct child of parent at once (not at the end of the frame), except keep.
void DestroyChildrenNow(Transform& parent, const GameObject* keep = nullptr);

// The object and all its descendants.
size_t ObjectTreeSize(const GameObject& obj);

// Whether replacing the generator's children (except keep) with `objectsToMake` new objects keeps
// the level within the objects a level file may hold (templates counted, as the loader counts
// them). False with a message, before anything is made, so a count set far too high is refused
// instead of running out of memory.
bool FitsInTheLevel(const GameObject& generator, size_t objectsToMake, std::string& error,
                    const GameObject* keep = nullptr);

// "{0}, r: {1}, c: {2}" with the template's name in upper case.
std::string PlacedName(const TemplateRef& tmpl, int32_t r, int32_t c);

// The layer named `name`; false with a message when the layer set has no such name.
bool FindLayer(const LayerTable& layers, const std::string& name, int& layer, std::string& error);

// Puts the object and its direct children on the layer; deeper descendants keep theirs.
void SetLayerWithChildren(GameObject& obj, int layer);

}  // namespace lr
