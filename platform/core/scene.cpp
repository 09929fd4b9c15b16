/*
 * Owns the running objects and carries their components from creation to release. OnComponentAdded
 * queues a component's start, adds it to the per-frame lists it wants, and runs Awake or leaves it
 * in pendingAwake_. RunStarts starts those that are awake and active, and RunUpdates and
 * RunLateUpdates step only components already started. Destroy just marks and queues;
 * FlushDestroyed kills the queued trees, drops dead pointers from the step lists and only then
 * releases the memory. Instantiate clones a tree, copies fields with references remapped, and
 * holds Awake back until the copy is whole.
 */
#include "platform/core/scene.hpp"

#include <algorithm>
#include <typeinfo>

#include "platform/core/component_registry.hpp"
#include "platform/core/context.hpp"
#include "platform/core/field_tape.hpp"

namespace lr {

Scene::Scene(Context& context) : context_(context) {}

// Runs while all members still exist, so an OnDestroy called from here can still use the scene's
// lists and templates.
Scene::~Scene() {
    DestroyAll();
}

void Scene::Register(GameObject* obj) {
    objects_.emplace_back(obj);
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto* obj = new GameObject(this, std::move(name));
    Register(obj);
    if (parent != nullptr) {
        // With keepWorld false the fresh local pose is left as it is, so the object lands in its
        // parent's space instead of being corrected back to where it stood in the world.
        obj->transform().SetParent(parent, false);
    }
    return obj;
}

// The prototype is never put in objects_, so searches, counts and the sweeps over that list do not
// meet it, and the returned pointer alone decides how long it lives.
std::shared_ptr<GameObject> Scene::CreatePrototype(std::string name) {
    auto proto = std::make_shared<GameObject>(this, std::move(name));
    proto->prototype_ = true;
    return proto;
}

GameObject* Scene::CreatePrototypeChild(GameObject& parent, std::string name) {
    // A prototype's children belong to their parent, so the whole tree dies with its root.
    auto* child = new GameObject(this, std::move(name));
    child->prototype_ = true;
    child->transform().parent_ = &parent.transform();
    parent.transform().children_.push_back(&child->transform());
    parent.ownedChildren_.emplace_back(child);
    return child;
}

void Scene::OnComponentAdded(Component* component) {
    // Every component gets its start step; only those with steps join the per-frame lists.
    component->startOrder_ = nextStartOrder_++;
    // Start orders only grow, so adding at the back keeps pendingStart_ sorted, which MergeWoken
    // depends on.
    pendingStart_.push_back({component, component->startOrder_});
    if (component->WantsSteps()) {
        if ((component->stepMask_ & Component::kStepsUpdate) != 0) {
            updated_.push_back(component);
        }
        if ((component->stepMask_ & Component::kStepsLate) != 0) {
            lateUpdated_.push_back(component);
        }
    }
    // Leaving here keeps awoken_ false, so RunStarts passes over the component too.
    if (editMode_) {
        return;
    }
    // During a load EndLoad empties this list; inside an Instantiate the outermost call does,
    // through AwakeSince.
    if (loading_ || deferAwake_ > 0) {
        pendingAwake_.push_back(component);
    } else {
        AwakeComponent(component);
    }
}

void Scene::AwakeComponent(Component* component) {
    if (!component->awoken_ && component->IsAlive()) {
        // The flag is set before the call, so a component reached again from its own Awake does
        // not run it twice. A component that died while waiting is skipped, and KillTree then runs
        // no OnDestroy for it.
        component->awoken_ = true;
        component->Awake();
    }
}

// Copies one object and then its children, depth first, so each parent is registered before its
// children: A with children B and D, where B holds C, gives A, B, C, D. Component fields are not
// copied here. The pairs in map and created let Instantiate do that once every object of the copy
// exists.
GameObject* Scene::CloneTree(const GameObject& src, Transform* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& map,
                             std::vector<std::pair<const Component*, Component*>>& created) {
    auto* obj = new GameObject(this, src.name, src.components_.size());
    Register(obj);
    obj->isStatic = src.isStatic;
    // A copy of a template's root is an instance of it; a copy of an instance stays one.
    const bool templateRoot = src.prototype_ && src.transform().parent_ == nullptr;
    obj->templateName = templateRoot ? src.name : src.templateName;
    obj->layer_ = src.layer_;
    obj->activeSelf_ = src.activeSelf_;
    Transform& t = obj->transform();
    t.localPosition_ = src.transform().localPosition_;
    t.localRotation_ = src.transform().localRotation_;
    t.localScale_ = src.transform().localScale_;
    if (parent != nullptr) {
        // Linked by hand rather than with SetParent, so no activity refresh runs on a half-built
        // tree; Instantiate settles activity at the end.
        t.parent_ = parent;
        parent->children_.push_back(&t);
    }
    map.emplace_back(&src, obj);
    for (const auto& c : src.components_) {
        const Component& component = *c;
        // The new object already has its own Transform, whose pose was copied above.
        if (typeid(component) == typeid(Transform) || !c->IsAlive()) {  // Transform is final
            continue;
        }
        std::unique_ptr<Component> copy = ComponentRegistry::Global().Create(c->TypeName());
        // An unregistered type costs the copy that one component; the rest of the tree is still
        // cloned.
        if (copy == nullptr) {
            context_.log().Error(std::string("cannot instantiate unregistered component ") + c->TypeName());
            continue;
        }
        copy->enabled = c->enabled;
        Component* raw = obj->AddComponent(std::move(copy));
        created.emplace_back(c.get(), raw);
    }
    for (const Transform* child : src.transform().children_) {
        CloneTree(child->gameObject(), &t, map, created);
    }
    return obj;
}

GameObject* Scene::Instantiate(const GameObject& prototype, Transform* parent) {
    // The working lists are the scene's and keep their room: creation steps, the only place a
    // nested instance can begin, run after they are done with.
    cloneMap_.clear();
    cloneCreated_.clear();
    ++deferAwake_;
    const size_t awakeMark = pendingAwake_.size();
    GameObject* root = CloneTree(prototype, parent, cloneMap_, cloneCreated_);
    // Turns a reference inside the source tree into one inside the copy. A reference to an outside
    // object, or an empty one, matches no pair and comes back unchanged.
    auto remap = [this](GameObject* source) -> GameObject* {
        for (const auto& [from, to] : cloneMap_) {
            if (from == source) {
                return to;
            }
        }
        return source;
    };
    // Fields are copied only after the whole tree is cloned, because a component may refer to an
    // object that comes later in it. The tape is emptied for each pair, so it holds one
    // component's values at a time.
    for (const auto& [from, to] : cloneCreated_) {
        cloneTape_.values.clear();
        TapeRecorder recorder(cloneTape_);
        const_cast<Component*>(from)->VisitFields(recorder);
        TapePlayer player(cloneTape_, remap);
        to->VisitFields(player);
    }
    // Activity flags were copied raw; settle the whole tree top-down under its new parent (a
    // refresh that stops early where a flag looks unchanged would leave children active).
    auto settle = [](auto& self, GameObject* obj) -> void {
        const Transform* p = obj->transform().parent();
        // Parents are settled before their children. If the root's activeSelf_ is false, a child
        // whose own flag is true still ends up inactive.
        obj->activeInHierarchy_ = obj->activeSelf_ && (p == nullptr || p->gameObject().activeInHierarchy_);
        for (Transform* child : obj->transform().children()) {
            self(self, &child->gameObject());
        }
    };
    settle(settle, root);
    --deferAwake_;
    // Within an outer deferral the count is still above zero here, and during a load loading_ is
    // set; the new components then stay in pendingAwake_ for whoever holds them back.
    if (!loading_ && deferAwake_ == 0) {
        AwakeSince(awakeMark);
    }
    return root;
}

// Entries before awakeMark belong to someone else and are left alone. The waiting ones are moved
// out and pendingAwake_ is cut back before any Awake runs, so an Instantiate made from an Awake
// begins with its own mark. It then works at depth 1 while this list, at depth 0, is still being
// read.
void Scene::AwakeSince(size_t awakeMark) {
    // A creation step may instantiate in its turn: each nesting level has a list of its own.
    const size_t depth = awakeDepth_++;
    if (depth == awakeLists_.size()) {
        awakeLists_.emplace_back();
    }
    awakeLists_[depth].assign(pendingAwake_.begin() + static_cast<std::ptrdiff_t>(awakeMark),
                              pendingAwake_.end());
    pendingAwake_.resize(awakeMark);
    // By index: a nested level may grow awakeLists_ and move the lists.
    for (size_t i = 0; i < awakeLists_[depth].size(); ++i) {
        AwakeComponent(awakeLists_[depth][i]);
    }
    // Clearing keeps the capacity for the next instance at this depth.
    awakeLists_[depth].clear();
    --awakeDepth_;
}

GameObject* Scene::Instantiate(const TemplateRef& tmpl, Transform* parent) {
    if (!tmpl.prototype) {
        context_.log().Error("instantiate of a missing template '" + tmpl.name + "'");
        return nullptr;
    }
    GameObject* obj = Instantiate(*tmpl.prototype, parent);
    // Replaces the name CloneTree set. Creation steps that already ran inside the inner
    // Instantiate saw the earlier one.
    obj->templateName = tmpl.name;
    return obj;
}

GameObject* Scene::Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation) {
    if (!tmpl.prototype) {
        context_.log().Error("instantiate of a missing template '" + tmpl.name + "'");
        return nullptr;
    }
    // Placed before the creation steps run, as an engine places an instance.
    ++deferAwake_;
    const size_t awakeMark = pendingAwake_.size();
    GameObject* obj = Instantiate(*tmpl.prototype, nullptr);
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    --deferAwake_;
    if (!loading_ && deferAwake_ == 0) {
        AwakeSince(awakeMark);
    }
    return obj;
}

