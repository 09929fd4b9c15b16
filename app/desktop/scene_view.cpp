/*
 * Turns the game's world into lists of simple shapes and draws them with OpenGL. Draw empties the
 * lists, walks the render world's renderers, tagged rings and particle effects, and lets the
 * Collect methods add shape instances to the opaque, ground, translucent and shadow lists. It then
 * drops what lies outside the view and draws the solid lists before the blended ones. The lists
 * are members refilled on each Draw, and the widest static flat piece met while collecting also
 * sets the colour and height of the ground that runs on beyond the level.
 */
#include "app/desktop/scene_view.hpp"

#include <algorithm>
#include <cmath>

#include "app/desktop/frustum.hpp"
#include "app/desktop/gl_api.hpp"
#include "app/desktop/models.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/render_world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/ui_image.hpp"

namespace lr::desktop {

namespace {

constexpr float kPi = 3.14159265f;
// The city is flat: shadows lie just above the pavement tiles and below the zone markers.
constexpr float kShadowY = 0.035f;
constexpr float kRingY = 0.08f;
constexpr float kShadowAlpha = 0.3f;
// Behind the game's view: the window's bars, and the whole window before a scene shows.
constexpr Color kBackdrop{0.08f, 0.09f, 0.12f, 1.0f};
// Static flat pieces at least this wide (square metres) are ground, drawn after everything on it.
constexpr float kGroundPieceArea = 30.0f;
// A fence has a post at least this often (metres).
constexpr float kFencePostSpacing = 2.5f;
// Figures and props higher than this cast no shadow (a thrown prop's fades as it rises).
constexpr float kShadowFadeHeight = 6.0f;

// Shape::Count means "no single shape". Collect skips such a mesh unless it has placed parts.
Shape ShapeOf(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Shape::Box;
        case MeshKind::Capsule:
            return Shape::Capsule;
        case MeshKind::Sphere:
            return Shape::Sphere;
        case MeshKind::Quad:
            return Shape::Quad;
        case MeshKind::Cylinder:
            return Shape::Cylinder;
        case MeshKind::Dome:
            return Shape::Dome;
        default:
            break;  // none, or a model of several shapes
    }
    return Shape::Count;
}

// Running figures bob a little: read the nearest animation controller up the hierarchy.
float Bob(const GameObject& obj, double time) {
    for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
        // The nearest controller decides alone: if it is in another state the answer is 0, even
        // when one further up is jogging.
        if (const auto* anim = t->gameObject().GetComponent<AnimationController>()) {
            const std::string& state = anim->currentState();
            if (state == "Jog" || state == "CarryJog") {
                // The absolute sine gives two hops per full turn of the phase, between 0 and 0.08
                // above the resting height and never below it.
                const double phase = time * 12.0 * static_cast<double>(anim->speed());
                return 0.08f * static_cast<float>(std::abs(std::sin(phase)));
            }
            return 0.0f;
        }
    }
    return 0.0f;
}

// A burst of small tumbling cubes thrown up and out from the effect, falling back as it plays.
constexpr int kBurstPieces = 10;
constexpr float kBurstGravity = 9.0f;

// Scrambles the bits so that neighbouring inputs give unrelated results. It relies on unsigned
// multiplication wrapping round, and the same input always gives the same output.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Maps the low 16 bits to 0 to 1, both ends included. Callers shift the hash first to draw a
// different number from it.
float Unit(uint32_t h) {
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

}  // namespace

