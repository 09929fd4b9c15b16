#pragma once
// Draws the 3D scene from the context's render lists: every active Renderer, batched by shape,
// seen from the main camera, opaque shapes first, then soft blob shadows under the moving figures
// and props, then translucent shapes (dome shells, zone markers, ground rings). Playing particle
// effects show as bursts of small cubes. The widest ground piece is carried on to the horizon, so a
// wide window never shows sky below the horizon.
#include <vector>

#include "app/desktop/gl_meshes.hpp"

namespace lr {
class Camera;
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
    // Where the scene is seen from. Without a camera: looking down on the middle of the city.
    struct CameraView {
        Vec3 eye{0.0f, 30.0f, -20.0f};
        Vec3 forward{0.0f, -0.8320503f, 0.5547002f};
        Vec3 up{0.0f, 1.0f, 0.0f};
        float fieldOfView = 60.0f;  // vertical, degrees
        float nearClip = 0.3f;
        float farClip = 500.0f;
        Color sky{0.45f, 0.7f, 0.95f, 1.0f};
        // Distances from the eye where the fade into the sky begins and where it is whole.
        float fogStart = 60.0f;
        float fogEnd = 160.0f;
    };
    static CameraView ViewOf(const Camera* camera);

    // Draws into area as the main camera sees it; the rest of a window of that size is cleared to
    // plain bars.
    void Draw(Context& context, const Rect& area, int windowWidth, int windowHeight);
    // The same from any point of view (an editor's free camera).
    void Draw(Context& context, const CameraView& camera, const Rect& area, int windowWidth,
              int windowHeight);
    // A whole ring flat on the ground, drawn with the next frame only (the human's own mark).
    void AddRing(const Vec3& centre, float radius, const Color& color) {
        rings_.push_back({centre, radius, color});
    }
    // Nothing to show yet (a scene that has not run a frame): the window in the plain backdrop colour.
    void DrawBackdrop(int windowWidth, int windowHeight);
    int drawCalls() const { return meshes_.lastDrawCalls(); }
    // View-projection of the last drawn frame (for labels at world points).
    const Mat4& viewProj() const { return viewProj_; }

private:
    void Collect(const GameObject& obj, const Renderer& r, double time);
    void CollectFence(const GameObject& obj, const Renderer& r);
    void CollectRing(const GameObject& obj, const UiImage& image, float radius);
    void CollectBurst(const GameObject& obj, const ParticleEffect& effect);

    struct Ring {
        Vec3 centre;
        float radius;
        Color color;
    };
    std::vector<Ring> rings_;
    GlMeshes meshes_;
    std::vector<ShapeInstance> opaque_[kShapeCount];
    std::vector<ShapeInstance> ground_[kShapeCount];
    std::vector<ShapeInstance> translucent_[kShapeCount];
    std::vector<ShapeInstance> shadows_;
    Mat4 viewProj_;
    // The widest static ground piece seen this frame: its colour, top height and area.
    Color groundColor_{};
    float groundTop_ = 0.0f;
    float groundArea_ = 0.0f;
};

}  // namespace lr::desktop
