#pragma once
// What the desktop renderer draws for an object: a shape or a model of a given size in a material
// colour. Headless runs keep the colour for tests and traces.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

// The plain shapes, and models built from them: a figure (body and head) and the kinds of loot.
// A model fills the renderer's size like a box of that size would. A fence runs round the edge of
// the size's footprint (x by z), size.y high, with a post every couple of metres.
enum class MeshKind {
    Box,
    Capsule,
    Sphere,
    Quad,
    Cylinder,
    Dome,
    None,
    Figure,
    Barrel,
    Crate,
    Safe,
    Vault,
    Statue,
    Fridge,
    Piano,
    Fence
};
LR_ENUM_NAMES(MeshKind, "Box", "Capsule", "Sphere", "Quad", "Cylinder", "Dome", "None", "Figure", "Barrel",
              "Crate", "Safe", "Vault", "Statue", "Fridge", "Piano", "Fence");

class Renderer final : public Component {
    LR_COMPONENT(Renderer)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    // Joins the context's list of what the front end draws.
    void Awake() override;

    void SetColor(const Color& c) { materialColor = c; }
    const Color& color() const { return materialColor; }

    Color materialColor{1.0f, 1.0f, 1.0f, 1.0f};
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f, 1.0f, 1.0f};  // local extents before the object's scale
};

}  // namespace lr