void SceneView::CollectFence(const GameObject& obj, const Renderer& r) {
    const Transform& t = obj.transform();
    const Vec3 extent = Vec3::Scale(t.lossyScale(), r.size);
    // Scale is left at 1 here because the sizes below are already in world units; scaling again
    // would stretch the rails and posts.
    const Mat4 base = Mat4::Trs(t.position(), t.rotation(), {1.0f, 1.0f, 1.0f});
    const float h = std::abs(extent.y);
    const Color rail{r.materialColor.r * 0.85f, r.materialColor.g * 0.85f, r.materialColor.b * 0.85f,
                     r.materialColor.a};
    // The whole fence goes to one list, chosen by its material's alpha, so its rails and posts are
    // blended or solid together.
    auto& boxes = (r.materialColor.a < 0.999f ? translucent_ : opaque_)[static_cast<int>(Shape::Box)];
    // Each side: two rails along it and posts at even steps, corners included.
    const float hx = std::abs(extent.x) * 0.5f;
    const float hz = std::abs(extent.z) * 0.5f;
    const struct Side {
        Vec3 from;
        Vec3 to;
    } sides[] = {{{-hx, 0, -hz}, {hx, 0, -hz}},
                 {{hx, 0, -hz}, {hx, 0, hz}},
                 {{hx, 0, hz}, {-hx, 0, hz}},
                 {{-hx, 0, hz}, {-hx, 0, -hz}}};
    for (const Side& side : sides) {
        const Vec3 d = side.to - side.from;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        // A fence with no depth has two sides of zero length. They have no direction to look
        // along, so they are skipped.
        if (length <= 0.0f) {
            continue;
        }
        const Quat along = Quat::LookRotation({d.x, 0.0f, d.z});
        // Rails sit at 45% and 85% of the fence's height, centred on the side and as long as it
        // is.
        for (const float y : {0.45f, 0.85f}) {
            const Vec3 mid = side.from + d * 0.5f + Vec3{0.0f, h * y, 0.0f};
            boxes.push_back({base * Mat4::Trs(mid, along, {0.07f, h * 0.12f, length}), rail});
        }
        // A 10 m side gets ceil(10 / 2.5) = 4 posts, at 0, 2.5, 5 and 7.5 m. The post at 10 m is
        // the first one of the next side, so corners are not doubled. An 11 m side gets 5 posts,
        // 2.2 m apart.
        const int posts = std::max(1, static_cast<int>(std::ceil(length / kFencePostSpacing)));
        for (int i = 0; i < posts; ++i) {
            const Vec3 p = side.from + d * (static_cast<float>(i) / static_cast<float>(posts)) +
                           Vec3{0.0f, h * 0.5f, 0.0f};
            boxes.push_back({base * Mat4::Trs(p, along, {0.16f, h, 0.16f}), r.materialColor});
        }
    }
}

