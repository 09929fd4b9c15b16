// Particle effects: play, stop, stop by themselves after their duration unless they loop.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/particle_effect.hpp"

namespace lr {
namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    // Sets the fields after the effect is attached, which is early enough because no frame has run
    // yet. The scene's object owns the effect; the caller only borrows the pointer.
    ParticleEffect* MakeEffect(float duration, bool loop) {
        auto* fx = context.scene().CreateObject("Burst")->AddComponent<ParticleEffect>();
        fx->duration = duration;
        fx->loop = loop;
        return fx;
    }
    Context context;
};

TEST_F(ParticleEffectTest, NonLoopingEffectStopsOnceItsDurationHasPlayed) {
    const float dt = context.time().fixedStep;
    // The half step keeps the end clear of rounding: nine steps fall short of 9.5 and ten pass it.
    ParticleEffect* fx = MakeEffect(9.5f * dt, false);  // ends during the tenth step
    ASSERT_TRUE(fx->isPlaying()) << "plays on creation by default";
    for (int frame = 1; frame < 10; ++frame) {
        context.RunFrame();
        EXPECT_TRUE(fx->isPlaying()) << "stepped " << frame << " frames";
    }
    context.RunFrame();
    EXPECT_FALSE(fx->isPlaying()) << "stopped after its duration";
}

TEST_F(ParticleEffectTest, LoopingEffectKeepsPlayingUntilStopped) {
    ParticleEffect* fx = MakeEffect(0.1f, true);
    // At 1/60 s a frame this is one second, ten times the duration.
    context.RunFrames(60);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleEffectTest, PlayRestartsOnlyAStoppedEffect) {
    ParticleEffect* fx = MakeEffect(5.0f, false);
    context.RunFrames(6);
    const float played = fx->time();
    // Without some time played, the check that Play leaves the time alone would prove nothing.
    ASSERT_GT(played, 0.0f);
    // Compared relatively, because the start on creation may already have been counted.
    const uint32_t starts = fx->playCount();
    fx->Play();
    EXPECT_EQ(fx->time(), played) << "already playing: it carries on";
    EXPECT_EQ(fx->playCount(), starts);
    fx->Stop();
    fx->Play();
    EXPECT_EQ(fx->time(), 0.0f);
    EXPECT_EQ(fx->playCount(), starts + 1);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ParticleEffectTest, NoPlayOnAwakeWaitsForPlay) {
    GameObject* obj = context.scene().CreateObject("Sparkle");
    auto fx = std::make_unique<ParticleEffect>();
    // Has to be set before the effect is attached, since attaching is what would start it. Hence
    // the overload that takes a ready-made component.
    fx->playOnAwake = false;
    auto* raw = static_cast<ParticleEffect*>(obj->AddComponent(std::move(fx)));
    EXPECT_FALSE(raw->isPlaying());
    EXPECT_EQ(raw->playCount(), 0u);
}

}  // namespace
}  // namespace lr
