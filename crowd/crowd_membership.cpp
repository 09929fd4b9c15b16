// Crowd membership of a leader: joins and departures are queued and applied once, in the late
// step, after which a fresh ring formation is laid out for the free members.
#include <algorithm>
#include <cmath>

#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "crowd/ring_layout.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/float_math.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/renderer.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"

namespace lr {

namespace {

bool Contains(const std::vector<Ref<CrowdEntity>>& list, const CrowdEntity* e) {
    return std::any_of(list.begin(), list.end(), [e](const Ref<CrowdEntity>& r) { return r == e; });
}

}  // namespace

void CrowdLeader::AddToCrowd(CrowdEntity* entity, bool addTrue) {
    if (entity == nullptr) {
        return;
    }
    if (addTrue) {
        trueCount += 1.0f;
        // Starting members (queued before the start) and members bought from a dome join silently.
        if (playerID == 0 && !entity->payWall && started) {
            SoundManager::PlaySound(context(), SoundEffect::GuyGet);
        }
    }
    toAdd.emplace_back(entity);
    toAddCounted_.push_back(addTrue);
}

void CrowdLeader::RemoveFromCrowd(CrowdEntity* entity, bool lost) {
    if (entity == nullptr) {
        return;
    }
    toRemove.emplace_back(entity);
    if (lost) {
        trueCount -= 1.0f;
    }
}

void CrowdLeader::UpdateCrowd() {
    for (const auto& leaving : toRemove) {
        const auto it = std::find_if(myCrowd.begin(), myCrowd.end(),
                                     [&leaving](const Ref<CrowdEntity>& r) { return r == leaving; });
        if (it != myCrowd.end() && leaving) {
            myCrowd.erase(it);
        }
    }
    toRemove.clear();

    for (size_t i = 0; i < toAdd.size(); ++i) {
        CrowdEntity* e = toAdd[i].Get();
        const bool counted = i < toAddCounted_.size() && toAddCounted_[i];
        const CrowdLeader* owner = e != nullptr ? e->leader.Get() : nullptr;
        if (e == nullptr || (owner != nullptr && owner != this)) {
            // Gone, or claimed by two leaders in one frame and taken by the one whose late step ran
            // first: it is not ours, so it must not stay in our count.
            if (counted) {
                trueCount -= 1.0f;
            }
            continue;
        }
        if (Contains(myCrowd, e)) {
            continue;
        }
        myCrowd.emplace_back(e);
        e->leader = this;
        if (Renderer* r = e->render.Get()) {
            r->SetColor(playerColor.availableUnitColor);
        }
    }
    toAdd.clear();
    toAddCounted_.clear();

    entityPoints = GetCirclePoints();

    if (playerID == 0) {
        LootrunManager::playerGetsGuy(context()).Invoke(crowdCount());
        AdjustCamera(false);
    }
}

std::vector<Ref<GameObject>> CrowdLeader::GetCirclePoints() {
    for (size_t i = 0; i < entityPoints.size(); ++i) {
        GameObject* m = entityPoints[i].Get();
        if (m == nullptr) {
            continue;
        }
        if (i < markerPooled_.size() && markerPooled_[i]) {
            ObjectPool::DisableNormalObject(context(), NormalObject::CirclePoint, m);
        } else {
            m->SetActive(false);  // one of our own markers, made while the pool had none
            spareMarkers_.emplace_back(m);
        }
    }
    // The result reuses the old list's storage, so a warmed leader lays out without allocating.
    std::vector<Ref<GameObject>> result;
    result.swap(entityPoints);
    result.clear();
    markerPooled_.clear();

    const float spacing =
        ringScaleUpLimits.x + (ringScaleUpLimits.y - ringScaleUpLimits.x) * trueCrowdPercent();
    LayoutRings(crowdCount(), spacing, entityPerRingLimits, ringScratch_);

    Random& random = context().random();
    Transform& self = transform();
    for (const RingPoint& point : ringScratch_) {
        GameObject* marker = ObjectPool::GetNormalObject(context(), NormalObject::CirclePoint);
        markerPooled_.push_back(marker != nullptr);
        if (marker == nullptr) {
            marker = TakeSpareMarker();
        }
        marker->transform().SetParent(&self, false);
        const Vec2 u = random.InsideUnitCircle();
        const float v = random.Value();
        const float s = crowdSpacingVariance.x + (crowdSpacingVariance.y - crowdSpacingVariance.x) * v;
        marker->transform().SetLocalPosition(
            {Cos(point.angle) * point.radius + u.x * s, 0.0f, Sin(point.angle) * point.radius + u.y * s});
        result.emplace_back(marker);
    }
    return result;
}

GameObject* CrowdLeader::TakeSpareMarker() {
    while (!spareMarkers_.empty()) {
        GameObject* m = spareMarkers_.back().Get();
        spareMarkers_.pop_back();
        if (m != nullptr) {
            m->SetActive(true);
            return m;
        }
    }
    return context().scene().CreateObject("CirclePoint", &transform());
}

CrowdEntity* CrowdLeader::FindClosestEntity(const Vec3& originPoint,
                                            const std::vector<Ref<CrowdEntity>>& unnavailable) const {
    float best = 100000.0f;
    CrowdEntity* result = nullptr;
    for (const auto& member : myCrowd) {
        CrowdEntity* m = member.Get();
        if (m == nullptr) {
            continue;
        }
        const float d = Distance(originPoint, m->transform().position());
        if (d < best && !Contains(unnavailable, m)) {
            result = m;
            best = d;
        }
    }
    return result;
}

}  // namespace lr