TemplateRef Scene::FindTemplate(std::string_view name) const {
    const auto it = templates_.find(name);
    if (it == templates_.end()) {
        // The name is kept with an empty prototype, so a later Instantiate can report which
        // template was missing.
        return TemplateRef{std::string(name), nullptr};
    }
    return TemplateRef{it->first, it->second};
}

// Marks the whole subtree, so a later Destroy on any descendant returns early and only the top
// object is queued.
void Scene::MarkDestroy(GameObject* obj) {
    obj->destroyPending_ = true;
    for (Transform* child : obj->transform().children_) {
        MarkDestroy(&child->gameObject());
    }
}

void Scene::Destroy(GameObject* obj) {
    if (obj == nullptr || !obj->IsAlive() || obj->destroyPending_ || obj->prototype_) {
        return;
    }
    MarkDestroy(obj);
    pendingDestroy_.push_back(obj);
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || !component->IsAlive() || component->destroyPending_) {
        return;
    }
    // An object cannot go on without its Transform, so destroying that component destroys the
    // object.
    if (dynamic_cast<Transform*>(component) != nullptr) {
        Destroy(&component->gameObject());
        return;
    }
    component->destroyPending_ = true;
    pendingComponentDestroy_.push_back(component);
}

void Scene::KillTree(GameObject* obj) {
    if (!obj->IsAlive()) {
        return;
    }
    // Children first, so a parent's OnDestroy still sees itself whole.
    const Transform::ChildList children = obj->transform().children_;
    for (Transform* child : children) {
        KillTree(&child->gameObject());
    }
    obj->destroyPending_ = true;
    for (auto& c : obj->components_) {
        // OnDestroy pairs with Awake: a component whose creation step never ran is not told.
        if (c->IsAlive() && c->awoken_) {
            c->OnDestroy();
        }
    }
    obj->transform().DetachFromParent();
    // Children still listed, such as one attached by an OnDestroy above, become roots instead of
    // pointing at a dead parent.
    for (Transform* child : obj->transform().children_) {
        child->parent_ = nullptr;
    }
    obj->transform().children_.clear();
    obj->ExpireAll();
    // Makes the next FlushDestroyed sweep even when its queues are empty, as after
    // DestroyImmediate.
    steppedDirty_ = true;
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (obj == nullptr || !obj->IsAlive() || obj->prototype_) {
        return;
    }
    KillTree(obj);
}

