/*
 * Keeps a list of edges for each context and answers questions about points against it. Awake adds
 * an edge to the list, and the static methods walk it, passing over edges that are gone or not
 * active and enabled. The rectangle lies flat: size.x runs along x and size.y along z, and height
 * is never tested or changed.
 */
#include "city/city_edge.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

namespace {

// The context's edges, in creation order.
struct CityEdgeStatics {
    std::vector<Ref<CityEdge>> edges;
};

}  // namespace

void CityEdge::VisitFields(FieldVisitor& v) {
    Visit(v, "size", size);
}

void CityEdge::Awake() {
    auto& edges = context().Statics<CityEdgeStatics>().edges;
    // Drops references to destroyed edges so the list does not grow with each one created. This
    // happens only here, so readers must still test for null.
    std::erase_if(edges, [](const Ref<CityEdge>& e) { return !e; });
    edges.emplace_back(this);
}

Vec3 CityEdge::KeepInside(Context& context, const Vec3& from, const Vec3& to, float margin) {
    Vec3 out = to;
    for (const Ref<CityEdge>& ref : context.Statics<CityEdgeStatics>().edges) {
        const CityEdge* edge = ref.Get();
        if (edge == nullptr || !edge->IsActiveAndEnabled()) {
            continue;
        }
        const Vec3 c = edge->transform().position();
        // A margin wider than half the size gives 0, which shrinks the range to the centre instead
        // of inverting it. A size of 60 with margin 1 gives 29.
        const float hx = std::max(0.0f, edge->size.x * 0.5f - margin);
        const float hz = std::max(0.0f, edge->size.y * 0.5f - margin);
        // The range is widened to hold `from`: with the centre at 0, hx 29 and a start at 35, a
        // move to 40 ends at 35 and one to 20 ends at 20. As every range holds `from`, a later
        // edge can only pull the point towards it, never out of an earlier edge's range.
        out.x = std::clamp(out.x, std::min(c.x - hx, from.x), std::max(c.x + hx, from.x));
        out.z = std::clamp(out.z, std::min(c.z - hz, from.z), std::max(c.z + hz, from.z));
    }
    return out;
}

bool CityEdge::Inside(Context& context, const Vec3& p, float margin) {
    for (const Ref<CityEdge>& ref : context.Statics<CityEdgeStatics>().edges) {
        const CityEdge* edge = ref.Get();
        if (edge == nullptr || !edge->IsActiveAndEnabled()) {
            continue;
        }
        const Vec3 c = edge->transform().position();
        // A point exactly on the border is inside. Unlike in KeepInside the half size is not
        // floored at 0, so a margin above it puts every point outside.
        if (std::abs(p.x - c.x) > edge->size.x * 0.5f - margin ||
            std::abs(p.z - c.z) > edge->size.y * 0.5f - margin) {
            return false;
        }
    }
    return true;
}

// The first usable edge in creation order wins. The outputs are written only on success, and
// extent is the full size, not half.
bool CityEdge::Find(Context& context, Vec3& centre, Vec2& extent) {
    for (const Ref<CityEdge>& ref : context.Statics<CityEdgeStatics>().edges) {
        if (const CityEdge* edge = ref.Get(); edge != nullptr && edge->IsActiveAndEnabled()) {
            centre = edge->transform().position();
            extent = edge->size;
            return true;
        }
    }
    return false;
}

}  // namespace lr
