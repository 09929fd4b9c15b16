#pragma once
// Keeps a group of widgets in its place on a screen of any shape. The group's box, as authored on
// the reference canvas, is pinned to a point of the canvas's safe area (anchor (0, 0) is the
// bottom-left corner, (1, 1) the top-right, (0.5, 1) the middle of the top edge) and keeps its
// distance from that point when the canvas grows or shrinks; a box that does not fit is scaled
// down until it does, and one that would stick out is moved inside. A floating group (a reward
// message, a hint) then steps out of the way of the shown groups placed before it, so it never
// covers them. A group may move with another (emojis with their message), a backdrop may fill the
// whole screen whatever its box, and an overlay (a result screen) takes its place without the
// others making way for it.
//
// The whole subtree of the object moves with it, up to an anchored descendant, which places
// itself. The layout is worked out by canvas_layout.hpp; the scene itself is never changed, so
// the game computes the same match on any screen.
#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace lr {

class UiAnchor final : public Component {
    LR_COMPONENT(UiAnchor)
public:
    void VisitFields(FieldVisitor& v) override;
    // The anchor outside [0, 1] or a box without area.
    std::string ValidationError() const override;
    bool WantsSteps() const override { return false; }

    Vec2 anchor{0.5f, 0.5f};
    Vec2 boxCenter{};  // canvas units on the reference canvas (origin at its centre, y up)
    Vec2 boxSize{100.0f, 100.0f};
    bool floating = false;
    Ref<UiAnchor> moveWith;   // takes that group's placement instead of its own
    bool fillScreen = false;  // an image on this object covers the whole screen
    // Shows over everything else when it shows at all (a result screen once the HUD has gone):
    // nothing makes way for it.
    bool overlay = false;
};

}  // namespace lr
