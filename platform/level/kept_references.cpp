/*
 * Walks every reference field of the scene's live components twice, once before a command and once
 * after, and pairs the two walks by owner component and field path. A visitor builds that path as
 * it descends through lists and records, and hands it to a callback together with the reference
 * slot. The constructor's callback stores what each slot points at; the one in Restore() looks up
 * the stored entries whose target has died and assigns the object now found at the old path. Both
 * walks must therefore spell a field's path the same way, or an entry finds no match.
 */
#include "platform/level/kept_references.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/level/level_path_index.hpp"

namespace lr {

namespace {

// Visits every reference field of a component with its field path ("list[3].record.ref").
class ReferenceWalker final : public FieldVisitor {
public:
    using Fn = std::function<void(const std::string& field, RefSlot& slot)>;
    explicit ReferenceWalker(Fn fn) : fn_(std::move(fn)) {}

    void Field(const char*, bool&) override {}
    void Field(const char*, int32_t&, const FieldRules&) override {}
    void Field(const char*, float&, const FieldRules&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, Curve&) override {}
    void Field(const char*, ColorGradient&) override {}
    void Field(const char*, LayerBits&) override {}
    void Field(const char*, TemplateRef&) override {}
    void Enumeration(const char*, int&, std::span<const std::string_view>) override {}

    // The callback sees the full path only during the call; cutting it back afterwards lets the
    // next sibling field start from the same prefix.
    void Reference(const char* name, RefSlot& slot) override {
        const size_t length = Step(name);
        fn_(path_, slot);
        path_.resize(length);
    }
    // Step() runs before the push, because it must read the counter of the enclosing list, not the
    // new one. A list inside a list so becomes "a[0][0]".
    bool BeginList(const char* name, size_t&) override {
        lengths_.push_back(Step(name));
        indices_.push_back(0);
        return true;
    }
    void EndList() override {
        path_.resize(lengths_.back());
        lengths_.pop_back();
        indices_.pop_back();
    }
    // The marker keeps nameless steps directly inside a record from being numbered as entries of
    // the list around it.
    bool BeginRecord(const char* name) override {
        lengths_.push_back(Step(name));
        indices_.push_back(kNotAList);
        return true;
    }
    void EndRecord() override {
        path_.resize(lengths_.back());
        lengths_.pop_back();
        indices_.pop_back();
    }
    bool Writes() const override { return false; }

private:
    static constexpr size_t kNotAList = static_cast<size_t>(-1);

    // Appends the step to the path (a named field, or the next entry of the list being visited);
    // returns the length to go back to.
    size_t Step(const char* name) {
        // With path "pitAnchors" and counter 2, a null name gives "pitAnchors[2]" and leaves the
        // counter at 3; the name "ref" then gives "pitAnchors[2].ref". A null name outside a list
        // adds nothing.
        const size_t length = path_.size();
        if (name != nullptr) {
            path_ += path_.empty() ? "" : ".";
            path_ += name;
        } else if (!indices_.empty() && indices_.back() != kNotAList) {
            path_ += "[" + std::to_string(indices_.back()++) + "]";
        }
        return length;
    }

    Fn fn_;
    std::string path_;
    std::vector<size_t> lengths_;
    std::vector<size_t> indices_;
};

template <typename Fn>
void ForEachReference(Scene& scene, Fn&& fn) {
    scene.ForEachObject([&fn](GameObject& obj) {
        for (const auto& c : obj.components()) {
            if (!c->IsAlive()) {
                continue;
            }
            Component* owner = c.get();
            // A new walker for each component, so paths start empty and are relative to their
            // component.
            ReferenceWalker walker(
                [&fn, owner](const std::string& field, RefSlot& slot) { fn(*owner, field, slot); });
            owner->VisitFields(walker);
        }
    });
}

}  // namespace

KeptReferences::KeptReferences(Scene& scene) : scene_(scene) {
    ForEachReference(scene_, [this](Component& owner, const std::string& field, RefSlot& slot) {
        // Empty references are not noted. The target's path is taken now, since a destroyed object
        // can no longer supply it.
        if (GameObject* target = slot.getObject(slot.ref)) {
            kept_.push_back({&owner, field, target->Path(), target});
        }
    });
}

std::vector<std::string> KeptReferences::Restore() {
    std::vector<std::string> lost;
    // Only references whose target the command destroyed, held by components it left alive.
    std::vector<const Kept*> broken;
    for (const Kept& k : kept_) {
        if (k.owner && !k.target) {
            broken.push_back(&k);
        }
    }
    if (broken.empty()) {
        return lost;
    }
    // Built after the command, so it maps paths to the objects that exist now.
    LevelPathIndex paths;
    for (GameObject* root : scene_.Roots()) {
        paths.AddTree(*root, root->name);
    }
    ForEachReference(scene_, [&](Component& owner, const std::string& field, RefSlot& slot) {
        // Entries already handled are null, hence the check before reading through the pointer.
        const auto it = std::find_if(broken.begin(), broken.end(), [&](const Kept* k) {
            return k != nullptr && k->owner.Get() == &owner && k->field == field;
        });
        if (it == broken.end()) {
            return;
        }
        // Refers to the element in kept_, so it stays valid when the entry in `broken` is cleared.
        const Kept& k = **it;
        *it = nullptr;
        if (slot.getObject(slot.ref) != nullptr) {
            return;  // the command set it again itself
        }
        const std::string where = "\"" + owner.gameObject().Path() + "\": " + owner.TypeName() + "." + field;
        GameObject* now = paths.Find(k.targetPath);
        if (now == nullptr) {
            lost.push_back(where + " pointed at \"" + k.targetPath + "\", which is gone");
        } else if (!slot.assign(slot.ref, now)) {
            lost.push_back(where + " pointed at \"" + k.targetPath + "\", whose new object has no " +
                           slot.typeName);
        }
    });
    return lost;
}

}  // namespace lr
