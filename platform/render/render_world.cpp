/*
 * Fills the lists a front end draws from: renderers and canvases add themselves as they awake, or
 * IndexScene rebuilds those lists from a scene, while tags sit in a separate list searched by
 * object.
 */
#include "platform/render/render_world.hpp"

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"

namespace lr {

RenderWorld& RenderWorld::Of(Context& context) {
    return context.Statics<RenderWorld>();
}

void RenderWorld::Add(Renderer& renderer) {
    Push(renderers_, &renderer);
}

void RenderWorld::Add(ParticleEffect& effect) {
    Push(effects_, &effect);
}

void RenderWorld::Add(Canvas& canvas) {
    Push(canvases_, &canvas);
}

void RenderWorld::Tag(GameObject& obj, RenderTag tag, float size) {
    for (Tagged& t : tagged_) {
        if (t.object.Get() == &obj) {
            t.tag = tag;
            t.size = size;
            return;
        }
    }
    // Only a first tag gets here; sweeping dead entries now keeps the list from growing with
    // destroyed objects.
    std::erase_if(tagged_, [](const Tagged& t) { return !t.object; });
    tagged_.push_back({Ref<GameObject>(&obj), tag, size});
}

bool RenderWorld::TagOf(const GameObject& obj, RenderTag& tag) const {
    for (const Tagged& t : tagged_) {
        if (t.object.Get() == &obj) {
            tag = t.tag;
            return true;
        }
    }
    return false;
}

bool RenderWorld::IsWorldLabel(const GameObject& obj) const {
    RenderTag tag{};
    // An untagged object leaves tag at its zero value, which is WorldLabel, so TagOf's result must
    // be tested first.
    return TagOf(obj, tag) && tag == RenderTag::WorldLabel;
}

void RenderWorld::IndexScene(const Scene& scene) {
    // Without the clearing, a second call would list components twice.
    renderers_.clear();
    effects_.clear();
    canvases_.clear();
    scene.ForEachObject([this](const GameObject& obj) {
        obj.ForEachComponent<Renderer>([this](Renderer* r) { renderers_.emplace_back(r); });
        obj.ForEachComponent<ParticleEffect>([this](ParticleEffect* e) { effects_.emplace_back(e); });
        obj.ForEachComponent<Canvas>([this](Canvas* canvas) { canvases_.emplace_back(canvas); });
    });
}

}  // namespace lr
