#include "ui/time_up_text.hpp"

#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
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
    transform().SetLocalScale({0.0f, 0.0f, 0.0f});
}

void TimeUpText::Pose(const Vec3& from, const Vec3& to, float c, float scale) {
    transform().SetLocalRotation(Quat::Euler(from + (to - from) * c));
    transform().SetLocalScale({scale, scale, scale});
}

void TimeUpText::PopIn() {
    SoundManager::PlaySound(context(), SoundEffect::TimeUp);
    // Callbacks check that the banner still lives: value tweens outlive a scene reload.
    auto& tween = context().tweens().Value(0.0f, 1.0f, popInTime);
    tween.setOnUpdate([self = Ref<TimeUpText>(this)](float t) {
        if (auto* me = self.Get()) {
            const float c = Clamp01(t);
            me->Pose(me->startRotation, me->endRotation, c, c);
        }
    });
    tween.setOnComplete([self = Ref<TimeUpText>(this)] {
        if (auto* me = self.Get()) {
            After(*me, me->stallTime, [banner = self] {
                if (TimeUpText* b = banner.Get()) {
                    b->PopOut();
                }
            });
        }
    });
}

void TimeUpText::PopOut() {
    auto& tween = context().tweens().Value(0.0f, 1.0f, popInTime);
    tween.setOnUpdate([self = Ref<TimeUpText>(this)](float t) {
        if (auto* me = self.Get()) {
            const float c = Clamp01(t);
            me->Pose(me->endRotation, me->startRotation, c, 1.0f - c);
        }
    });
    tween.setOnComplete([self = Ref<TimeUpText>(this)] {
        TimeUpText* me = self.Get();
        if (me == nullptr) {
            return;
        }
        if (EndingSequence* ending = me->end.Get()) {
            ending->InitEndingSequence();
        }
    });
}

}  // namespace lr
