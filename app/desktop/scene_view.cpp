#include "app/desktop/scene_view.hpp"

#include <GL/gl.h>

#include <cmath>

#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/renderer.hpp"

namespace lr::desktop {

namespace {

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
        case MeshKind::None:
            break;
    }
    return Shape::Count;
}

// Capsules and cylinders are modelled two units tall; the others one unit across.
Vec3 MeshScale(Shape shape) {
    return shape == Shape::Capsule || shape == Shape::Cylinder ? Vec3{1.0f, 0.5f, 1.0f}
                                                               : Vec3{1.0f, 1.0f, 1.0f};
}

// Running figures bob a little: read the nearest animation controller up the hierarchy.
float Bob(const GameObject& obj, double time) {
    for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
        if (const auto* anim = t->gameObject().GetComponent<AnimationController>()) {
            const std::string& state = anim->currentState();
            if (state == "Jog" || state == "CarryJog") {
                const double phase = time * 12.0 * static_cast<double>(anim->speed);
                return 0.08f * static_cast<float>(std::abs(std::sin(phase)));
            }
            return 0.0f;
        }
    }
    return 0.0f;
}

}  // namespace

void SceneView::Draw(Context& context, int width, int height) {
    for (int i = 0; i < 6; ++i) {
        opaque_[i].clear();
        translucent_[i].clear();
    }
    Camera* camera = Camera::Main(context);
    Color sky{0.45f, 0.7f, 0.95f, 1.0f};
    Mat4 view = Mat4::LookAt({0, 30, -20}, {0, 0, 0}, {0, 1, 0});
    float fov = 60.0f;
    if (camera != nullptr) {
        const Transform& t = camera->transform();
        const Vec3 eye = t.position();
        view = Mat4::LookAt(eye, eye + t.forward(), t.up());
        fov = camera->fieldOfView;
        sky = camera->background;
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    viewProj_ = Mat4::Perspective(fov, aspect, 0.3f, 500.0f) * view;

    const double time = context.time().time;
    context.scene().ForEachObject([&](const GameObject& obj) {
        if (!obj.activeInHierarchy()) {
            return;
        }
        const Renderer* r = obj.GetComponent<Renderer>();
        if (r == nullptr || !r->enabled) {
            return;
        }
        const Shape shape = ShapeOf(r->mesh);
        if (shape == Shape::Count || r->materialColor.a <= 0.0f) {
            return;
        }
        const Transform& t = obj.transform();
        Vec3 pos = t.position();
        pos.y += Bob(obj, time);
        const Vec3 scale = Vec3::Scale(Vec3::Scale(t.lossyScale(), r->size), MeshScale(shape));
        ShapeInstance inst{Mat4::Trs(pos, t.rotation(), scale), r->materialColor};
        (r->materialColor.a < 0.999f ? translucent_ : opaque_)[static_cast<int>(shape)].push_back(inst);
    });

    glViewport(0, 0, width, height);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const Vec3 light{0.4f, 1.0f, -0.3f};
    meshes_.Draw(viewProj_, light, opaque_, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    meshes_.Draw(viewProj_, light, translucent_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace lr::desktop
