#include "crowd/target_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "crowd/carryable.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace lr {

namespace {

constexpr float kCellSize = 4.0f;
// A city far wider than its crowd gets wider columns rather than a table of empty cells.
constexpr int64_t kMaxCellsPerFiled = 4;
constexpr int64_t kMinCells = 1024;

bool Free(const CrowdEntity& member) {
    return !member.leader && !member.payWall;
}

// Grows a list that must hold n in one large step (twice what it must hold now), so figures added
// one by one in play seldom ask for more.
template <typename T>
void Room(std::vector<T>& list, size_t n) {
    if (list.capacity() < n) {
        list.reserve(2 * n);
    }
}

}  // namespace

TargetSearch& TargetSearch::Of(Context& c) {
    return c.Statics<TargetSearch>();
}

// An object's colliders are all made with it (before its components wake), so whether it has more
// than one is known here and looked up the quick way at every search.
template <typename T>
void TargetSearch::Register(std::vector<Registered<T>>& list, T& item) {
    const GameObject& object = item.gameObject();
    list.push_back({&item, object.GetComponent<Collider>(), object.template CountComponents<Collider>() > 1});
}

template <typename T>
void TargetSearch::Unregister(std::vector<Registered<T>>& list, const T& item) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&item](const Registered<T>& r) { return r.item == &item; });
    if (found != list.end()) {
        *found = list.back();
        list.pop_back();
    }
}

void TargetSearch::AddMember(CrowdEntity& member) {
    Register(members_, member);
    stale_ = true;
    MakeRoom(1);
}

void TargetSearch::RemoveMember(CrowdEntity& member) {
    Unregister(members_, member);
    Unregister(setAside_, member);
    stale_ = true;
}

void TargetSearch::AddProp(Carryable& prop) {
    Register(props_, prop);
    stale_ = true;
    MakeRoom(1);
}

void TargetSearch::ReserveForPlay() {
    // Domes add figures as the match goes on, a few dozen in a whole match of the shipped level.
    MakeRoom(2);
}

void TargetSearch::MakeRoom(size_t figuresFactor) {
    // Every list a filing fills holds at most every registered member and prop.
    const size_t members = figuresFactor * memberCount();
    const size_t filed = members + propCount();
    Room(members_, members);
    Room(setAside_, members);
    Room(props_, propCount());
    Room(liftedProps_, propCount());
    Room(filed_, filed);
    Room(sorted_, filed);
    Room(gridFiled_, filed);
    Room(cellOf_, filed);
    Room(cellStart_,
         static_cast<size_t>(std::max(kMinCells, kMaxCellsPerFiled * static_cast<int64_t>(filed))) + 1);
}

void TargetSearch::RemoveProp(Carryable& prop) {
    Unregister(props_, prop);
    Unregister(liftedProps_, prop);
    stale_ = true;
}

size_t TargetSearch::colliderCount() const {
    size_t n = 0;
    const auto count = [&n](const auto& list) {
        for (const auto& r : list) {
            n += r.severalColliders ? r.item->gameObject().template CountComponents<Collider>() : 1;
        }
    };
    count(members_);
    count(setAside_);
    count(props_);
    count(liftedProps_);
    return n;
}

void TargetSearch::SetAside(const Registered<CrowdEntity>& member) {
    setAside_.push_back(member);
    // A dome's member stays held for good; a led one only while its leader lives.
    if (member.item->payWall) {
        return;
    }
    CrowdLeader* leader = member.item->leader.Get();
    if (std::find(setAsideLeaders_.begin(), setAsideLeaders_.end(), leader) == setAsideLeaders_.end()) {
        setAsideLeaders_.emplace_back(leader);
    }
}

void TargetSearch::TakeBackIfLeaderGone() {
    const bool gone = std::any_of(setAsideLeaders_.begin(), setAsideLeaders_.end(),
                                  [](const Ref<CrowdLeader>& leader) { return !leader; });
    if (!gone) {
        return;
    }
    members_.insert(members_.end(), setAside_.begin(), setAside_.end());
    setAside_.clear();
    setAsideLeaders_.clear();
}

template <typename T>
void TargetSearch::File(const Registered<T>& r, const PhysicsWorld& world) {
    GameObject& object = r.item->gameObject();
    const Vec3 p = object.transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
        return;  // no sphere touches a shape placed nowhere
    }
    if (!r.severalColliders) {
        Collider* collider = r.collider.Get();
        if (collider != nullptr) {
            filed_.push_back({p.x, p.z, collider, nullptr});
            reach_ = std::max(reach_, world.ShapeReach(*collider));
        }
        return;
    }
    filed_.push_back({p.x, p.z, nullptr, &object});
    object.ForEachComponent<Collider>(
        [&](const Collider* collider) { reach_ = std::max(reach_, world.ShapeReach(*collider)); });
}

void TargetSearch::AddColliders(const Filed& f, std::vector<Collider*>& out) const {
    if (f.collider != nullptr) {
        out.push_back(f.collider);
        return;
    }
    f.object->ForEachComponent<Collider>([&out](Collider* collider) { out.push_back(collider); });
}

int32_t TargetSearch::Cell(float v, float origin) const {
    // Clamped in floating point first, so a place far off the grid cannot overflow the cast.
    const double cell = std::floor((static_cast<double>(v) - origin) / cellSize_);
    return static_cast<int32_t>(std::clamp(cell, -1.0, static_cast<double>(std::max(columnsX_, columnsZ_))));
}

