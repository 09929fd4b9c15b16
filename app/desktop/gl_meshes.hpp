#pragma once
// The few shapes the city and its figures are drawn with, each drawn instanced: one draw call per
// shape and pass, however many figures there are.
#include <cstdint>
#include <vector>

#include "app/desktop/mat4.hpp"
#include "platform/core/math.hpp"

namespace lr::desktop {

// Disc: a flat round blob (shadows). RingSegment: one of kRingSegments pieces of a flat ring of
// outer radius 1 and inner radius kRingInner, starting at angle 0 (recharge rings, drawn piecewise
// so the filled part is a count of instances).
enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder, Quad, Dome, Disc, RingSegment, Count };
constexpr int kShapeCount = static_cast<int>(Shape::Count);
constexpr int kRingSegments = 48;
// Every shape lies within this distance of its origin: capsules and cylinders are two units tall,
// ring pieces reach out to radius 1.
constexpr float kShapeRadius = 1.25f;
constexpr float kRingInner = 0.82f;

struct ShapeInstance {
    Mat4 model;
    Color color;
};

// How the scene is lit: a sun, an ambient that blends from the ground's colour (faces looking down)
// to the sky's (faces looking up), and a fade into the fog colour with distance from the eye.
struct Lighting {
    Vec3 towardsSun{0.4f, 1.0f, -0.3f};
    Vec3 eye{};
    Color skyAmbient{0.42f, 0.45f, 0.52f, 1.0f};
    Color groundAmbient{0.25f, 0.24f, 0.22f, 1.0f};
    Color fog{0.45f, 0.7f, 0.95f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 160.0f;
};

// Owns the GL buffers of every shape and draws batches of instances.
class GlMeshes {
public:
    bool Init();
    void Shutdown();
    // view-projection, lighting, per-shape instance lists.
    // rim: brighten and thicken edges seen side-on (translucent shells).
    void Draw(const Mat4& viewProj, const Lighting& light,
              const std::vector<ShapeInstance> (&batches)[kShapeCount], bool rim = false);
    // One shape's batch in its own colours, unlit (blob shadows); counts towards the draw calls.
    void DrawUnlit(const Mat4& viewProj, const Lighting& light, Shape shape,
                   const std::vector<ShapeInstance>& list);
    // Starts a frame's count of draw calls.
    void ResetDrawCalls() { drawCalls_ = 0; }
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct GpuShape {
        uint32_t vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
        int indexCount = 0;
        size_t instanceCapacity = 0;
    };
    void Upload(Shape shape, const std::vector<float>& vertices, const std::vector<uint32_t>& indices);

    void Use(const Mat4& viewProj, const Lighting& light, bool unlit, bool rim);
    void Submit(Shape shape, const std::vector<ShapeInstance>& list);

    GpuShape shapes_[kShapeCount];
    uint32_t program_ = 0;
    int uViewProj_ = -1, uLight_ = -1, uEye_ = -1, uSky_ = -1, uGround_ = -1, uFog_ = -1, uFogRange_ = -1,
        uRim_ = -1, uUnlit_ = -1;
    int drawCalls_ = 0;
};

}  // namespace lr::desktop
