#pragma once
// What the city's generators share: making themselves at creation, filling their grid, naming
// what they place, keeping within the level's size, layers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/context.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

class LayerTable;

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

// A placer set to make itself at creation runs its generation then; a refusal is logged, as no one
// is there to read it.
template <typename Placer>
void MakeOnAwake(Placer& placer, bool (Placer::*generate)(std::string& error)) {
    std::string error;
    if (placer.makeOnAwake && !(placer.*generate)(error)) {
        placer.context().log().Error(error);
    }
}

// Replaces the last generation: destroys every child of parent but keep, then places rows x
// columns cells row by row. make(r, c) creates and places the object of one cell, which is listed
// in placed at once; finish(obj, r, c) then completes it. Either one failing (nullptr or false, with
// error set) stops the generation where it is.
struct NothingToFinish {
    bool operator()(GameObject&, int32_t, int32_t) const { return true; }
};
template <typename Make, typename Finish = NothingToFinish>
bool FillGrid(Transform& parent, int32_t rows, int32_t columns, std::vector<Ref<GameObject>>& placed,
              const GameObject* keep, Make&& make, Finish&& finish = {}) {
    placed.clear();
    DestroyChildrenNow(parent, keep);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            GameObject* obj = make(r, c);
            if (obj == nullptr) {
                return false;
            }
            placed.emplace_back(obj);
            if (!finish(*obj, r, c)) {
                return false;
            }
        }
    }
    return true;
}

// "{0}, r: {1}, c: {2}" with the template's name in upper case.
std::string PlacedName(const TemplateRef& tmpl, int32_t r, int32_t c);

// The layer named `name`; false with a message when the layer set has no such name.
bool FindLayer(const LayerTable& layers, const std::string& name, int& layer, std::string& error);

// Puts the object and its direct children on the layer; deeper descendants keep theirs.
void SetLayerWithChildren(GameObject& obj, int layer);

}  // namespace lr
