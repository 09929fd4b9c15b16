#pragma once
// Authoring commands: the level editor's buttons. A command runs on one component of a loaded
// level (in edit mode: no creation steps run) and either succeeds, after which the tool saves the
// level, or fails with a message and the level file is left as it was.
//
// Registering a command (in the folder's register_components.cpp, next to registry.Add<T>()):
//
//     AuthoringRegistry& authoring = AuthoringRegistry::Global();
//     authoring.Add<CityPlanner>("UpdateCity", [](CityPlanner& planner, AuthoringContext& ctx) {
//         return planner.UpdateCity(ctx);  // false after ctx.Fail("...")
//     });
//     // `set` re-runs a command when one of these fields changes, as the editor does:
//     authoring.RerunOnChange<CityPlanner>("UpdateCity", {"columns", "rows", "blockRows", "blockCols"});
//
// A command that only logs (no failure) returns true; one that cannot do its job returns false with
// ctx.Fail(message), so nothing is saved. A command that rebuilds objects keeps what the author set
// on them where it can and reports the rest with ctx.Lose(what); references into what it rebuilt
// are re-pointed by path (KeptReferences), so commands need not track them.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.hpp"

namespace lr {

class Context;
class Scene;

// What a command may use while it runs.
class AuthoringContext {
public:
    explicit AuthoringContext(Context& context) : context_(context) {}

    Context& context() const { return context_; }
    Scene& scene() const;

    // Records why the command failed; returns false so a command can `return ctx.Fail("...")`.
    bool Fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    // Records something the command cannot keep (an authored value its regeneration drops). The
    // tool lists these and saves only when the author asks it to go ahead.
    void Lose(std::string what) { losses_.push_back(std::move(what)); }
    const std::vector<std::string>& losses() const { return losses_; }

private:
    Context& context_;
    std::string error_;
    std::vector<std::string> losses_;
};

using AuthoringFn = std::function<bool(Component&, AuthoringContext&)>;

struct AuthoringCommand {
    std::string componentType;
    std::string name;
    AuthoringFn run;
};

// Commands by component type name and command name. Commands are code, so the registry is
// process-wide, filled once at start-up like the component registry.
class AuthoringRegistry {
public:
    static AuthoringRegistry& Global();

    // Adds or replaces a command of a component type.
    void Add(std::string_view componentType, std::string_view command, AuthoringFn fn);
    template <typename T, typename Fn>
    void Add(std::string_view command, Fn fn) {
        static_assert(std::is_base_of_v<Component, T>);
        Add(T::kTypeName, command, [fn = std::move(fn)](Component& c, AuthoringContext& ctx) -> bool {
            return fn(static_cast<T&>(c), ctx);
        });
    }

    // Changing any of these fields through `set` re-runs the command afterwards.
    void RerunOnChange(std::string_view componentType, std::string_view command,
                       std::initializer_list<std::string_view> fields);
    template <typename T>
    void RerunOnChange(std::string_view command, std::initializer_list<std::string_view> fields) {
        RerunOnChange(T::kTypeName, command, fields);
    }

    // The command, or nullptr when that type has none of that name.
    const AuthoringCommand* Find(std::string_view componentType, std::string_view command) const;
    // Command names of a component type, sorted.
    std::vector<std::string> CommandsOf(std::string_view componentType) const;
    // Every "Type.Command", sorted (for help texts).
    std::vector<std::string> AllCommands() const;
    // Commands to re-run after `field` of that type changed, in registration order.
    std::vector<std::string> RerunsFor(std::string_view componentType, std::string_view field) const;

private:
    std::map<std::string, std::map<std::string, AuthoringCommand, std::less<>>, std::less<>> commands_;
    struct Rerun {
        std::string componentType;
        std::string field;
        std::string command;
    };
    std::vector<Rerun> reruns_;
};

}  // namespace lr
