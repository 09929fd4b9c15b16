#pragma once
// The props and figures of the city built from the renderer's primitive shapes, so that a player
// tells a barrel from a vault and a figure has a head: each model is a few parts laid out in the
// unit box of its renderer's size (x, y, z from -0.5 to 0.5), drawn as instances of the shared
// shapes (one draw call per shape and pass however many models there are).
#include <span>

#include "app/desktop/gl_meshes.hpp"
#include "app/desktop/mat4.hpp"
#include "platform/render/renderer.hpp"

namespace lr::desktop {

struct ModelPart {
    Shape shape;
    Vec3 offset;    // centre, in the renderer's unit box
    Vec3 scale;     // extent, in the renderer's unit box
    Vec3 rotation;  // Euler degrees
    Vec3 tint;      // multiplies the renderer's colour ...
    Color fixed;    // ... unless this has alpha > 0: then this colour (metal, keys, glass)
};

// The parts of a model kind; empty for the plain shapes (a box is a box).
std::span<const ModelPart> PartsOf(MeshKind kind);

// A part ready to draw: its shape's mesh placed in the unit box, worked out once.
struct PlacedPart {
    Shape shape;
    Mat4 local;
    Vec3 tint;
    Color fixed;
};
std::span<const PlacedPart> PlacedPartsOf(MeshKind kind);

// Capsules and cylinders are modelled two units tall; the other shapes one unit across.
Vec3 MeshScale(Shape shape);

}  // namespace lr::desktop
