#pragma once
// Engine-internal: the bounds Bullet's broad phase holds for the stepped world's colliders, side by
// side, for ray queries. Bullet's ray test walks both of its trees for every ray (the leaders cast
// one at the ground every frame); the trees' shape serves pair finding, not a vertical ray, which
// passes through most of their nodes. A ray reaches a leaf exactly when the leaf's own bounds pass
// Bullet's slab test (a node's bounds contain its children's, and the test only grows with the
// box), so a scan of the leaves' bounds with that same test shows a ray the very colliders
// Bullet's walk shows it; only their order differs, which matters for nothing but equally near
// hits (the caller walks Bullet's trees for those).
//
// The bounds follow the broad phase (GameBroadphase): an entry takes its leaf's bounds again as the
// proxy's bounds are set, and as the broad phase retires the proxy to its fixed tree (with its
// exact bounds) while it finds pairs; the whole index is read again after proxies come or go.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace lr {

// A ray as Bullet's ray test measures it against bounds: the same direction inverse, signs and
// length its single-ray callback works out from the segment.
struct BroadphaseRay {
    BroadphaseRay(const btVector3& from, const btVector3& to);
    btVector3 from;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar length;
};

class SteppedRayIndex {
public:
    // Brings the index up to date before a query: reads every object's leaf again after proxies
    // came or went.
    void Catch(const btCollisionObjectArray& objects) {
        if (!fresh_) {
            Refresh(objects);
        }
    }
    // After a proxy's leaf took new bounds: its entry takes them, or the index goes stale.
    void Moved(const btBroadphaseProxy* proxy);
    // Proxies came or went.
    void Stale() { fresh_ = false; }
    void Reserve(size_t objects);

    // Calls fn(btCollisionObject*) for every object whose leaf bounds pass Bullet's ray test.
    template <typename Fn>
    void ForEachMet(const BroadphaseRay& ray, Fn&& fn) const;

private:
    void Refresh(const btCollisionObjectArray& objects);
    void Take(size_t entry, const btBroadphaseProxy* proxy);
    // The entries of the batch from `base` whose leaves the ray may meet, one bit each.
    uint32_t MaybeMet(const BroadphaseRay& ray, size_t base) const;

    // The bounds lists are padded to whole batches with empty bounds, which every ray misses.
    static constexpr size_t kBatch = 16;
    // Entries are filed side by side by where they lie, in rows this deep along z, so that a
    // batch covers a strip of the ground and most batches are passed over whole.
    static constexpr float kRowDepth = 8.0f;
    // Bounds that hold every leaf of a batch (they only grow until the index is read again); a
    // NaN in a leaf's bounds makes them unbounded, leaving that batch to its leaves' tests.
    struct BatchBounds {
        float minX, maxX, minZ, maxZ;
    };
    void Widen(size_t entry);

    // By entry: the leaf's bounds (min and max per axis) and the object (the padding has none).
    std::vector<float> minX_, minY_, minZ_, maxX_, maxY_, maxZ_;
    std::vector<btCollisionObject*> objects_;
    std::vector<BatchBounds> batches_;
    struct Filed {
        uint64_t key;
        int index;  // in the world's list
        btCollisionObject* object;
    };
    std::vector<Filed> filing_;  // Refresh's working list
    bool fresh_ = false;
};

template <typename Fn>
void SteppedRayIndex::ForEachMet(const BroadphaseRay& ray, Fn&& fn) const {
    for (size_t base = 0; base < minX_.size(); base += kBatch) {
        for (uint32_t met = MaybeMet(ray, base); met != 0; met &= met - 1) {
            const size_t i = base + static_cast<size_t>(__builtin_ctz(met));
            // Bullet's test of a node against a ray with no box of its own (the node's bounds
            // less a zero box).
            const btVector3 zero(0, 0, 0);
            const btVector3 bounds[2] = {btVector3(minX_[i], minY_[i], minZ_[i]) - zero,
                                         btVector3(maxX_[i], maxY_[i], maxZ_[i]) - zero};
            btScalar tmin = 1.f;
            if (btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0.f, ray.length)) {
                fn(objects_[i]);
            }
        }
    }
}

// Bullet's broad phase, telling the ray index what it changes.
class GameBroadphase final : public btDbvtBroadphase {
public:
    GameBroadphase(SteppedRayIndex& rays, btOverlappingPairCache* pairs)
        : btDbvtBroadphase(pairs), rays_(rays) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;
    void Reserve(size_t proxies) { retiring_.reserve(proxies); }

private:
    SteppedRayIndex& rays_;
    std::vector<btDbvtProxy*> retiring_;
};

}  // namespace lr
