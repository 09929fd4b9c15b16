#pragma once
// The few shapes the city and its figures are drawn with, each drawn instanced: one draw call per
// shape and pass, however many figures there are.
#include <cstdint>
#include <vector>

#include "app/desktop/mat4.hpp"
#include "platform/core/math.hpp"

namespace lr::desktop {

enum class Shape : uint8_t { Box, Sphere, Capsule, Cylinder, Quad, Dome, Count };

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
    void Draw(const Mat4& viewProj, const Vec3& lightDir, const std::vector<ShapeInstance> (&batches)[6],
              bool translucent);
    int lastDrawCalls() const { return drawCalls_; }

private:
    struct GpuShape {
        uint32_t vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
        int indexCount = 0;
        size_t instanceCapacity = 0;
    };
    void Upload(Shape shape, const std::vector<float>& vertices, const std::vector<uint32_t>& indices);

    GpuShape shapes_[6];
    uint32_t program_ = 0;
    int uViewProj_ = -1, uLight_ = -1;
    int drawCalls_ = 0;
};

}  // namespace lr::desktop
