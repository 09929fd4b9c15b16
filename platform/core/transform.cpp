/*
 * Keeps each object's pose relative to its parent and works out world values by walking the parent
 * chain. Setters store the local value and call Touch, which takes a fresh version number and
 * tells the watcher. World positions are cached against the newest version on the chain, so code
 * that writes pose fields directly must call Touch before anyone relies on them again.
 */
#include "platform/core/transform.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"

namespace lr {

// Only the pose is copied: the copy starts with no parent, children or watcher.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::Touch() {
    version_ = ++changes_;
    if (watcher_ != nullptr) {
        watcher_->TransformChanged(*this, true);
    }
}

// With versions 3 here, 8 on the parent and 5 on the root the result is 8; any later change on the
// chain gets a higher number.
uint64_t Transform::ChildHierarchyVersion() const {
    uint64_t newest = version_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        newest = std::max(newest, t->version_);
    }
    return newest;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        // Scale, then rotation, then offset at each level: x = 1 under scale 2, no rotation and
        // position 10 gives 12.
        p = t->localRotation_ * Vec3::Scale(t->localScale_, p) + t->localPosition_;
    }
    return p;
}

// Undoes the levels from the root down, each in reverse order: 12 - 10 = 2, and 2 / 2 = 1. An axis
// with zero scale yields 0.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

// Needs a parent; position() calls it only then.
Vec3 Transform::ChildPosition() const {
    const uint64_t version = ChildHierarchyVersion();
    if (version != worldPositionVersion_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldPositionVersion_ = version;
    }
    return worldPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}

Quat Transform::ChildRotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        q = t->localRotation_ * q;
    }
    return q;
}

void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(parent_ != nullptr ? parent_->rotation().Inverse() * world : world);
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Vec3 Transform::ChildLossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        s = Vec3::Scale(s, t->localScale_);
    }
    return s;
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees));
}

// Does not call Touch, so a caller that keeps the transform in use must.
void Transform::DetachFromParent() {
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) {
        return;
    }
    for (Transform* t = newParent; t != nullptr; t = t->parent_) {
        if (t == this) {
            return;  // never parent an object under its own descendant
        }
    }
    // Read before detaching, since these values depend on the old parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent != nullptr) {
        newParent->children_.push_back(this);
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under parent scale 2 gives local 3; under a zero parent scale the world
        // value is kept.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    // Covers the scale written directly above, and the changed world pose when keepWorld is false.
    Touch();
    gameObject().RefreshActiveInHierarchy();
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->gameObject().name == name) {
            return child;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return t;
}

}  // namespace lr
