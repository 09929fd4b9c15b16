#pragma once
// Position, rotation and scale of a scene object, with its parent and children.
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class Transform;

// Hears of every change of a watched transform: its own pose, scale or parent (pose changes), and
// the layer or activation of its object (state changes). Physics watches the transforms of its
// colliders' objects, so each step revisits only those that changed. A parent's move reaches
// nobody watching its children; watchers check child transforms themselves.
class TransformWatcher {
public:
    virtual void TransformChanged(Transform& t, bool poseOnly) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
    LR_COMPONENT(Transform)
public:
    Transform() = default;
    Transform(const Transform& other);
    bool WantsSteps() const override { return false; }

    // A root's world pose is its own: read straight off, the chain is walked only for children.
    Vec3 position() const { return parent_ == nullptr ? localPosition_ : ChildPosition(); }
    void SetPosition(const Vec3& world);
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);

    Quat rotation() const { return parent_ == nullptr ? localRotation_ : ChildRotation(); }
    void SetRotation(const Quat& world);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }

    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    // The product of the scales up the parent chain (ignores rotation skew).
    Vec3 lossyScale() const { return parent_ == nullptr ? localScale_ : ChildLossyScale(); }

    // Rotates by Euler angles (degrees, z then x then y) about the object's own axes.
    void Rotate(const Vec3& eulerDegrees);

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    // Re-parents; keepWorld keeps the world position, rotation and (roughly) scale.
    void SetParent(Transform* newParent, bool keepWorld = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return children_[i]; }
    using ChildList = std::vector<Transform*, ObjectBlockAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    // Room for n children, so parenting that many here never grows the list.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    // Direct child by exact name, or nullptr.
    Transform* Find(std::string_view name) const;
    Transform* root();

    // Changes on every change of this transform, to a number no earlier change of any transform
    // had; physics uses it to spot moves.
    uint64_t version() const { return version_; }
    // The newest version on the chain from this transform up to its root: it moves on whenever
    // this transform or one of its parents changes, so an unmoved chain is spotted without
    // computing world poses.
    uint64_t hierarchyVersion() const { return parent_ == nullptr ? version_ : ChildHierarchyVersion(); }

    // One watcher per transform, with a number of its own choosing (nullptr to stop watching).
    void SetWatcher(TransformWatcher* watcher, int32_t tag) {
        watcher_ = watcher;
        watchTag_ = tag;
    }
    TransformWatcher* watcher() const { return watcher_; }
    int32_t watchTag() const { return watchTag_; }
    // The object's layer or activation changed.
    void StateChanged() {
        if (watcher_ != nullptr) {
            watcher_->TransformChanged(*this, false);
        }
    }

private:
    friend class GameObject;
    friend class Scene;
    void Touch();
    void DetachFromParent();
    Vec3 ChildPosition() const;
    Quat ChildRotation() const;
    Vec3 ChildLossyScale() const;
    uint64_t ChildHierarchyVersion() const;

    // What poses and change checks read, together; the child list last.
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    uint64_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
    int32_t watchTag_ = -1;
    // A child's world position as last worked out, and the chain's newest version then: asked
    // again of an unmoved chain, it is read back instead of walked.
    mutable uint64_t worldPositionVersion_ = ~uint64_t{0};
    mutable Vec3 worldPosition_{};
    ChildList children_;
    // Versions come from one count for every transform of the run, so a chain's newest version
    // can only repeat when nothing on it changed.
    static inline uint64_t changes_ = 0;
};

}  // namespace lr
