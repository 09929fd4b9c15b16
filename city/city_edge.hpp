#pragma once
// The city's edge: a rectangle, centred on its object, that no leader leaves. The human leader's
// moves are held inside it (KeepInside); computer leaders walk the navigation mesh, which the
// fence's colliders end inside it. The fence itself is the level's to draw and to make solid.
// Without an edge in the level, every point counts as inside.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

class Context;

class CityEdge final : public Component {
    LR_COMPONENT(CityEdge)
public:
    void VisitFields(FieldVisitor& v) override;
    bool WantsSteps() const override { return false; }
    void Awake() override;

    Vec2 size{60.0f, 60.0f};  // extent along x and z

    // Where a move from `from` to `to` ends, held (along x and z only) at least margin inside every
    // edge of the context. A move that starts outside is never pushed in, only kept from going
    // further out, so a leader placed outside walks back in rather than jumping.
    static Vec3 KeepInside(Context& context, const Vec3& from, const Vec3& to, float margin);
    // Whether p lies inside every edge (by margin).
    static bool Inside(Context& context, const Vec3& p, float margin = 0.0f);
    // Whether some edge of the context lies in the level, and the first one's centre and size.
    static bool Find(Context& context, Vec3& centre, Vec2& extent);
};

}  // namespace lr
