/*
 * Builds a small set of basic shapes once, keeps them on the GPU, and draws many copies of a shape
 * with one instanced call. Init links the single shader program and passes generated meshes to
 * Upload, which ties a shape's mesh and its per-instance buffer to one vertex array. Draw and
 * DrawUnlit set the uniforms through Use, then hand instance lists to Submit. Init must succeed
 * before drawing, and all of it needs a current GL context. The generators share a layout of six
 * floats per vertex and wind triangles counter-clockwise as seen from the side their normals face.
 */
#include "app/desktop/gl_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "app/desktop/gl_api.hpp"

namespace lr::desktop {

namespace {

// Written in the common subset of GLSL 3.30 and GLSL ES 3.00; the version line comes from gl_api.hpp.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec3 vToEye;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vNormal = mat3(aModel) * aNormal;
    vToEye = uEye - world.xyz;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// A directional sun with a sky-and-ground ambient; far surfaces fade into the sky's colour (per
// fragment: the ground is a few huge faces, whose corners are far away however near the rest is).
// The translucent pass adds a rim and a glint, so dome shells read as glass.
const char* kFragmentShader = R"(
in vec3 vNormal;
in vec3 vToEye;
in vec4 vColor;
uniform vec3 uLight;
uniform vec2 uFogRange;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFog;
uniform float uRim;
uniform float uUnlit;
out vec4 outColor;
void main() {
    if (uUnlit > 0.5) {
        outColor = vColor;
        return;
    }
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uLight), 0.0);
    vec3 ambient = mix(uGround, uSky, 0.5 + 0.5 * n.y);
    vec3 lit = vColor.rgb * (ambient + vec3(0.78, 0.75, 0.69) * sun);
    float alpha = vColor.a;
    if (uRim > 0.5) {
        // Glass: bright where seen edge-on, and a small sharp highlight of the sun.
        vec3 v = normalize(vToEye);
        float rim = 1.0 - abs(dot(n, v));
        rim = rim * rim * rim;
        float glint = pow(max(dot(n, normalize(uLight + v)), 0.0), 48.0);
        lit += vec3(rim * 0.4 + glint * 0.8);
        alpha = min(1.0, alpha + rim * 0.5 + glint * 0.6);
    }
    float fog = clamp((length(vToEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    outColor = vec4(mix(lit, uFog, fog), alpha);
}
)";

// Returns the shader even when it fails to compile, after printing the log; Init learns of the
// failure when the program does not link.
uint32_t Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    // The header goes first because GLSL wants the version line ahead of all other code.
    const char* parts[] = {kGlProfile.shaderHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[512];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "lootrun: shader: %s\n", log);
    }
    return shader;
}

