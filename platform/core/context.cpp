/*
 * Advances time, then runs phase hooks, scene steps, tweens and routines in one fixed order, with
 * the flush of destroyed objects and a requested scene change last. Hooks, routines and a pending
 * scene index are stored when asked for and taken up at their place in the frame. The hook and
 * routine loops go by index because running code may add to the lists.
 */
#include "platform/core/context.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lr {

namespace {
// Live contexts in creation order; the last is current. A list rather than a link to the previous
// one, so a context destroyed out of order never leaves the current pointer on a dead context.
std::vector<Context*>& LiveContexts() {
    static std::vector<Context*> live;
    return live;
}
}  // namespace

// Slots are numbered across the whole process, so a type has the same index in every context, and
// statics_ can hold empty entries.
size_t Context::NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Context::Context() : scene_(*this) {
    LiveContexts().push_back(this);
}

Context::~Context() {
    // Objects go first, while routines, hooks and statics still exist and this context is still
    // listed as live.
    scene_.DestroyAll();
    routines_.clear();
    hooks_.clear();
    // Statics go in reverse order of creation.
    while (!statics_.empty()) {
        statics_.pop_back();
    }
    std::erase(LiveContexts(), this);
}

Context& Context::Current() {
    Context* current = CurrentOrNull();
    if (current == nullptr) {
        std::fputs("lootrun: no application context\n", stderr);
        std::abort();
    }
    return *current;
}

Context* Context::CurrentOrNull() {
    const std::vector<Context*>& live = LiveContexts();
    return live.empty() ? nullptr : live.back();
}

void Context::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    hooks_.emplace_back(phase, std::move(hook));
}

void Context::RunPhase(FramePhase phase) {
    // The size is read again each turn, so a hook that a running hook adds for the same phase
    // still runs in this pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].first == phase) {
            hooks_[i].second();
        }
    }
}

void Context::StartRoutine(const Object& owner, Routine routine) {
    if (routine.Done()) {
        return;
    }
    routines_.push_back({owner.LifeToken(), std::move(routine)});
}

void Context::RunRoutines() {
    // Routines started during a poll lie beyond this count and wait for the next run.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = routines_[i];
        if (!r.owner.alive()) {
            continue;
        }
        // Poll may start new routines; take the routine out while it runs.
        Routine running = std::move(r.routine);
        running.Poll(time_.realtime, time_.frameCount);
        // Indexed afresh, since a routine started by the poll may have made the vector reallocate
        // and left r dangling.
        routines_[i].routine = std::move(running);
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner.alive() || r.routine.Done(); });
}

void Context::LoadScene(size_t index) {
    pendingScene_ = static_cast<int>(index);
}

bool Context::LoadSceneNow(size_t index) {
    lastLoadError_.clear();
    if (!sceneSource_ || index >= sceneSource_->SceneCount()) {
        lastLoadError_ = "no scene at position " + std::to_string(index) + " of the build's scene list";
        log_.Error(lastLoadError_);
        return false;
    }
    // Reached only with a valid index, so a bad one leaves the present scene standing.
    scene_.UnloadSceneObjects();
    if (!sceneSource_->LoadScene(*this, index, lastLoadError_)) {
        log_.Error(lastLoadError_);
        return false;
    }
    currentScene_ = static_cast<int>(index);
    ++scenesLoaded_;
    return true;
}

void Context::RunFrame() {
    time_.Advance();
    tweens_.BeginFrame();
    RunPhase(FramePhase::Physics);
    RunPhase(FramePhase::Navigation);
    scene_.RunStarts();
    scene_.RunUpdates();
    tweens_.Update(time_.deltaTime);
    RunRoutines();
    scene_.RunLateUpdates();
    RunPhase(FramePhase::AfterLate);
    scene_.FlushDestroyed();
    if (pendingScene_ >= 0) {
        const auto index = static_cast<size_t>(pendingScene_);
        // Cleared before loading, so a request made while the scene loads is kept for the end of
        // the next frame.
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
}

}  // namespace lr