// Sorts one renderer into the lists. A fence is built separately, a plain mesh adds one instance,
// and a model of several parts adds one for each part. Moving things also get a shadow, while
// static boxes and quads compete to be the level's ground. Fully transparent materials add
// nothing, not even a shadow.
void SceneView::Collect(const GameObject& obj, const Renderer& r, double time) {
    if (r.mesh == MeshKind::Fence) {
        CollectFence(obj, r);
        return;
    }
    const std::span<const PlacedPart> parts = PlacedPartsOf(r.mesh);
    const Shape shape = ShapeOf(r.mesh);
    if ((parts.empty() && shape == Shape::Count) || r.materialColor.a <= 0.0f) {
        return;
    }
    const Transform& t = obj.transform();
    Vec3 pos = t.position();
    const Vec3 extent = Vec3::Scale(t.lossyScale(), r.size);
    const bool moving = !obj.isStatic && (!parts.empty() || shape == Shape::Capsule || shape == Shape::Box ||
                                          shape == Shape::Sphere);
    if (moving) {
        // Changes only the local copy of the position, so the bob is purely visual and the game's
        // own transform stays put.
        pos.y += Bob(obj, time);
        // A soft blob under each figure and prop, fading as it rises.
        const float bottom = pos.y - std::abs(extent.y) * 0.5f;
        // A bottom edge at 3 m gives a fade of 0.5 and a shadow alpha of 0.15. At or below 0 the
        // shadow has its full 0.3, and from 6 m up it is gone.
        const float fade = 1.0f - Clamp01(bottom / kShadowFadeHeight);
        const bool round = shape == Shape::Capsule || shape == Shape::Sphere || r.mesh == MeshKind::Figure;
        const float across = std::max(std::abs(extent.x), std::abs(extent.z)) * (round ? 1.2f : 1.35f);
        if (fade > 0.0f && across > 0.0f) {
            shadows_.push_back({Mat4::Trs({pos.x, kShadowY, pos.z}, Quat{}, {across, 1.0f, across}),
                                {0.0f, 0.0f, 0.0f, kShadowAlpha * fade}});
        }
    } else if (obj.isStatic && (shape == Shape::Box || shape == Shape::Quad)) {
        const float area = std::abs(extent.x * extent.z);
        // Keeps the largest footprint seen so far; on a tie the first one stays. Draw resets
        // groundArea_ to 0, so each frame chooses afresh.
        if (area > groundArea_) {
            groundArea_ = area;
            groundColor_ = r.materialColor;
            // The top surface: a box's position is its centre, so half its height is added, while
            // a quad lies at its own position.
            groundTop_ = pos.y + (shape == Shape::Box ? std::abs(extent.y) * 0.5f : 0.0f);
        }
    }
    const Color& own = r.materialColor;
    // The wide ground pieces go last, so the pixels the city's tiles and figures cover are never
    // shaded twice.
    const bool ground = obj.isStatic && (shape == Shape::Box || shape == Shape::Quad) &&
                        std::abs(extent.x * extent.z) >= kGroundPieceArea;
    // Alpha is tested before ground, so a see-through piece is blended however wide it is.
    auto& lists = own.a < 0.999f ? translucent_ : (ground ? ground_ : opaque_);
    if (parts.empty()) {
        lists[static_cast<int>(shape)].push_back(
            {Mat4::Trs(pos, t.rotation(), Vec3::Scale(extent, MeshScale(shape))), own});
        return;
    }
    const Mat4 base = Mat4::Trs(pos, t.rotation(), extent);
    for (const PlacedPart& part : parts) {
        // A part with its own fixed colour keeps it, and the others tint the material's colour.
        // Alpha comes from the material in both cases, so a model fades as a whole.
        const Color c = part.fixed.a > 0.0f
                            ? Color{part.fixed.r, part.fixed.g, part.fixed.b, own.a}
                            : Color{Clamp01(own.r * part.tint.x), Clamp01(own.g * part.tint.y),
                                    Clamp01(own.b * part.tint.z), own.a};
        lists[static_cast<int>(part.shape)].push_back({base * part.local, c});
    }
}

// Works out each piece's place directly from the effect's time and stores nothing between frames.
// The pieces are therefore right at any frame rate, and a restarted effect needs no clean-up.
void SceneView::CollectBurst(const GameObject& obj, const ParticleEffect& effect) {
    if (!effect.isPlaying() || effect.duration <= 0.0f) {
        return;
    }
    const float t = effect.time();
    const float life = Clamp01(t / effect.duration);
    // Pieces shrink evenly to nothing: with a startSize of 0.5 they measure 0.15 halfway through.
    const float size = effect.startSize * (1.0f - life) * 0.6f;
    if (size <= 0.0f) {
        return;
    }
    const Vec3 origin = obj.transform().position();
    // Each start throws its pieces another way, the same way on every frame of it.
    const uint32_t seed =
        Mix(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&obj)) ^ (effect.playCount() * 0x9e3779b9u));
    for (int i = 0; i < kBurstPieces; ++i) {
        const uint32_t h = Mix(seed + static_cast<uint32_t>(i) * 0x85ebca6bu);
        // Each piece stays within its own tenth of the circle, so the burst spreads to all sides:
        // piece 3 flies somewhere between 108 and 144 degrees.
        const float angle = 2.0f * kPi * (static_cast<float>(i) + Unit(h)) / kBurstPieces;
        const float out = 1.5f + 2.0f * Unit(h >> 8);
        const float up = 3.0f + 3.0f * Unit(h >> 16);
        // Thrown height is up * t - 4.5 * t * t above a start 0.3 over the object. With up at 3, a
        // piece is 0.675 above the object after half a second.
        const Vec3 p{origin.x + std::cos(angle) * out * t,
                     origin.y + 0.3f + up * t - 0.5f * kBurstGravity * t * t,
                     origin.z + std::sin(angle) * out * t};
        // Pieces rise at different speeds, so one that has fallen below height 0 is skipped
        // without ending the loop.
        if (p.y < 0.0f) {
            continue;
        }
        const Quat spin = Quat::Euler({t * 400.0f + angle * kRadToDeg, angle * kRadToDeg, 0.0f});
        opaque_[static_cast<int>(Shape::Box)].push_back(
            {Mat4::Trs(p, spin, {size, size, size}), effect.startColor});
    }
}