// Position then normal, six floats. Upload's stride and the generators' v.size() / 6 vertex counts
// both depend on this layout.
void PushVertex(std::vector<float>& v, const Vec3& p, const Vec3& n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// Gives every face four vertices of its own, 24 in all, because a corner shared between faces
// could carry only one normal and the edges would shade round.
void MakeBox(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // The face's first edge direction must be perpendicular to n, so the up and down faces
        // take x and the others take y. With b = n x a, a x b is n again, which makes the winding
        // face outwards.
        const Vec3 a = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 b = Cross(n, a);
        const auto base = static_cast<uint32_t>(v.size() / 6);
        const Vec3 c = n * 0.5f;
        PushVertex(v, c - a * 0.5f - b * 0.5f, n);
        PushVertex(v, c + a * 0.5f - b * 0.5f, n);
        PushVertex(v, c + a * 0.5f + b * 0.5f, n);
        PushVertex(v, c - a * 0.5f + b * 0.5f, n);
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A sphere of radius 0.5, optionally stretched into a capsule (the middle band moved apart by
// halfHeight) or cut to its upper half (a dome).
void MakeRound(std::vector<float>& v, std::vector<uint32_t>& idx, float halfStretch, bool upperOnly) {
    // Figures are a few dozen pixels tall: a coarse mesh looks the same and costs a software
    // renderer half the vertices.
    const int rings = 8, sectors = 12;
    // Rings run from the bottom pole up to the top, so a dome starts at ring 4, the equator, and
    // keeps rings 4 to 8.
    const int firstRing = upperOnly ? rings / 2 : 0;
    for (int r = firstRing; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        const float y = std::cos(phi);
        const float rad = std::sin(phi);
        // The last column repeats the first, giving 13 vertices per ring, so the index arithmetic
        // below never has to wrap round.
        for (int s = 0; s <= sectors; ++s) {
            const float theta = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(sectors);
            const Vec3 n{rad * std::cos(theta), -y, rad * std::sin(theta)};
            Vec3 p = n * 0.5f;
            // Moves the halves apart after the normal is fixed, so a capsule keeps a sphere's
            // shading: with 0.5 the poles go from y = -0.5 and 0.5 to -1 and 1.
            p.y += n.y >= 0.0f ? halfStretch : -halfStretch;
            PushVertex(v, p, n);
        }
    }
    const int ringCount = rings - firstRing;
    for (int r = 0; r < ringCount; ++r) {
        for (int s = 0; s < sectors; ++s) {
            // Here b is the vertex straight above a. For r = 1 and s = 2, a is 15 and b is 28,
            // giving triangles 15, 28, 16 and 16, 28, 29.
            const auto a = static_cast<uint32_t>(r * (sectors + 1) + s);
            const auto b = a + static_cast<uint32_t>(sectors + 1);
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// A side wall of radius 0.5 from y = -1 to 1 plus a top cap; no bottom face is made.
void MakeCylinder(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const int sectors = 16;
    for (int s = 0; s <= sectors; ++s) {
        const float theta = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(sectors);
        const Vec3 n{std::cos(theta), 0, std::sin(theta)};
        PushVertex(v, n * 0.5f + Vec3{0, -1, 0}, n);
        PushVertex(v, n * 0.5f + Vec3{0, 1, 0}, n);
    }
    for (int s = 0; s < sectors; ++s) {
        // Vertices come in bottom and top pairs, so a is a bottom one, a + 1 the top above it, and
        // a + 2 the next bottom.
        const auto a = static_cast<uint32_t>(s * 2);
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    // The cap needs its own rim, as the wall's vertices have sideways normals. The wall takes 34
    // vertices, so the centre is 34 and the rim starts at 35.
    const auto top = static_cast<uint32_t>(v.size() / 6);
    PushVertex(v, {0, 1, 0}, {0, 1, 0});
    for (int s = 0; s <= sectors; ++s) {
        const float theta = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(sectors);
        PushVertex(v, {0.5f * std::cos(theta), 1, 0.5f * std::sin(theta)}, {0, 1, 0});
    }
    for (int s = 0; s < sectors; ++s) {
        // The later rim vertex comes first: growing theta turns from x towards z, which is
        // clockwise from above, and the plain order would face the triangle down.
        idx.insert(idx.end(), {top, top + 2 + static_cast<uint32_t>(s), top + 1 + static_cast<uint32_t>(s)});
    }
}

// A flat fan facing up, wound like the cylinder's cap. Its indices count from 0, so the vertex
// list must be empty on entry.
void MakeDisc(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const int sectors = 20;
    const Vec3 n{0, 1, 0};
    PushVertex(v, {0, 0, 0}, n);
    for (int s = 0; s <= sectors; ++s) {
        const float theta = 2.0f * 3.14159265f * static_cast<float>(s) / static_cast<float>(sectors);
        PushVertex(v, {0.5f * std::cos(theta), 0, 0.5f * std::sin(theta)}, n);
    }
    for (int s = 0; s < sectors; ++s) {
        idx.insert(idx.end(), {0, static_cast<uint32_t>(s + 2), static_cast<uint32_t>(s + 1)});
    }
}

// Makes only the piece at angle 0, with outer radius 1; a whole ring takes kRingSegments
// instances, each turned to its place. Indices count from 0 here too.
void MakeRingSegment(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const Vec3 n{0, 1, 0};
    const float step = 2.0f * 3.14159265f / static_cast<float>(kRingSegments);
    // A small gap between pieces shows the ring as ticks of progress.
    const float a0 = step * 0.06f;
    // Cutting 6 percent off both ends leaves 12 percent of a step open between neighbouring
    // pieces.
    const float a1 = step * 0.94f;
    for (const float a : {a0, a1}) {
        PushVertex(v, {kRingInner * std::cos(a), 0, kRingInner * std::sin(a)}, n);
        PushVertex(v, {std::cos(a), 0, std::sin(a)}, n);
    }
    idx.insert(idx.end(), {0, 2, 1, 1, 2, 3});
}

void MakeQuad(std::vector<float>& v, std::vector<uint32_t>& idx) {
    const Vec3 n{0, 1, 0};
    PushVertex(v, {-0.5f, 0, -0.5f}, n);
    PushVertex(v, {0.5f, 0, -0.5f}, n);
    PushVertex(v, {0.5f, 0, 0.5f}, n);
    PushVertex(v, {-0.5f, 0, 0.5f}, n);
    idx.insert(idx.end(), {0, 2, 1, 0, 3, 2});
}

}  // namespace

// Links the program, looks up its uniforms and uploads every shape. On a failed link it returns
// false before any mesh is made.
bool GlMeshes::Init() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them here and frees them once the program
    // lets go of them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        return false;
    }
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uSky_ = glGetUniformLocation(program_, "uSky");
    uGround_ = glGetUniformLocation(program_, "uGround");
    uFog_ = glGetUniformLocation(program_, "uFog");
    uFogRange_ = glGetUniformLocation(program_, "uFogRange");
    uRim_ = glGetUniformLocation(program_, "uRim");
    uUnlit_ = glGetUniformLocation(program_, "uUnlit");

    std::vector<float> v;
    std::vector<uint32_t> idx;
    MakeBox(v, idx);
    Upload(Shape::Box, v, idx);
    // Both lists are reused and must be emptied each time: most generators write indices that
    // count from 0, and Upload sends the whole list.
    v.clear(), idx.clear();
    MakeRound(v, idx, 0.0f, false);
    Upload(Shape::Sphere, v, idx);
    v.clear(), idx.clear();
    MakeRound(v, idx, 0.5f, false);  // radius 0.5, total height 2
    Upload(Shape::Capsule, v, idx);
    v.clear(), idx.clear();
    MakeCylinder(v, idx);
    Upload(Shape::Cylinder, v, idx);
    v.clear(), idx.clear();
    MakeQuad(v, idx);
    Upload(Shape::Quad, v, idx);
    v.clear(), idx.clear();
    MakeRound(v, idx, 0.0f, true);
    Upload(Shape::Dome, v, idx);
    v.clear(), idx.clear();
    MakeDisc(v, idx);
    Upload(Shape::Disc, v, idx);
    v.clear(), idx.clear();
    MakeRingSegment(v, idx);
    Upload(Shape::RingSegment, v, idx);
    return true;
}

// Records the mesh and the instance attributes in the shape's vertex array, so Submit only has to
// bind that array to restore them.
void GlMeshes::Upload(Shape shape, const std::vector<float>& vertices, const std::vector<uint32_t>& indices) {
    GpuShape& g = shapes_[static_cast<int>(shape)];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));  // NOLINT
    glGenBuffers(1, &g.ibo);
    // The vertex array remembers this binding, so it must be bound before this line and released
    // before the index buffer is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(indices.size());

    // Only the buffer's name and layout are set up here; Submit gives it storage once it knows how
    // many instances there are.
    glGenBuffers(1, &g.instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    const GLsizei stride = sizeof(ShapeInstance);
    // A mat4 attribute takes four locations, 2 to 5, one per column at byte offsets 0, 16, 32 and
    // 48. The matrix must therefore stay the first member of ShapeInstance, stored by columns.
    for (int col = 0; col < 4; ++col) {
        const auto loc = static_cast<GLuint>(2 + col);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(
            loc, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(sizeof(float) * 4 * static_cast<size_t>(col)));  // NOLINT
        // Steps once per instance instead of once per vertex, so a whole copy shares one matrix
        // and colour.
        glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ShapeInstance, color)));  // NOLINT
    glVertexAttribDivisor(6, 1);
    glBindVertexArray(0);
}

// Sets all nine uniforms on every call, since they persist in the program and a skipped one would
// carry over from the previous pass.
void GlMeshes::Use(const Mat4& viewProj, const Lighting& light, bool unlit, bool rim) {
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj.m.data());
    const Vec3 l = Normalized(light.towardsSun);
    glUniform3f(uLight_, l.x, l.y, l.z);
    glUniform3f(uEye_, light.eye.x, light.eye.y, light.eye.z);
    glUniform3f(uSky_, light.skyAmbient.r, light.skyAmbient.g, light.skyAmbient.b);
    glUniform3f(uGround_, light.groundAmbient.r, light.groundAmbient.g, light.groundAmbient.b);
    glUniform3f(uFog_, light.fog.r, light.fog.g, light.fog.b);
    // The shader divides by end minus start, so the end is held at least 1 beyond it: 50 and 50
    // become 50 and 51.
    glUniform2f(uFogRange_, light.fogStart, std::max(light.fogStart + 1.0f, light.fogEnd));
    glUniform1f(uUnlit_, unlit ? 1.0f : 0.0f);
    glUniform1f(uRim_, rim ? 1.0f : 0.0f);
}

