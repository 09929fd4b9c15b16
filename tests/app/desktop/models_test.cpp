// The loot and figure models: each is several parts, and every part stays inside its renderer's
// box, so a model takes the room (and casts the shadow) the box it replaces did.
#include "app/desktop/models.hpp"

#include <gtest/gtest.h>

#include <array>

namespace lr::desktop {
namespace {

Vec3 Apply(const Mat4& m, const Vec3& p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}

TEST(Models, EveryModelIsSeveralPartsInsideItsBox) {
    for (const MeshKind kind : {MeshKind::Figure, MeshKind::Barrel, MeshKind::Crate, MeshKind::Safe,
                                MeshKind::Vault, MeshKind::Statue, MeshKind::Fridge, MeshKind::Piano}) {
        const auto name = EnumNames<MeshKind>::names[static_cast<size_t>(kind)];
        const std::span<const PlacedPart> parts = PlacedPartsOf(kind);
        EXPECT_GE(parts.size(), 2u) << name;
        for (const PlacedPart& part : parts) {
            // The shape's own extent: a unit cube, or a capsule/cylinder two units tall.
            const float h = part.shape == Shape::Capsule || part.shape == Shape::Cylinder ? 1.0f : 0.5f;
            for (const float x : {-0.5f, 0.5f}) {
                for (const float y : {-h, h}) {
                    for (const float z : {-0.5f, 0.5f}) {
                        const Vec3 c = Apply(part.local, {x, y, z});
                        // A door or a dial stands a little proud of the face it is on.
                        EXPECT_LE(std::abs(c.x), 0.58f) << name;
                        EXPECT_LE(std::abs(c.y), 0.58f) << name;
                        EXPECT_LE(std::abs(c.z), 0.58f) << name;
                    }
                }
            }
        }
    }
    for (const MeshKind plain : {MeshKind::Box, MeshKind::Capsule, MeshKind::Quad, MeshKind::None}) {
        EXPECT_TRUE(PlacedPartsOf(plain).empty()) << "a plain shape draws as itself";
    }
}

}  // namespace
}  // namespace lr::desktop
