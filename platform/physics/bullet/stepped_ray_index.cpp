#include "platform/physics/bullet/stepped_ray_index.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#ifdef __SSE__
#include <xmmintrin.h>
#endif

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

BroadphaseRay::BroadphaseRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
    // As Bullet's single-ray callback sets itself up for its broad phase.
    btVector3 dir = rayTo - rayFrom;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        signs[i] = inverse[i] < 0.0 ? 1u : 0u;
    }
    length = dir.dot(rayTo - rayFrom);
}

uint32_t SteppedRayIndex::MaybeMet(const BroadphaseRay& ray, size_t base) const {
    // The near and far slabs along x and z, computed as Bullet's test computes them: its entry
    // only grows and its exit only shrinks from there, so a leaf that fails these fails the whole
    // test. Written so that a NaN (which Bullet's test may pass over) leaves it to the test.
    const float* nearX = (ray.signs[0] != 0 ? maxX_ : minX_).data() + base;
    const float* farX = (ray.signs[0] != 0 ? minX_ : maxX_).data() + base;
    const float* nearZ = (ray.signs[2] != 0 ? maxZ_ : minZ_).data() + base;
    const float* farZ = (ray.signs[2] != 0 ? minZ_ : maxZ_).data() + base;
    // The batch's bounds hold every leaf's, so the same slabs of those (which only move the
    // other way) pass whenever a leaf's pass.
    const BatchBounds& b = batches_[base / kBatch];
    const auto bfx = static_cast<float>(ray.from.x());
    const auto bfz = static_cast<float>(ray.from.z());
    const auto bix = static_cast<float>(ray.inverse.x());
    const auto biz = static_cast<float>(ray.inverse.z());
    const auto blength = static_cast<float>(ray.length);
    if (((ray.signs[0] != 0 ? b.maxX : b.minX) - bfx) * bix >= blength ||
        ((ray.signs[0] != 0 ? b.minX : b.maxX) - bfx) * bix <= 0.0f ||
        ((ray.signs[2] != 0 ? b.maxZ : b.minZ) - bfz) * biz >= blength ||
        ((ray.signs[2] != 0 ? b.minZ : b.maxZ) - bfz) * biz <= 0.0f) {
        return 0;
    }
    // Four entries a lane each: the slabs of a batch are measured side by side.
    using Lanes = float __attribute__((vector_size(16)));
    using LaneMask = int32_t __attribute__((vector_size(16)));
    auto load = [](const float* at) {
        Lanes v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    auto all = [](float v) { return Lanes{v, v, v, v}; };
    const Lanes fx = all(static_cast<float>(ray.from.x()));
    const Lanes fz = all(static_cast<float>(ray.from.z()));
    const Lanes ix = all(static_cast<float>(ray.inverse.x()));
    const Lanes iz = all(static_cast<float>(ray.inverse.z()));
    const Lanes length = all(static_cast<float>(ray.length));
    const Lanes zero = all(0.0f);
    // One bit a lane, set where the lane's mask is set.
    auto bits = [](const LaneMask& mask) {
#ifdef __SSE__
        __m128 m;
        std::memcpy(&m, &mask, sizeof m);
        return static_cast<uint32_t>(_mm_movemask_ps(m));
#else
        uint32_t out = 0;
        for (int lane = 0; lane < 4; ++lane) {
            out |= static_cast<uint32_t>(mask[lane] != 0) << lane;
        }
        return out;
#endif
    };
    uint32_t met = 0;
    for (size_t k = 0; k < kBatch / 4; ++k) {
        const size_t i = k * 4;
        const LaneMask apart = ((load(nearX + i) - fx) * ix >= length) |
                               ((load(farX + i) - fx) * ix <= zero) |
                               ((load(nearZ + i) - fz) * iz >= length) | ((load(farZ + i) - fz) * iz <= zero);
        met |= (~bits(apart) & 0xFu) << i;
    }
    return met;
}

void SteppedRayIndex::Reserve(size_t objects) {
    for (std::vector<float>* v : {&minX_, &minY_, &minZ_, &maxX_, &maxY_, &maxZ_}) {
        v->reserve(objects + kBatch);
    }
    objects_.reserve(objects);
    batches_.reserve(objects / kBatch + 1);
    filing_.reserve(objects);
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Lower(float bound, float v) {
    return v != v ? -kInf : (v < bound ? v : bound);
}
float Upper(float bound, float v) {
    return v != v ? kInf : (v > bound ? v : bound);
}

// Where a leaf is filed: large leaves (the ground, walls) first, then the rest by row and column
// of their centre.
uint64_t FilingKey(const btDbvtVolume& volume, float rowDepth) {
    const btVector3 lo = volume.Mins();
    const btVector3 hi = volume.Maxs();
    const auto width = static_cast<float>(hi.x() - lo.x());
    const auto depth = static_cast<float>(hi.z() - lo.z());
    if (!(width <= rowDepth && depth <= rowDepth)) {
        return 0;
    }
    auto cell = [rowDepth](btScalar a, btScalar b) {
        const float c = static_cast<float>((a + b) * btScalar(0.5)) / rowDepth;
        const float clamped = c > -1e6f ? (c < 1e6f ? c : 1e6f) : -1e6f;
        return static_cast<uint64_t>(static_cast<int64_t>(clamped) + (int64_t{1} << 21));
    };
    return 1 + (cell(lo.z(), hi.z()) << 22 | cell(lo.x(), hi.x()));
}

}  // namespace

void SteppedRayIndex::Widen(size_t entry) {
    BatchBounds& b = batches_[entry / kBatch];
    b.minX = Lower(b.minX, minX_[entry]);
    b.maxX = Upper(b.maxX, maxX_[entry]);
    b.minZ = Lower(b.minZ, minZ_[entry]);
    b.maxZ = Upper(b.maxZ, maxZ_[entry]);
}

void SteppedRayIndex::Take(size_t entry, const btBroadphaseProxy* proxy) {
    const auto* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
    const btVector3& lo = leaf->volume.Mins();
    const btVector3& hi = leaf->volume.Maxs();
    minX_[entry] = lo.x();
    minY_[entry] = lo.y();
    minZ_[entry] = lo.z();
    maxX_[entry] = hi.x();
    maxY_[entry] = hi.y();
    maxZ_[entry] = hi.z();
    Widen(entry);
}

void SteppedRayIndex::Refresh(const btCollisionObjectArray& objects) {
    filing_.clear();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
        if (proxy == nullptr || proxy->leaf == nullptr) {
            continue;  // not in the broad phase: Bullet's rays never meet it either
        }
        filing_.push_back({FilingKey(proxy->leaf->volume, kRowDepth), i, object});
    }
    // Any order shows a ray the same leaves; this one keeps neighbours in one batch. (The world's
    // order breaks ties: std::sort needs no buffer, std::stable_sort asks the heap for one.)
    std::sort(filing_.begin(), filing_.end(), [](const Filed& a, const Filed& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    objects_.clear();
    for (const Filed& f : filing_) {
        if (ColliderRecord* r = RecordOf(f.object)) {
            r->rayEntry = static_cast<int32_t>(objects_.size());
        }
        objects_.push_back(f.object);
    }
    const size_t n = objects_.size();
    const size_t padded = (n + kBatch - 1) / kBatch * kBatch;
    for (std::vector<float>* v : {&minX_, &minY_, &minZ_}) {
        v->assign(padded, kInf);
    }
    for (std::vector<float>* v : {&maxX_, &maxY_, &maxZ_}) {
        v->assign(padded, -kInf);
    }
    batches_.assign(padded / kBatch, BatchBounds{kInf, -kInf, kInf, -kInf});
    for (size_t i = 0; i < n; ++i) {
        Take(i, objects_[i]->getBroadphaseHandle());
    }
    fresh_ = true;
}

void SteppedRayIndex::Moved(const btBroadphaseProxy* proxy) {
    if (!fresh_) {
        return;  // the whole index is read again before the next query
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* r = RecordOf(object);
    if (r == nullptr || r->rayEntry < 0 || static_cast<size_t>(r->rayEntry) >= objects_.size() ||
        objects_[static_cast<size_t>(r->rayEntry)] != object) {
        fresh_ = false;
        return;
    }
    Take(static_cast<size_t>(r->rayEntry), proxy);
}

btBroadphaseProxy* GameBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                               int shapeType, void* userPtr, int collisionFilterGroup,
                                               int collisionFilterMask, btDispatcher* dispatcher) {
    rays_.Stale();
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void GameBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    rays_.Stale();
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void GameBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    rays_.Moved(proxy);
}

void GameBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Finding pairs first retires the proxies of the stage after the current one (those not
    // updated for a whole round of stages) to the fixed tree, each leaf made anew from the proxy's
    // exact bounds; no other leaf changes its bounds.
    retiring_.clear();
    for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p != nullptr; p = p->links[1]) {
        retiring_.push_back(p);
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    for (const btDbvtProxy* p : retiring_) {
        rays_.Moved(p);
    }
}

void GameBroadphase::resetPool(btDispatcher* dispatcher) {
    rays_.Stale();
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace lr
