#pragma once
// Draws the 3D scene: every active object with a Renderer, batched by shape, seen from the main
// camera, opaque shapes first, then soft blob shadows under the moving figures and props, then
// translucent shapes (dome shells, zone markers, recharge rings). Playing particle effects show as
// bursts of small cubes. The widest ground piece is carried
// on to the horizon, so a wide window never shows sky below the horizon.
#include <vector>

#include "app/desktop/gl_meshes.hpp"

namespace lr {
class Context;
class GameObject;
class ParticleEffect;
class Renderer;
class UiImage;
}  // namespace lr

namespace lr::desktop {

class SceneView {
public:
    bool Init() { return meshes_.Init(); }
    void Shutdown() { meshes_.Shutdown(); }
    // The game's viewport in the window (GL pixels, origin bottom-left).
    struct Rect {
        int x = 0;
        int y = 0;
        int w = 1;
        int h = 1;
    };
    // Draws into area; the rest of a window of that size is cleared to plain bars.
    void Draw(Context& context, const Rect& area, int windowWidth, int windowHeight);
    int drawCalls() const { return meshes_.lastDrawCalls(); }
    // View-projection of the last drawn frame (for labels at world points).
    const Mat4& viewProj() const { return viewProj_; }

private:
    void Collect(const GameObject& obj, const Renderer& r, double time);
    void CollectRing(const GameObject& obj, const UiImage& image);
    void CollectBurst(const GameObject& obj, const ParticleEffect& effect);

    GlMeshes meshes_;
    std::vector<ShapeInstance> opaque_[kShapeCount];
    std::vector<ShapeInstance> translucent_[kShapeCount];
    std::vector<ShapeInstance> shadows_;
    Mat4 viewProj_;
    // The widest static ground piece seen this frame: its colour, top height and area.
    Color groundColor_{};
    float groundTop_ = 0.0f;
    float groundArea_ = 0.0f;
};

}  // namespace lr::desktop
