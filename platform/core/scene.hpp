#pragma once
// The objects of the running application: the loaded scene's objects plus those marked to survive
// scene loads, the scene's object templates, and the lists the frame loop steps through.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_tape.hpp"
#include "platform/core/game_object.hpp"

namespace lr {

class Context;

class Scene {
public:
    explicit Scene(Context& context);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Context& context() const { return context_; }

    // A new empty object (root, or under parent), active, on layer 0.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A deep copy of a template's prototype tree. Authored fields are copied, references inside the
    // tree are pointed at the copies, and the creation steps of the copy run at once (or when the
    // scene being loaded finishes, while a load is under way).
    GameObject* Instantiate(const GameObject& prototype, Transform* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation);

    // A template's prototype root: never stepped, never found, owned by whoever holds it.
    std::shared_ptr<GameObject> CreatePrototype(std::string name);
    GameObject* CreatePrototypeChild(GameObject& parent, std::string name);

    // Destroyed at the end of the frame: steps stop at once, references go empty then.
    void Destroy(GameObject* obj);
    void Destroy(Component* component);
    // Destroyed now: references go empty at once (memory is released at the end of the frame).
    void DestroyImmediate(GameObject* obj);
    // The object (a root) survives scene loads.
    void DontDestroyOnLoad(GameObject* obj);

    // Object by its exact path (names from the root joined by "/"); nullptr if none.
    GameObject* FindByPath(std::string_view path) const;
    // First live root object with that name.
    GameObject* FindRoot(std::string_view name) const;
    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const;

    // Object templates of the loaded scene, by name.
    std::map<std::string, std::shared_ptr<GameObject>, std::less<>>& templates() { return templates_; }
    TemplateRef FindTemplate(std::string_view name) const;

    // While a loader builds a scene, creation steps wait until EndLoad, which runs them in
    // creation order (components with a lower CreationPriority first).
    void BeginLoad();
    void EndLoad();
    bool IsLoading() const { return loading_; }
    // The level editor: objects are built and changed, but creation steps never run.
    void SetEditMode(bool edit) { editMode_ = edit; }
    bool IsEditMode() const { return editMode_; }

    // Frame phases (called by the context's frame loop).
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    // Destroys every object not marked to survive loads, and drops the templates.
    void UnloadSceneObjects();
    void DestroyAll();

    // For the renderer and tools: every live object in creation order.
    template <typename Fn>
    void ForEachObject(Fn&& fn) const {
        for (const auto& obj : objects_) {
            if (obj->IsAlive() && !obj->destroyPending_) {
                fn(*obj);
            }
        }
    }

private:
    friend class GameObject;
    void Register(GameObject* obj);
    void OnComponentAdded(Component* component);
    // A component whose start waited on its object: the object has become active.
    void WakeStart(Component* component);
    // Moves the woken components that come after `after` in the start order into their places.
    void MergeWoken(uint64_t after);
    void AwakeComponent(Component* component);
    // Runs the creation steps that waited from pendingAwake_[awakeMark] on.
    void AwakeSince(size_t awakeMark);
    void MarkDestroy(GameObject* obj);
    void KillTree(GameObject* obj);
    GameObject* CloneTree(const GameObject& src, Transform* parent,
                          std::vector<std::pair<const GameObject*, GameObject*>>& map,
                          std::vector<std::pair<const Component*, Component*>>& created);

    Context& context_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> updated_;                   // components with a per-frame step, creation order
    std::vector<Component*> lateUpdated_;               // components with a late step, creation order
    // Components not started yet, by start order (creation order). A component whose object is
    // inactive leaves the list (pooled and hidden objects keep thousands waiting) and comes back,
    // to its place in the order, when its object becomes active.
    struct PendingStart {
        Component* component = nullptr;  // nullptr: left the list during the running pass
        uint64_t order = 0;
    };
    std::vector<PendingStart> pendingStart_;
    std::vector<PendingStart> woken_;  // back from waiting, not yet in pendingStart_
    uint64_t nextStartOrder_ = 1;
    std::vector<Component*> pendingAwake_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::map<std::string, std::shared_ptr<GameObject>, std::less<>> templates_;
    bool loading_ = false;
    bool editMode_ = false;
    int deferAwake_ = 0;
    // Instantiate's working lists, kept so an instance costs no more than its own objects.
    std::vector<std::pair<const GameObject*, GameObject*>> cloneMap_;
    std::vector<std::pair<const Component*, Component*>> cloneCreated_;
    FieldTape cloneTape_;
    std::vector<std::vector<Component*>> awakeLists_;  // one per nesting level of creation steps
    size_t awakeDepth_ = 0;
    bool steppedDirty_ = false;
};

}  // namespace lr