// Draws every instance in the list with one call. Use must have run first, as this sets neither
// program nor uniforms, and the vertex array stays bound for the caller to release.
void GlMeshes::Submit(Shape shape, const std::vector<ShapeInstance>& list) {
    if (list.empty()) {
        return;
    }
    GpuShape& g = shapes_[static_cast<int>(shape)];
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(ShapeInstance));
    if (list.size() > g.instanceCapacity) {
        // Doubling leaves room to grow, so a slowly rising count does not reallocate each frame:
        // 101 instances reserve 202.
        g.instanceCapacity = list.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity * sizeof(ShapeInstance)),
                     nullptr, GL_STREAM_DRAW);
    }
    // Overwrites from the start. Older instances may remain past the end, but the draw count below
    // stops at list.size().
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data());
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(list.size()));
    ++drawCalls_;
}

void GlMeshes::Draw(const Mat4& viewProj, const Lighting& light,
                    const std::vector<ShapeInstance> (&batches)[kShapeCount], bool rim) {
    Use(viewProj, light, false, rim);
    // The batch index is the Shape value, the same number Upload uses to pick its slot.
    for (int i = 0; i < kShapeCount; ++i) {
        Submit(static_cast<Shape>(i), batches[i]);
    }
    glBindVertexArray(0);
}

void GlMeshes::DrawUnlit(const Mat4& viewProj, const Lighting& light, Shape shape,
                         const std::vector<ShapeInstance>& list) {
    // The shader returns the instance colour before it reaches light, fog or rim, so here the
    // lighting values have no effect on the picture.
    Use(viewProj, light, true, false);
    Submit(shape, list);
    glBindVertexArray(0);
}

void GlMeshes::Shutdown() {
    for (GpuShape& g : shapes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteBuffers(1, &g.instanceVbo);
        glDeleteVertexArrays(1, &g.vao);
        // Clears the names and the capacity along with them, so a later Submit cannot take a
        // deleted buffer for one with room.
        g = {};
    }
    glDeleteProgram(program_);
    program_ = 0;
}

}  // namespace lr::desktop
