#pragma once
// Where a viewer looks from while a match plays: over the shoulder of any leader, as the game's own
// camera looks at the human's, or down on the whole city, which the viewer can pan and zoom. A
// switch of view glides there over a fraction of a second, so the viewer keeps their bearings, and
// then sticks to the view exactly (following the human is then the game's own picture); a jump in
// time snaps. It only computes poses: the game's camera is never moved.
#include "platform/core/math.hpp"

namespace lr::app {

struct ViewPose {
    Vec3 eye{};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
};

// The pose that shows the box (the walkable city) whole in a view of that aspect (width / height),
// looking along `forward` (tilted down) with the field of view given, closer by `zoom` (> 1) and
// moved over the ground by `pan` metres (x, z).
ViewPose OverviewPose(const Vec3& boundsMin, const Vec3& boundsMax, const Vec3& forward, float fieldOfView,
                      float aspect, float zoom, const Vec2& pan);

class WatchCamera {
public:
    enum class Mode { Follow, Overview };

    // Seconds a switch of view takes.
    static constexpr float kGlideSeconds = 0.35f;
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 8.0f;

    void Follow(int player);
    void ShowOverview();
    Mode mode() const { return mode_; }
    int followed() const { return followed_; }

    // Overview only: moves the view over the ground (metres) and zooms in (> 1) or out.
    void Pan(const Vec2& metres);
    void Zoom(float factor);
    float zoom() const { return zoom_; }

    // The next pose jumps straight to its target (after a jump in time, or the first frame).
    void Snap() { snap_ = true; }

    // What the viewer is shown this displayed frame, `seconds` after the previous one.
    // game: the game's camera; gameTarget: what it follows (the human leader); followed: where the
    // followed leader stands (the game's own pose is used for the leader it follows). boundsMin/Max:
    // the walkable city.
    struct Scene {
        ViewPose game;
        Vec3 gameTarget{};
        bool hasFollowed = false;
        Vec3 followed{};
        bool followedIsGameTarget = false;
        Vec3 boundsMin{};
        Vec3 boundsMax{};
        float aspect = 9.0f / 16.0f;
    };
    ViewPose Update(const Scene& scene, float seconds);
    // The last pose shown is the game camera's own (following the human, no glide running).
    bool showsGameCamera() const { return showsGame_; }

private:
    ViewPose Target(const Scene& scene) const;
    void BeginGlide();

    Mode mode_ = Mode::Follow;
    int followed_ = 0;
    float zoom_ = 1.0f;
    Vec2 pan_{};
    bool snap_ = true;
    ViewPose pose_;       // the pose last shown
    ViewPose from_;       // where the running glide started
    float glide_ = 1.0f;  // how far it has come, 1 when done
    bool showsGame_ = false;
};

}  // namespace lr::app
