/*
 * Plays the banner as a chain hung on the game-end event: rise, stall, fall, then the ending
 * sequence. Each step is started by the completion of the one before, so InitEndingSequence is
 * called from here only after the banner has shrunk away. Both animations go through Pose.
 */
#include "ui/time_up_text.hpp"

#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "ui/ending_sequence.hpp"

namespace lr {

void TimeUpText::VisitFields(FieldVisitor& v) {
    Visit(v, "startRotation", startRotation);
    Visit(v, "endRotation", endRotation);
    Visit(v, "popInTime", popInTime, FieldRules{.min = 0.0});
    Visit(v, "stallTime", stallTime, FieldRules{.min = 0.0});
    Visit(v, "end", end);
}

void TimeUpText::Start() {
    LootrunManager::gameEnd(context()).Subscribe(*this, [this] { PopIn(); });
    // The banner is hidden by zero scale; its object is not deactivated.
    transform().SetLocalScale({0.0f, 0.0f, 0.0f});
}

void TimeUpText::Pose(const Vec3& from, const Vec3& to, float c, float scale) {
    // Blends the Euler angles component by component: c = 0 gives from, c = 1 gives to.
    transform().SetLocalRotation(Quat::Euler(from + (to - from) * c));
    transform().SetLocalScale({scale, scale, scale});
}

void TimeUpText::PopIn() {
    SoundManager::PlaySound(context(), SoundEffect::TimeUp);
    const auto rise = [](TimeUpText& me, float t) {
        const float c = Clamp01(t);
        me.Pose(me.startRotation, me.endRotation, c, c);
    };
    const auto stall = [](TimeUpText& me) { AfterWhileAlive(me, me.stallTime, &TimeUpText::PopOut); };
    RunPhase(*this, popInTime, rise, stall);
}

void TimeUpText::PopOut() {
    const auto fall = [](TimeUpText& me, float t) {
        const float c = Clamp01(t);
        // The rotation runs from end to start while the scale falls: at t = 0.25 the twist is a
        // quarter undone and the scale is 0.75.
        me.Pose(me.endRotation, me.startRotation, c, 1.0f - c);
    };
    const auto ending = [](TimeUpText& me) {
        if (EndingSequence* e = me.end.Get()) {
            e->InitEndingSequence();
        }
    };
    RunPhase(*this, popInTime, fall, ending);
}

}  // namespace lr
