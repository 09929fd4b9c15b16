/*
 * Works out the boxes that picking and framing go by. BoxOf turns an object's active, enabled
 * renderer into a turned box, and the rest builds on it: AxisBounds flattens that box to world
 * axes for the bounds functions, which merge such boxes over a subtree or a scene, while Hit tests
 * a ray against the turned box itself for PickByRay. ClickTarget then decides whether a picked
 * object or its template instance gets selected. Objects without a drawn box are skipped
 * throughout, so a result can be empty.
 */
#include "app/editor/object_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"

namespace lr::editor {

namespace {

// Flat pieces still catch a click and frame with some depth.
constexpr float kThinnest = 0.05f;

// The drawn box in the object's turned frame: its centre, rotation and half extents.
struct DrawnBox {
    Vec3 center;
    Quat rotation;
    Vec3 half;
};

std::optional<DrawnBox> BoxOf(const GameObject& obj) {
    if (!obj.activeInHierarchy()) {
        return std::nullopt;
    }
    const Renderer* r = obj.GetComponent<Renderer>();
    if (r == nullptr || !r->enabled || r->mesh == MeshKind::None) {
        return std::nullopt;
    }
    const Transform& t = obj.transform();
    const Vec3 extent = Vec3::Scale(t.lossyScale(), r->size);
    // The absolute value keeps a mirrored (negative) scale from giving a negative half extent. The
    // minimum applies to the full extent before halving: an extent of (2, 0, -3) gives halves of
    // (1, 0.025, 1.5).
    const Vec3 half{std::max(std::abs(extent.x), kThinnest) * 0.5f,
                    std::max(std::abs(extent.y), kThinnest) * 0.5f,
                    std::max(std::abs(extent.z), kThinnest) * 0.5f};
    return DrawnBox{t.position(), t.rotation(), half};
}

Bounds AxisBounds(const DrawnBox& box) {
    // The turned box's corners reach |R| * half along each world axis.
    const Vec3 ax = box.rotation * Vec3{1, 0, 0};
    const Vec3 ay = box.rotation * Vec3{0, 1, 0};
    const Vec3 az = box.rotation * Vec3{0, 0, 1};
    // Absolute values pick the farthest corner on each axis without visiting all eight. A cube
    // with halves of 1 turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and z, and
    // still 1 along y.
    const Vec3 reach{std::abs(ax.x) * box.half.x + std::abs(ay.x) * box.half.y + std::abs(az.x) * box.half.z,
                     std::abs(ax.y) * box.half.x + std::abs(ay.y) * box.half.y + std::abs(az.y) * box.half.z,
                     std::abs(ax.z) * box.half.x + std::abs(ay.z) * box.half.y + std::abs(az.z) * box.half.z};
    return {box.center - reach, box.center + reach};
}

// Distance along the ray to the turned box, or nothing. A box around the ray's origin is not met
// (the eye inside a dome shell still picks what it sees through it).
std::optional<float> Hit(const DrawnBox& box, const Ray& ray) {
    // In the box's own frame its sides lie on the axes, so three slab tests are enough. Turning
    // the ray keeps its length, so distances found here hold in the world too.
    const Quat toLocal = box.rotation.Inverse();
    const Vec3 o = toLocal * (ray.origin - box.center);
    const Vec3 d = toLocal * ray.direction;
    if (std::abs(o.x) <= box.half.x && std::abs(o.y) <= box.half.y && std::abs(o.z) <= box.half.z) {
        return std::nullopt;
    }
    // Starting at 0 rejects boxes behind the origin. With a half of 1 and direction +1, an origin
    // at -10 gives the span 9 to 11 and a hit at 9; an origin at +10 gives -11 to -9, so leave
    // falls below enter and nothing is hit.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    const float origin[3] = {o.x, o.y, o.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float half[3] = {box.half.x, box.half.y, box.half.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by its direction
        // would blow up. It misses if it starts outside the slab; otherwise this axis sets no
        // limit.
        if (std::abs(dir[i]) < 1e-8f) {
            if (std::abs(origin[i]) > half[i]) {
                return std::nullopt;
            }
            continue;
        }
        float a = (-half[i] - origin[i]) / dir[i];
        float b = (half[i] - origin[i]) / dir[i];
        // A negative direction meets the far face first, so the two crossings are put in order.
        if (a > b) {
            std::swap(a, b);
        }
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) {
            return std::nullopt;
        }
    }
    return enter;
}

}  // namespace