void Scene::DontDestroyOnLoad(GameObject* obj) {
    if (obj != nullptr) {
        // The flag goes on the root even when a child is passed, since UnloadSceneObjects looks
        // only at roots.
        obj->transform().root()->gameObject().persistent_ = true;
    }
}

void Scene::FlushDestroyed() {
    // An OnDestroy may destroy more, so both queues are swapped out and the loop repeats until
    // neither gains anything. Queued pointers stay valid throughout, because memory is released
    // only after the loop.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Component*> components;
        components.swap(pendingComponentDestroy_);
        for (Component* c : components) {
            if (c->IsAlive()) {
                if (c->awoken_) {
                    c->OnDestroy();
                }
                c->Expire();
                steppedDirty_ = true;
            }
        }
        std::vector<GameObject*> objects;
        objects.swap(pendingDestroy_);
        for (GameObject* obj : objects) {
            KillTree(obj);
        }
    }
    if (!steppedDirty_) {
        return;
    }
    steppedDirty_ = false;
    // The step lists hold raw pointers, so dead entries must leave them before the components and
    // objects are released below.
    auto deadComponent = [](const Component* c) { return !c->IsAlive(); };
    std::erase_if(updated_, deadComponent);
    std::erase_if(lateUpdated_, deadComponent);
    auto deadStart = [](const PendingStart& p) { return p.component == nullptr || !p.component->IsAlive(); };
    std::erase_if(pendingStart_, deadStart);
    std::erase_if(woken_, deadStart);
    std::erase_if(pendingAwake_, deadComponent);
    // Dead components of live objects are released here; whole dead objects below.
    for (auto& obj : objects_) {
        if (obj->IsAlive()) {
            obj->DropDeadComponents();
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

void Scene::BeginLoad() {
    loading_ = true;
}

void Scene::EndLoad() {
    // Lowered first, so components added by an Awake below run their own at once instead of
    // joining a list already taken. The sort is stable: priorities 0, -1, 0 for A, B, C give B, A,
    // C.
    loading_ = false;
    std::vector<Component*> toAwake;
    toAwake.swap(pendingAwake_);
    std::stable_sort(toAwake.begin(), toAwake.end(), [](const Component* a, const Component* b) {
        return a->CreationPriority() < b->CreationPriority();
    });
    for (Component* c : toAwake) {
        AwakeComponent(c);
    }
}

void Scene::WakeStart(Component* component) {
    // Kept apart from pendingStart_, since a start pass may be walking it; the original order lets
    // MergeWoken restore its place.
    woken_.push_back({component, component->startOrder_});
}

// Both lists must be sorted by order. With 2, 5, 9 pending, 4 and 7 woken and after = 3, the list
// grows to five slots and fills from the back with 9, 7, 5, 4, while 2 never moves. Entries
// emptied during a pass keep their order, so they still compare correctly.
void Scene::MergeWoken(uint64_t after) {
    const auto byOrder = [](const PendingStart& a, const PendingStart& b) { return a.order < b.order; };
    std::sort(woken_.begin(), woken_.end(), byOrder);
    // Those at or before `after` stay woken for the next pass, which reaches their place first.
    const auto first = std::partition_point(woken_.begin(), woken_.end(),
                                            [after](const PendingStart& p) { return p.order <= after; });
    const auto count = static_cast<size_t>(woken_.end() - first);
    if (count == 0) {
        return;
    }
    // Merge from the back, in place: the list keeps its capacity, so a warm pass allocates nothing.
    size_t from = pendingStart_.size();
    pendingStart_.resize(from + count);
    size_t to = pendingStart_.size();
    auto w = woken_.end();
    while (w != first) {
        if (from > 0 && pendingStart_[from - 1].order > (w - 1)->order) {
            pendingStart_[--to] = pendingStart_[--from];
        } else {
            pendingStart_[--to] = *--w;
        }
    }
    woken_.erase(first, woken_.end());
}

void Scene::RunStarts() {
    if (!woken_.empty()) {
        // Orders begin at 1, so 0 brings in every woken component.
        MergeWoken(0);
    }
    // Indexed: a start may add components, which join this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].component;
        if (c == nullptr || !c->IsAlive() || c->started_) {
            pendingStart_[i].component = nullptr;
            continue;
        }
        // A component not yet awake, or disabled on an active object, stays in the list and is
        // looked at again next pass.
        if (!c->awoken_ || !c->IsActiveAndEnabled()) {
            if (c->awoken_ && c->owner_ != nullptr && !c->owner_->activeInHierarchy_) {
                c->startWaits_ = true;  // set aside until its object becomes active
                pendingStart_[i].component = nullptr;
            }
            continue;
        }
        c->started_ = true;
        pendingStart_[i].component = nullptr;
        const uint64_t order = pendingStart_[i].order;
        c->Start();
        if (!woken_.empty()) {
            // The start activated objects: those whose place is still ahead start in this pass.
            MergeWoken(order);
        }
    }
    std::erase_if(pendingStart_, [](const PendingStart& p) { return p.component == nullptr; });
}

void Scene::RunUpdates() {
    // The count is fixed up front, so components added by an Update wait for a later pass;
    // indexing stays valid if the list grows.
    const size_t n = updated_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updated_[i];
        if (c->started_ && c->IsActiveAndEnabled()) {
            c->Update();
        }
    }
}

