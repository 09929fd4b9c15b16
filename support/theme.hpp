#pragma once
// A visual theme: the sky, player and floor materials (by name) and the player colours. Only the
// sky is applied by the game; the rest travels with the theme for the renderer and tools.
#include <string>
#include <vector>

#include "platform/core/fields.hpp"

namespace lr {

struct Theme {
    std::string skybox_mat;
    std::vector<std::string> playerMats;
    std::vector<Color> playerColors;
    std::string floorMat;

    void VisitFields(FieldVisitor& v) {
        Visit(v, "skybox_mat", skybox_mat);
        Visit(v, "playerMats", playerMats);
        Visit(v, "playerColors", playerColors);
        Visit(v, "floorMat", floorMat);
    }
};

}  // namespace lr
