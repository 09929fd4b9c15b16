#pragma once
// What a front end draws, kept as lists, so a displayed frame visits the drawables and nothing else
// of the scene. Renderers, particle effects and canvases join when they are created (their Awake);
// an entry whose component is destroyed drops out on the next visit.
//
// Game components tag what the renderer must draw in a special way, so the renderer never needs to
// know a game type:
// - a world label: a canvas widget that shows a point of the city (the price over a dome). It is
//   drawn below the screen's own widgets, on a backdrop, and not while the point is behind the
//   camera.
// - a ground ring: an image laid flat on the ground round its object (a zone's recharge ring),
//   with its radius in world units, as many of its pieces lit as it is filled.
//
// Usage: in play, nothing to do. A level built in edit mode runs no creation steps, so a viewer of
// it calls IndexScene once the level is built and again after an edit that adds objects.
#include <cstdint>
#include <vector>

#include "platform/core/object.hpp"

namespace lr {

class Canvas;
class Context;
class GameObject;
class ParticleEffect;
class Renderer;
class Scene;
class UiImage;

enum class RenderTag : uint8_t { WorldLabel, GroundRing };

class RenderWorld {
public:
    static RenderWorld& Of(Context& context);

    void Add(Renderer& renderer);
    void Add(ParticleEffect& effect);
    void Add(Canvas& canvas);
    // Room for `more` particle effects than are listed now (those a pool will make in play).
    void ReserveEffects(size_t more) { effects_.reserve(effects_.size() + more); }

    // Tags an object for the renderer (see the file comment); size is the ring's radius in world
    // units and means nothing for a label. Tagging again replaces the object's tag.
    void Tag(GameObject& obj, RenderTag tag, float size = 0.0f);
    // The tag of obj, or false when it has none.
    bool TagOf(const GameObject& obj, RenderTag& tag) const;
    bool IsWorldLabel(const GameObject& obj) const;

    // Visits each live entry in the order it joined; dead entries are dropped on the way. (The
    // visited types must be complete where these are used.)
    template <typename Fn>
    void ForEachRenderer(Fn&& fn) {
        Visit(renderers_, fn);
    }
    template <typename Fn>
    void ForEachEffect(Fn&& fn) {
        Visit(effects_, fn);
    }
    template <typename Fn>
    void ForEachCanvas(Fn&& fn) {
        Visit(canvases_, fn);
    }
    // fn(GameObject&, RenderTag, float size).
    template <typename Fn>
    void ForEachTagged(Fn&& fn) {
        Visit(tagged_, fn);
    }

    // Lists every renderer, particle effect and canvas of the scene's live objects from scratch
    // (for levels built in edit mode, whose components never ran their creation step). Tags stay.
    void IndexScene(const Scene& scene);

    size_t rendererCount() const { return renderers_.size(); }

private:
    struct Tagged {
        Ref<GameObject> object;
        RenderTag tag = RenderTag::WorldLabel;
        float size = 0.0f;
    };

    template <typename T>
    void Push(std::vector<Ref<T>>& list, T* item) {
        // Nobody may visit in a headless run: sweep the dead from time to time so the lists stay
        // as long as the live set, at an amortised constant cost per entry.
        if (list.size() >= list.capacity() && list.size() >= 64) {
            std::erase_if(list, [](const Ref<T>& r) { return !r; });
        }
        list.emplace_back(item);
    }
    template <typename T, typename Fn>
    static void Visit(std::vector<Ref<T>>& list, Fn& fn) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            T* item = list[i].Get();
            if (item == nullptr) {
                continue;
            }
            if (kept != i) {
                list[kept] = list[i];
            }
            ++kept;
            fn(*item);
        }
        list.resize(kept);
    }
    template <typename Fn>
    static void Visit(std::vector<Tagged>& list, Fn& fn) {
        std::erase_if(list, [](const Tagged& t) { return !t.object; });
        for (const Tagged& t : list) {
            fn(*t.object.Get(), t.tag, t.size);
        }
    }

    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<ParticleEffect>> effects_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Tagged> tagged_;
};

}  // namespace lr
