#include "platform/input/input.hpp"

#include "platform/core/context.hpp"

namespace lr {

Input::Input(Context& context) {
    // A press belongs to one frame only: clear it once every step of the frame has seen it.
    context.AddPhaseHook(FramePhase::AfterLate, [this] { EndFrame(); });
}

Input& Input::Of(Context& context) {
    return context.Statics<Input>();
}

void Input::SetPointer(bool held, bool pressed, const Vec2& position) {
    // A press always holds the pointer down for that frame.
    held_ = held || pressed;
    pressed_ = pressed;
    position_ = position;
    if (pressed) {
        downPosition_ = position;
    }
}

void Input::SetAxisOverride(const Vec2& axis) {
    hasOverride_ = true;
    override_ = axis;
}

}  // namespace lr
