#pragma once
// Engine-internal: Bullet shapes for our colliders, scaled by the object's scale, and the
// "does this shape contain a point" test the ray cast uses to skip colliders it starts inside.
#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

// Shape parameters of a collider as the record stores them (see ColliderRecord::dims).
Vec3 ShapeDims(const Collider& collider);

// Makes sure record.shape matches kind, dims and scale. Boxes and spheres are resized in place;
// a capsule is rebuilt. Returns true when a new shape object was made.
bool FitShape(ColliderRecord& record, ColliderShape kind, const Vec3& dims, const Vec3& scale);

// A tiny sphere for a body that has no collider: it carries mass and inertia, and pairs with nothing.
void FitPlaceholderShape(ColliderRecord& record);

// Notes how the record's shape bounds follow from a pose (ColliderRecord::boundsRule and
// localExtent); called whenever the shape is made or resized.
void NoteShapeBounds(ColliderRecord& record);

// The record's shape bounds at a pose, bit for bit what the shape's own getAabb gives, without
// reading the shape object when the rule allows.
void ShapeBounds(const ColliderRecord& record, const btTransform& pose, btVector3& lo, btVector3& hi);

// True when the world point lies inside the record's shape at the pose, deeper than a small
// tolerance, so a ray starting on a surface still meets it.
bool ShapeContains(const ColliderRecord& record, const btTransform& pose, const btVector3& worldPoint);

}  // namespace lr
