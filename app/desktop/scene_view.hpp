#pragma once
// Draws the 3D scene: every active object with a Renderer, batched by shape, seen from the main
// camera, opaque shapes first and translucent ones (dome shells) after them.
#include <vector>

#include "app/desktop/gl_meshes.hpp"

namespace lr {
class Context;
}

namespace lr::desktop {

class SceneView {
public:
    bool Init() { return meshes_.Init(); }
    void Shutdown() { meshes_.Shutdown(); }
    void Draw(Context& context, int width, int height);
    int drawCalls() const { return meshes_.lastDrawCalls(); }
    // View-projection of the last drawn frame (for labels at world points).
    const Mat4& viewProj() const { return viewProj_; }

private:
    GlMeshes meshes_;
    std::vector<ShapeInstance> opaque_[6];
    std::vector<ShapeInstance> translucent_[6];
    Mat4 viewProj_;
};

}  // namespace lr::desktop