void Bounds::Add(const Bounds& b) {
    min = {std::min(min.x, b.min.x), std::min(min.y, b.min.y), std::min(min.z, b.min.z)};
    max = {std::max(max.x, b.max.x), std::max(max.y, b.max.y), std::max(max.z, b.max.z)};
}

std::optional<Bounds> DrawnBounds(const GameObject& obj) {
    const std::optional<DrawnBox> box = BoxOf(obj);
    if (!box) {
        return std::nullopt;
    }
    return AxisBounds(*box);
}

std::optional<Bounds> DrawnTreeBounds(const GameObject& obj) {
    std::optional<Bounds> all;
    // The lambda takes itself as a parameter because it cannot name itself to recurse. An object
    // without a box still has its children visited.
    const auto walk = [&](auto& self, const GameObject& at) -> void {
        if (const std::optional<Bounds> b = DrawnBounds(at)) {
            if (all) {
                all->Add(*b);
            } else {
                all = b;
            }
        }
        for (const Transform* child : at.transform().children()) {
            self(self, child->gameObject());
        }
    };
    walk(walk, obj);
    return all;
}

Bounds TreeBounds(const GameObject& obj) {
    if (const std::optional<Bounds> drawn = DrawnTreeBounds(obj)) {
        return *drawn;
    }
    const Vec3 p = obj.transform().position();
    const Vec3 half{2.0f, 2.0f, 2.0f};
    return {p - half, p + half};
}

GameObject* ClickTarget(GameObject& drawn, const GameObject* selected) {
    GameObject* root = nullptr;
    // Stops at the first object with a template name, so with nested instances the innermost one
    // wins.
    for (GameObject* at = &drawn; at != nullptr && root == nullptr;
         at = at->transform().parent() != nullptr ? &at->transform().parent()->gameObject() : nullptr) {
        if (!at->templateName.empty()) {
            root = at;
        }
    }
    if (root == nullptr) {
        return &drawn;
    }
    // Climbs from the selection to see whether it is the instance root or lies below it. With
    // nothing selected the loop is skipped and the click takes the whole instance.
    for (const GameObject* at = selected; at != nullptr;
         at = at->transform().parent() != nullptr ? &at->transform().parent()->gameObject() : nullptr) {
        if (at == root) {
            return &drawn;
        }
    }
    return root;
}

std::optional<Bounds> SceneBounds(const Scene& scene) {
    std::optional<Bounds> all;
    scene.ForEachObject([&](const GameObject& obj) {
        if (const std::optional<Bounds> b = DrawnBounds(obj)) {
            if (all) {
                all->Add(*b);
            } else {
                all = b;
            }
        }
    });
    return all;
}

GameObject* PickByRay(const Scene& scene, const Ray& ray) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    float bestVolume = std::numeric_limits<float>::infinity();
    scene.ForEachObject([&](GameObject& obj) {
        const std::optional<DrawnBox> box = BoxOf(obj);
        if (!box) {
            return;
        }
        const std::optional<float> distance = Hit(*box, ray);
        if (!distance) {
            return;
        }
        // The product of half extents is an eighth of the volume, which ranks boxes just as well.
        // The minimum thickness keeps it above zero for flat pieces.
        const float volume = box->half.x * box->half.y * box->half.z;
        // Distances within 1e-4 count as equal, so rounding does not decide between touching
        // faces. On equal distance and equal volume the object visited earlier stays.
        if (*distance < bestDistance - 1e-4f ||
            (std::abs(*distance - bestDistance) <= 1e-4f && volume < bestVolume)) {
            best = &obj;
            bestDistance = *distance;
            bestVolume = volume;
        }
    });
    return best;
}

}  // namespace lr::editor
