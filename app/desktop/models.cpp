/*
 * Lays out the city's props as tables of primitive shapes and serves them in two forms: PartsOf
 * gives the parts as written, and PlacedPartsOf gives the same parts with their matrices ready to
 * draw. The matrices are worked out from the first form on the first call and kept, so later calls
 * only look them up. A kind without a table yields an empty list in both.
 */
#include "app/desktop/models.hpp"

#include <array>
#include <vector>

namespace lr::desktop {

namespace {

constexpr Vec3 kSame{1.0f, 1.0f, 1.0f};
constexpr Vec3 kDarker{0.6f, 0.6f, 0.6f};
// Above 1, so a bright colour can leave the 0 to 1 range: 0.9 becomes 1.062.
constexpr Vec3 kLighter{1.18f, 1.18f, 1.18f};
// Alpha 0 in a part's fixed colour selects the renderer's colour times the tint, so the other
// channels here say nothing.
constexpr Color kOwn{0, 0, 0, 0};
constexpr Color kSteel{0.72f, 0.74f, 0.78f, 1.0f};
constexpr Color kDarkSteel{0.22f, 0.24f, 0.27f, 1.0f};
constexpr Color kGold{1.0f, 0.8f, 0.25f, 1.0f};
constexpr Color kIvory{0.96f, 0.95f, 0.9f, 1.0f};
constexpr Color kInk{0.08f, 0.08f, 0.1f, 1.0f};

// A figure: a rounded body and a head, one colour (the crowd's), the head a touch lighter.
constexpr std::array kFigure{
    ModelPart{Shape::Capsule, {0, -0.16f, 0}, {1.0f, 0.68f, 1.0f}, {}, kSame, kOwn},
    ModelPart{Shape::Sphere, {0, 0.31f, 0}, {0.74f, 0.37f, 0.74f}, {}, kLighter, kOwn},
};

// A barrel: its body, two dark hoops and a lighter lid.
constexpr std::array kBarrel{
    ModelPart{Shape::Cylinder, {0, 0, 0}, {0.96f, 1.0f, 0.96f}, {}, kSame, kOwn},
    ModelPart{Shape::Cylinder, {0, 0.28f, 0}, {1.0f, 0.07f, 1.0f}, {}, kDarker, kOwn},
    ModelPart{Shape::Cylinder, {0, -0.28f, 0}, {1.0f, 0.07f, 1.0f}, {}, kDarker, kOwn},
    ModelPart{Shape::Cylinder, {0, 0.49f, 0}, {0.8f, 0.03f, 0.8f}, {}, kLighter, kOwn},
};

// A crate: planks round a box, darker corner posts and bands.
constexpr std::array kCrate{
    ModelPart{Shape::Box, {0, 0, 0}, {0.94f, 0.94f, 0.94f}, {}, kLighter, kOwn},
    ModelPart{Shape::Box, {0, 0.42f, 0}, {1.0f, 0.14f, 1.0f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {0, -0.42f, 0}, {1.0f, 0.14f, 1.0f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {0.43f, 0, 0.43f}, {0.14f, 1.0f, 0.14f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {-0.43f, 0, 0.43f}, {0.14f, 1.0f, 0.14f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {0.43f, 0, -0.43f}, {0.14f, 1.0f, 0.14f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {-0.43f, 0, -0.43f}, {0.14f, 1.0f, 0.14f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {0, 0, -0.5f}, {0.12f, 0.8f, 0.02f}, {0, 0, 45}, kDarker, kOwn},  // a cross plank
};

// A safe: a heavy body, a door with a silver dial and a handle.
constexpr std::array kSafe{
    ModelPart{Shape::Box, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, {}, kSame, kOwn},
    ModelPart{Shape::Box, {0, 0.02f, -0.5f}, {0.8f, 0.8f, 0.06f}, {}, kLighter, kOwn},
    ModelPart{Shape::Cylinder, {-0.12f, 0.08f, -0.52f}, {0.3f, 0.05f, 0.3f}, {90, 0, 0}, kSame, kSteel},
    ModelPart{Shape::Box, {0.22f, -0.02f, -0.55f}, {0.06f, 0.28f, 0.06f}, {}, kSame, kSteel},
    ModelPart{Shape::Box, {0, -0.52f, 0}, {0.9f, 0.05f, 0.9f}, {}, kSame, kDarkSteel},
};

// A vault: a gold box with a round steel door and its wheel.
constexpr std::array kVault{
    ModelPart{Shape::Box, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, {}, kSame, kOwn},
    ModelPart{Shape::Box, {0, 0.45f, 0}, {1.03f, 0.1f, 1.03f}, {}, kDarker, kOwn},
    ModelPart{Shape::Box, {0, -0.45f, 0}, {1.03f, 0.1f, 1.03f}, {}, kDarker, kOwn},
    ModelPart{Shape::Cylinder, {0, 0.0f, -0.5f}, {0.66f, 0.06f, 0.73f}, {90, 0, 0}, kSame, kSteel},
    ModelPart{Shape::Cylinder, {0, 0.0f, -0.53f}, {0.16f, 0.06f, 0.18f}, {90, 0, 0}, kSame, kDarkSteel},
    ModelPart{Shape::Box, {0, 0.0f, -0.55f}, {0.5f, 0.05f, 0.04f}, {}, kSame, kDarkSteel},
    ModelPart{Shape::Box, {0, 0.0f, -0.55f}, {0.05f, 0.55f, 0.04f}, {}, kSame, kDarkSteel},
};

// A statue: a figure in gold on a pedestal.
constexpr std::array kStatue{
    ModelPart{Shape::Box, {0, -0.4f, 0}, {1.0f, 0.2f, 1.0f}, {}, kSame, kIvory},
    ModelPart{Shape::Capsule, {0, -0.02f, 0}, {0.5f, 0.56f, 0.5f}, {}, kSame, kGold},
    ModelPart{Shape::Sphere, {0, 0.38f, 0}, {0.34f, 0.24f, 0.34f}, {}, kSame, kGold},
    ModelPart{Shape::Capsule, {0.3f, 0.14f, 0}, {0.14f, 0.4f, 0.14f}, {0, 0, -35}, kSame, kGold},
};

// A fridge: a tall white box, the line between its two doors and their handles.
constexpr std::array kFridge{
    ModelPart{Shape::Box, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, {}, kSame, kOwn},
    ModelPart{Shape::Box, {0, 0.16f, -0.5f}, {0.96f, 0.02f, 0.02f}, {}, kSame, kDarkSteel},
    ModelPart{Shape::Box, {0.36f, 0.34f, -0.52f}, {0.06f, 0.22f, 0.04f}, {}, kSame, kSteel},
    ModelPart{Shape::Box, {0.36f, -0.12f, -0.52f}, {0.06f, 0.3f, 0.04f}, {}, kSame, kSteel},
};

// A piano: a black body on legs, its keys along the front.
constexpr std::array kPiano{
    ModelPart{Shape::Box, {0, 0.1f, 0.05f}, {1.0f, 0.8f, 0.9f}, {}, kSame, kOwn},
    ModelPart{Shape::Box, {0, -0.02f, -0.42f}, {0.92f, 0.06f, 0.16f}, {}, kSame, kIvory},
    ModelPart{Shape::Box, {0, 0.015f, -0.44f}, {0.9f, 0.03f, 0.08f}, {}, kSame, kInk},
    ModelPart{Shape::Cylinder, {-0.42f, -0.4f, -0.3f}, {0.06f, 0.2f, 0.08f}, {}, kSame, kInk},
    ModelPart{Shape::Cylinder, {0.42f, -0.4f, -0.3f}, {0.06f, 0.2f, 0.08f}, {}, kSame, kInk},
};

}  // namespace

// The spans view constant tables that live as long as the program, so callers may keep them. A new
// kind needs its table above and a case here; without the case it falls to the empty default.
std::span<const ModelPart> PartsOf(MeshKind kind) {
    switch (kind) {
        case MeshKind::Figure:
            return kFigure;
        case MeshKind::Barrel:
            return kBarrel;
        case MeshKind::Crate:
            return kCrate;
        case MeshKind::Safe:
            return kSafe;
        case MeshKind::Vault:
            return kVault;
        case MeshKind::Statue:
            return kStatue;
        case MeshKind::Fridge:
            return kFridge;
        case MeshKind::Piano:
            return kPiano;
        default:
            return {};
    }
}

// The factor that makes a part's extent true for its mesh. A barrel's hoop is written 0.07 high,
// and on a cylinder two units tall a scale of 0.07 would give 0.14; half of it, 0.035, gives 0.07.
Vec3 MeshScale(Shape shape) {
    return shape == Shape::Capsule || shape == Shape::Cylinder ? Vec3{1.0f, 0.5f, 1.0f}
                                                               : Vec3{1.0f, 1.0f, 1.0f};
}

std::span<const PlacedPart> PlacedPartsOf(MeshKind kind) {
    // Built on the first call, and C++ makes that initialisation run once even if threads race for
    // it. The table is not changed afterwards, so the spans handed out stay valid.
    static const auto table = [] {
        // One list per name of the enum, indexed by the kind's value, so this relies on the kinds
        // being numbered from 0 without gaps.
        std::array<std::vector<PlacedPart>, EnumNames<MeshKind>::names.size()> t;
        for (size_t k = 0; k < t.size(); ++k) {
            for (const ModelPart& p : PartsOf(static_cast<MeshKind>(k))) {
                // Scale acts first, then rotation, then the move to the offset, so an extent is
                // measured along the part's own axes before it turns. The safe's dial, 0.3 by 0.05
                // by 0.3 turned 90 degrees about x, ends with its 0.05 thickness along z, flat
                // against the door.
                t[k].push_back(
                    {p.shape,
                     Mat4::Trs(p.offset, Quat::Euler(p.rotation), Vec3::Scale(p.scale, MeshScale(p.shape))),
                     p.tint, p.fixed});
            }
        }
        return t;
    }();
    const auto k = static_cast<size_t>(kind);
    // A value past the last name gives an empty list instead of reading beyond the table.
    return k < table.size() ? std::span<const PlacedPart>(table[k]) : std::span<const PlacedPart>();
}

}  // namespace lr::desktop
