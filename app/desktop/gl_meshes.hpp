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
constexpr float kRingInner = 0.82f;

struct ShapeInstance {
    Mat4 model;
    Color color;
};

// Owns the GL buffers of every shape and draws batches of instances.
class GlMeshes {
public:
    bool Init();
    void Shutdown();
    // view-projection, light direction (towards the light), per-shape instance lists.
    void Draw(const Mat4& viewProj, const Vec3& lightDir,
              const std::vector<ShapeInstance> (&batches)[kShapeCount]);
    // One shape's batch on its own (counts towards the frame's draw calls).
    void DrawOne(const Mat4& viewProj, const Vec3& lightDir, Shape shape,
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

    void Use(const Mat4& viewProj, const Vec3& lightDir);
    void Submit(Shape shape, const std::vector<ShapeInstance>& list);

    GpuShape shapes_[kShapeCount];
    uint32_t program_ = 0;
    int uViewProj_ = -1, uLight_ = -1;
    int drawCalls_ = 0;
};

}  // namespace lr::desktop
