#pragma once
// Where a leader's target search looks: the crowd members and props of the level, filed by where
// they stand in a grid of square columns, so the search asks the physics world about the few near
// it instead of overlapping everything round the leader (its own crowd first of all).
//
// Usage: members and props register themselves (Add in Awake, Remove in OnDestroy); a search calls
// Candidates, then PhysicsWorld::OverlapSphereAmong with them, and gets exactly the colliders of
// free members and props that the overlap over everything would have reported, in its order.
//
// Limits: the grid is filed at the first search of each frame (and again after a registration
// changed) with the members free then and every prop not yet lifted. Free members and props waiting
// for carriers stand still until a leader or their carriers take them, so a place filed at the
// frame's first search holds for the frame; a member claimed meanwhile stays filed until the next
// frame, and the search checks it again. Nothing is allocated once the grid has grown to the level.
// A filing equal bit for bit to the one the grid was worked out from (most frames: what is free or
// waiting stands still) keeps the grid as it is.
//
// A member held in a dome, or led, and a prop once lifted, stay so: the filing sets them aside
// and stops looking at them every frame (most of a level's figures and props, late in a match). A
// led member is free again only when its leader is gone, so the filing watches the leaders of the
// members it set aside and takes them all back when one of those leaders is destroyed.
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace lr {

class Carryable;
class Collider;
class Context;
class CrowdEntity;
class CrowdLeader;
class GameObject;
class PhysicsWorld;

class TargetSearch {
public:
    explicit TargetSearch(Context& context) : context_(context) {}
    static TargetSearch& Of(Context& c);

    void AddMember(CrowdEntity& member);
    void RemoveMember(CrowdEntity& member);
    void AddProp(Carryable& prop);
    void RemoveProp(Carryable& prop);

    // The colliders of free members and of props whose shapes may reach the sphere, with others
    // beside them, in no particular order. Clears out first.
    void Candidates(const Vec3& centre, float radius, std::vector<Collider*>& out);

    // What the level holds now: every registered member and prop, and their colliders. Lists
    // sized by these at the start hold every figure, prop and candidate the level has.
    size_t memberCount() const { return members_.size() + setAside_.size(); }
    size_t propCount() const { return props_.size() + liftedProps_.size(); }
    size_t colliderCount() const;
    // Before play: room in the filing's own lists for twice the figures registered now.
    void ReserveForPlay();

private:
    // An object with one collider is filed by it; one with several by the object.
    struct Filed {
        float x = 0.0f;
        float z = 0.0f;
        Collider* collider = nullptr;
        GameObject* object = nullptr;
    };
    template <typename T>
    struct Registered {
        T* item = nullptr;
        Ref<Collider> collider;         // its object's only collider
        bool severalColliders = false;  // the object has more than one
    };

    void Refile();
    // Room in every list for what is registered now (members counted figuresFactor times), grown
    // in large steps.
    void MakeRoom(size_t figuresFactor);
    template <typename T>
    void File(const Registered<T>& r, const PhysicsWorld& world);
    int32_t Cell(float v, float origin) const;
    void AddColliders(const Filed& f, std::vector<Collider*>& out) const;
    template <typename T>
    static void Register(std::vector<Registered<T>>& list, T& item);
    template <typename T>
    static void Unregister(std::vector<Registered<T>>& list, const T& item);

    // Members set aside while led: the leader check made at each filing.
    void SetAside(const Registered<CrowdEntity>& member);
    void TakeBackIfLeaderGone();

    Context& context_;
    std::vector<Registered<CrowdEntity>> members_;  // may be free: looked at by every filing
    std::vector<Registered<Carryable>> props_;      // not lifted yet: filed every time
    std::vector<Registered<CrowdEntity>> setAside_;
    std::vector<Registered<Carryable>> liftedProps_;
    std::vector<Ref<CrowdLeader>> setAsideLeaders_;  // every leader of a member set aside, once
    bool stale_ = true;
    uint64_t filedFrame_ = 0;

    // The grid: filed_ sorted by cell (cellStart_[c] .. cellStart_[c + 1]), columns of cellSize_
    // metres from (originX_, originZ_); reach_ is the farthest any filed shape reaches from its
    // object's position.
    std::vector<Filed> filed_;
    std::vector<Filed> sorted_;
    std::vector<Filed> gridFiled_;  // the filing the grid was worked out from
    bool gridBuilt_ = false;
    std::vector<int32_t> cellStart_;
    std::vector<int32_t> cellOf_;
    float cellSize_ = 4.0f;
    float originX_ = 0.0f;
    float originZ_ = 0.0f;
    int32_t columnsX_ = 0;
    int32_t columnsZ_ = 0;
    float reach_ = 0.0f;
};

}  // namespace lr