// A ground ring: drawn flat round its object, as many pieces lit as it is filled, the rest faint.
void SceneView::CollectRing(const GameObject& obj, const UiImage& image, float radius) {
    if (image.color.a <= 0.0f) {
        return;
    }
    const Vec3 pos = obj.transform().position();
    // Rounds to the nearest whole piece: with 40 segments, a fill of 0.25 would light 10. Clamping
    // keeps the count between 0 and kRingSegments.
    const auto lit = static_cast<int>(std::lround(Clamp01(image.fillAmount()) * kRingSegments));
    const Color faint{image.color.r, image.color.g, image.color.b, image.color.a * 0.3f};
    for (int i = 0; i < kRingSegments; ++i) {
        // Clockwise from the far side of the ring, as a radial fill runs from the top.
        const float angle = 0.5f * kPi - static_cast<float>(i + 1) * 2.0f * kPi / kRingSegments;
        const Quat turn = Quat::Euler({0.0f, -angle * kRadToDeg, 0.0f});
        translucent_[static_cast<int>(Shape::RingSegment)].push_back(
            {Mat4::Trs({pos.x, kRingY, pos.z}, turn, {radius, 1.0f, radius}), i < lit ? image.color : faint});
    }
}

void SceneView::DrawBackdrop(int windowWidth, int windowHeight) {
    meshes_.ResetDrawCalls();
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

SceneView::CameraView SceneView::ViewOf(const Camera* camera) {
    CameraView v;
    if (camera != nullptr) {
        const Transform& t = camera->transform();
        v.eye = t.position();
        v.forward = t.forward();
        v.up = t.up();
        v.fieldOfView = camera->fieldOfView;
        v.sky = camera->background;
        // Keeps the depth range valid whatever the camera holds: near and far both 0 become 0.01
        // and 0.02. Perspective would otherwise divide by zero.
        v.nearClip = std::max(0.01f, camera->nearClip);
        v.farClip = std::max(v.nearClip * 2.0f, camera->farClip);
    }
    return v;
}

void SceneView::Draw(Context& context, const Rect& area, int windowWidth, int windowHeight) {
    Draw(context, ViewOf(Camera::Main(context)), area, windowWidth, windowHeight);
}

// Needs a current GL context. It collects, culls and then draws in that order, and puts back the
// state that later clears and the UI depend on.
void SceneView::Draw(Context& context, const CameraView& camera, const Rect& area, int windowWidth,
                     int windowHeight) {
    const int width = std::max(1, area.w);
    const int height = std::max(1, area.h);
    for (int i = 0; i < kShapeCount; ++i) {
        opaque_[i].clear();
        ground_[i].clear();
        translucent_[i].clear();
    }
    shadows_.clear();
    // Only the area needs a reset: the ground's colour and top are read only when the area is
    // above 0, and they are set together with it.
    groundArea_ = 0.0f;
    const Color sky = camera.sky;
    const Mat4 view = Mat4::LookAt(camera.eye, camera.eye + camera.forward, camera.up);
    const float zNear = camera.nearClip;
    const float zFar = camera.farClip;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    viewProj_ = Mat4::Perspective(camera.fieldOfView, aspect, zNear, zFar) * view;

    const double time = context.time().time;
    RenderWorld& world = RenderWorld::Of(context);
    world.ForEachRenderer([&](const Renderer& r) {
        if (r.enabled && r.gameObject().activeInHierarchy()) {
            Collect(r.gameObject(), r, time);
        }
    });
    world.ForEachTagged([&](const GameObject& obj, RenderTag tag, float radius) {
        if (tag != RenderTag::GroundRing || !obj.activeInHierarchy()) {
            return;
        }
        if (const UiImage* image = obj.GetComponent<UiImage>(); image != nullptr && image->enabled) {
            CollectRing(obj, *image, radius);
        }
    });
    world.ForEachEffect([&](const ParticleEffect& effect) {
        if (effect.enabled && effect.gameObject().activeInHierarchy()) {
            CollectBurst(effect.gameObject(), effect);
        }
    });
    for (const Ring& ring : rings_) {
        for (int i = 0; i < kRingSegments; ++i) {
            const float angle = static_cast<float>(i) * 2.0f * kPi / kRingSegments;
            translucent_[static_cast<int>(Shape::RingSegment)].push_back(
                {Mat4::Trs({ring.centre.x, kRingY + 0.01f, ring.centre.z},
                           Quat::Euler({0.0f, -angle * kRadToDeg, 0.0f}), {ring.radius, 1.0f, ring.radius}),
                 ring.color});
        }
    }
    // Rings last for one Draw, so a ring that should stay visible has to be added again for each
    // frame.
    rings_.clear();
    if (groundArea_ > 0.0f) {
        // The ground runs on past the level's edge, just below the level's own ground.
        const float far = zFar * 2.0f;
        // The 0.05 gap keeps this sheet from fighting with the level's ground for the same depth.
        // Its colour is a little darker, and it is always opaque.
        ground_[static_cast<int>(Shape::Quad)].push_back(
            {Mat4::Trs({0.0f, groundTop_ - 0.05f, 0.0f}, Quat{}, {far, 1.0f, far}),
             {groundColor_.r * 0.92f, groundColor_.g * 0.92f, groundColor_.b * 0.92f, 1.0f}});
    }

    // Only what may show goes to the GL: the city is far bigger than the view.
    const Frustum frustum(viewProj_);
    const auto hidden = [&](const ShapeInstance& s) { return !frustum.MayShow(s.model, kShapeRadius); };
    for (auto* lists : {&opaque_, &ground_, &translucent_}) {
        for (std::vector<ShapeInstance>& list : *lists) {
            std::erase_if(list, hidden);
        }
    }
    std::erase_if(shadows_, hidden);

    meshes_.ResetDrawCalls();
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f);
    const bool wholeWindow = area.x == 0 && area.y == 0 && width == windowWidth && height == windowHeight;
    // When the view fills the window, the sky clear below covers every pixel, so clearing to the
    // backdrop first would be wasted work. Depth is cleared either way.
    glClear(wholeWindow ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(area.x, area.y, width, height);
    // glClear ignores the viewport but obeys the scissor box. Without it the sky would also paint
    // over the bars round the view.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // see Mat4::LookAt
    glDisable(GL_BLEND);
    Lighting light;
    light.eye = camera.eye;
    light.fog = sky;
    // Both distances are capped by the far plane: with zFar at 100, fog starts by 30 and ends by
    // 90. Its colour is the sky's, so distant pieces blend into the background before they are
    // clipped.
    light.fogStart = std::min(camera.fogStart, zFar * 0.3f);
    light.fogEnd = std::min(camera.fogEnd, zFar * 0.9f);
    meshes_.Draw(viewProj_, light, opaque_);
    meshes_.Draw(viewProj_, light, ground_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended pieces are still tested against the solid ones but write no depth, so they do not
    // cut holes in each other. Culling is off, so they show from both sides.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // Shadows go before the other blended pieces, so rings and markers are painted over them.
    meshes_.DrawUnlit(viewProj_, light, Shape::Disc, shadows_);
    meshes_.Draw(viewProj_, light, translucent_, true);
    // Must be on again before the next frame, because glClear leaves the depth buffer alone while
    // depth writes are off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);  // ImGui draws after us, over the whole window, with GL's defaults
    // Left on, the scissor box would confine the next frame's clear to this area.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
}

}  // namespace lr::desktop