void TargetSearch::Refile() {
    filed_.clear();
    reach_ = 0.0f;
    const PhysicsWorld& world = PhysicsWorld::Of(context_);
    TakeBackIfLeaderGone();
    // Set aside in place: the order the grid files them in does not reach any answer.
    for (size_t i = 0; i < members_.size();) {
        if (Free(*members_[i].item)) {
            File(members_[i], world);
            ++i;
            continue;
        }
        SetAside(members_[i]);
        members_[i] = members_.back();
        members_.pop_back();
    }
    // Every prop not lifted yet: one that is not waiting for carriers now may be again before the
    // next frame.
    for (size_t i = 0; i < props_.size();) {
        if (!props_[i].item->liftedForGood()) {
            File(props_[i], world);
            ++i;
            continue;
        }
        liftedProps_.push_back(props_[i]);
        props_[i] = props_.back();
        props_.pop_back();
    }
    stale_ = false;
    filedFrame_ = context_.time().frameCount;
    static_assert(sizeof(Filed) == 2 * sizeof(float) + 2 * sizeof(void*),
                  "compared byte for byte: no padding");
    // The grid is worked out from the filing alone: the same filing as the grid's, bit for bit (the
    // usual frame, with nobody free or waiting moved, joined or taken since), keeps it.
    if (gridBuilt_ && filed_.size() == gridFiled_.size() &&
        std::memcmp(filed_.data(), gridFiled_.data(), filed_.size() * sizeof(Filed)) == 0) {
        return;
    }
    gridBuilt_ = true;
    gridFiled_.assign(filed_.begin(), filed_.end());
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
    for (size_t i = 0; i < filed_.size(); ++i) {
        const Filed& f = filed_[i];
        minX = i == 0 ? f.x : std::min(minX, f.x);
        minZ = i == 0 ? f.z : std::min(minZ, f.z);
        maxX = i == 0 ? f.x : std::max(maxX, f.x);
        maxZ = i == 0 ? f.z : std::max(maxZ, f.z);
    }
    originX_ = minX;
    originZ_ = minZ;
    cellSize_ = kCellSize;
    const auto maxCells =
        static_cast<double>(std::max(kMinCells, kMaxCellsPerFiled * static_cast<int64_t>(filed_.size())));
    const double spanX = static_cast<double>(maxX) - minX;
    const double spanZ = static_cast<double>(maxZ) - minZ;
    while ((std::floor(spanX / cellSize_) + 1.0) * (std::floor(spanZ / cellSize_) + 1.0) > maxCells) {
        cellSize_ *= 2.0f;
    }
    columnsX_ = static_cast<int32_t>(std::floor(spanX / cellSize_)) + 1;
    columnsZ_ = static_cast<int32_t>(std::floor(spanZ / cellSize_)) + 1;
    // Counting sort by cell.
    const auto cells = static_cast<size_t>(columnsX_) * static_cast<size_t>(columnsZ_);
    cellStart_.assign(cells + 1, 0);
    cellOf_.resize(filed_.size());
    for (size_t i = 0; i < filed_.size(); ++i) {
        const int32_t cx = std::clamp(Cell(filed_[i].x, originX_), 0, columnsX_ - 1);
        const int32_t cz = std::clamp(Cell(filed_[i].z, originZ_), 0, columnsZ_ - 1);
        cellOf_[i] = cz * columnsX_ + cx;
        ++cellStart_[static_cast<size_t>(cellOf_[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c) {
        cellStart_[c + 1] += cellStart_[c];
    }
    sorted_.resize(filed_.size());
    for (size_t i = 0; i < filed_.size(); ++i) {
        sorted_[static_cast<size_t>(cellStart_[static_cast<size_t>(cellOf_[i])]++)] = filed_[i];
    }
    // The fill moved each start to the next cell's: shift back.
    for (size_t c = cells; c > 0; --c) {
        cellStart_[c] = cellStart_[c - 1];
    }
    cellStart_[0] = 0;
}

void TargetSearch::Candidates(const Vec3& centre, float radius, std::vector<Collider*>& out) {
    out.clear();
    if (stale_ || filedFrame_ != context_.time().frameCount) {
        Refile();
    }
    if (sorted_.empty() || !std::isfinite(centre.x) || !std::isfinite(centre.z) || !std::isfinite(radius)) {
        return;
    }
    // A little over the reach, for the rounding of the places the physics world compares.
    const float within = std::max(radius, 0.0f) + reach_ + 0.05f;
    const int32_t x0 = std::clamp(Cell(centre.x - within, originX_), 0, columnsX_ - 1);
    const int32_t x1 = std::clamp(Cell(centre.x + within, originX_), 0, columnsX_ - 1);
    const int32_t z0 = std::clamp(Cell(centre.z - within, originZ_), 0, columnsZ_ - 1);
    const int32_t z1 = std::clamp(Cell(centre.z + within, originZ_), 0, columnsZ_ - 1);
    const float within2 = within * within;
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            const auto cell = static_cast<size_t>(z * columnsX_ + x);
            for (int32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                const Filed& f = sorted_[static_cast<size_t>(i)];
                const float dx = f.x - centre.x;
                const float dz = f.z - centre.z;
                if (dx * dx + dz * dz > within2) {
                    continue;
                }
                AddColliders(f, out);
            }
        }
    }
}

}  // namespace lr