void Scene::RunLateUpdates() {
    const size_t n = lateUpdated_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdated_[i];
        if (c->started_ && c->IsActiveAndEnabled()) {
            c->LateUpdate();
        }
    }
}

void Scene::UnloadSceneObjects() {
    for (auto& obj : objects_) {
        if (obj->IsAlive() && obj->transform().parent() == nullptr && !obj->persistent_) {
            Destroy(obj.get());
        }
    }
    // Templates are dropped only after the flush, so an OnDestroy can still find them.
    FlushDestroyed();
    templates_.clear();
}

// Unlike UnloadSceneObjects this ignores persistent_. Objects that an OnDestroy creates during the
// flush are released by the final clear.
void Scene::DestroyAll() {
    for (auto& obj : objects_) {
        if (obj->IsAlive() && obj->transform().parent() == nullptr) {
            Destroy(obj.get());
        }
    }
    FlushDestroyed();
    templates_.clear();
    objects_.clear();
}

// "UI/Panel/Title" finds root UI, then its child Panel, then Title. Each level takes the first
// match and never backtracks, so with two siblings named A only the first is searched for "A/B". A
// trailing slash asks for a child with an empty name.
GameObject* Scene::FindByPath(std::string_view path) const {
    const GameObject* current = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const GameObject* next = nullptr;
        if (current == nullptr) {
            next = FindRoot(part);
        } else {
            for (const Transform* child : current->transform().children()) {
                const GameObject& g = child->gameObject();
                if (g.name == part && g.IsAlive() && !g.destroyPending_) {
                    next = &g;
                    break;
                }
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<GameObject*>(current);
}

GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& obj : objects_) {
        if (obj->IsAlive() && !obj->destroyPending_ && obj->transform().parent() == nullptr &&
            obj->name == name) {
            return obj.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& obj : objects_) {
        if (obj->IsAlive() && !obj->destroyPending_ && obj->transform().parent() == nullptr) {
            roots.push_back(obj.get());
        }
    }
    return roots;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& obj : objects_) {
        // Objects marked by Destroy stop counting at once, before the flush releases them.
        n += obj->IsAlive() && !obj->destroyPending_ ? 1 : 0;
    }
    return n;
}

}  // namespace lr
