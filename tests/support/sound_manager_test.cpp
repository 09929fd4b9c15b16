// The sound manager: one source per record, volume and pitch shaped through each record's curves,
// overlapping one-shots, the first-record fallback, and the calls that cannot play at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/sound_manager.hpp"

namespace lr {
namespace {

// Both curves are the identity on 0 to 1, so a test can work out a shaped value from the limits
// alone: a volume value of 0.5 gives 0.2 + (1.0 - 0.2) * 0.5 = 0.6. The pitch limits run the other
// way, 0 giving 1.2 and 1 giving 0.8.
SoundData Record(SoundEffect effect, std::string clip) {
    SoundData d;
    d.effect = effect;
    d.clip = std::move(clip);
    d.volumeCurve = Curve::Linear(0, 0, 1, 1);
    d.pitchCurve = Curve::Linear(0, 0, 1, 1);
    d.minVolume = 0.2f;
    d.maxVolume = 1.0f;
    d.defaultVolume = 0.7f;
    d.highestPitch = 1.2f;
    d.lowestPitch = 0.8f;
    d.sourceIdx = 99;  // whatever was authored, creation rewrites it
    return d;
}

// GoogleTest builds a new fixture for each test, so the manager slot, the log and the recorded
// plays start empty and the tests can check absolute counts.
class SoundManagerTest : public ::testing::Test {
protected:
    // A manager whose records are in place before its creation step, as a loaded scene has them.
    SoundManager* MakeManager(std::vector<SoundData> records) {
        Scene& scene = context.scene();
        scene.BeginLoad();
        auto* manager = scene.CreateObject("Sound Manager")->AddComponent<SoundManager>();
        // The records must be assigned before EndLoad, because creation makes one source per
        // record and writes the indexes back. If another manager already holds the slot, the
        // pointer returned here is only good until the next frame.
        manager->soundData = std::move(records);
        scene.EndLoad();
        return manager;
    }
    // This is a reference to a growing vector, so an entry taken from it must not be held across
    // another PlaySound.
    const std::vector<RecordedPlay>& plays() { return Audio::Of(context).recorder()->plays(); }
    // A missing manager, a missing record and a missing source all log this same line, so one
    // count covers every failed call.
    size_t missingLines() { return context.log().Count(SoundManager::kMissingClip); }

    Context context;
};

TEST_F(SoundManagerTest, CreationGivesEachRecordItsOwnSourceInOrder) {
    SoundManager* m = MakeManager({Record(SoundEffect::PickUp, "pick"), Record(SoundEffect::Throw, "throw"),
                                   Record(SoundEffect::TimeUp, "time")});
    EXPECT_EQ(SoundManager::instance(context), m);
    // This stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(m->sources.size(), m->soundData.size());
    for (size_t i = 0; i < m->soundData.size(); ++i) {
        // Record authored 99 here, so a match with the position proves that creation wrote the
        // index.
        EXPECT_EQ(m->soundData[i].sourceIdx, static_cast<int32_t>(i));
        ASSERT_TRUE(m->sources[i]);
        EXPECT_EQ(m->sources[i]->clip, m->soundData[i].clip);
        // The sources are components on the manager's own object, not on objects of their own.
        EXPECT_EQ(&m->sources[i]->gameObject(), &m->gameObject());
        EXPECT_EQ(SoundManager::GetSoundData(context, m->soundData[i].effect).sourceIdx,
                  static_cast<int32_t>(i));
    }
    EXPECT_NE(m->sources[0].Get(), m->sources[1].Get());
}

TEST_F(SoundManagerTest, VolumeAndPitchAreShapedThroughTheRecordsCurves) {
    SoundData steep = Record(SoundEffect::ItemGet, "coin");
    // The line is -1 + 4x: an input of 0.75 gives 2, which is limited to 1, and 0.1 gives -0.6,
    // which is limited to 0.
    steep.volumeCurve = Curve::Linear(0, -1, 1, 3);  // leaves [0, 1] on both sides
    steep.pitchCurve = Curve::Linear(0, -1, 1, 3);
    SoundManager* m = MakeManager({Record(SoundEffect::PickUp, "pick"), steep});
    // The two flags choose whether a value is used at all; the last two fields are the volume and
    // pitch expected at the source.
    struct Case {
        const char* what;
        SoundEffect effect;
        bool modVol;
        float volValue;
        bool modPitch;
        float pitchValue;
        float volume;
        float pitch;
    };
    const Case cases[] = {
        {"no shaping: default volume, pitch exactly 1", SoundEffect::PickUp, false, 1, false, 1, 0.7f, 1.0f},
        {"no shaping ignores the values", SoundEffect::ItemGet, false, 0.3f, false, 0.9f, 0.7f, 1.0f},
        {"half volume value blends min to max", SoundEffect::PickUp, true, 0.5f, false, 1, 0.6f, 1.0f},
        {"pitch value 0 is the highest pitch", SoundEffect::PickUp, false, 1, true, 0, 0.7f, 1.2f},
        {"pitch value 1 is the lowest pitch", SoundEffect::PickUp, false, 1, true, 1, 0.7f, 0.8f},
        {"curve above 1 is limited to the max", SoundEffect::ItemGet, true, 0.75f, true, 0.75f, 1.0f, 0.8f},
        {"curve below 0 is limited to the min", SoundEffect::ItemGet, true, 0.1f, true, 0.1f, 0.2f, 1.2f},
    };
    for (const Case& c : cases) {
        SoundManager::PlaySound(context, c.effect, {c.modVol, c.volValue, c.modPitch, c.pitchValue});
        // Calling back() on an empty list is undefined, so a play that never happened has to stop
        // the test here.
        ASSERT_FALSE(plays().empty()) << c.what;
        const RecordedPlay& p = plays().back();
        EXPECT_NEAR(p.volume, c.volume, 1e-6f) << c.what;
        EXPECT_NEAR(p.pitch, c.pitch, 1e-6f) << c.what;
        EXPECT_TRUE(p.oneShot) << c.what;
        const SoundData d = SoundManager::GetSoundData(context, c.effect);
        EXPECT_EQ(p.clip, d.clip) << c.what;
        // The record's sourceIdx is the link to its source. Both effects have a record, so the
        // index is not the -1 that a failed lookup returns, which the cast would turn into a huge
        // number.
        EXPECT_EQ(p.source, m->sources[static_cast<size_t>(d.sourceIdx)]->id()) << c.what;
    }
    // A lookup that fell back to the first record would have logged, so zero lines shows that both
    // effects found their own record.
    EXPECT_EQ(missingLines(), 0u);
}

TEST_F(SoundManagerTest, QuickPlaysOverlapAndTheSecondSetsTheSharedSource) {
    SoundManager* m = MakeManager({Record(SoundEffect::Throw, "throw")});
    // Shaped feeds one value to both volume and pitch, so 0 asks for the lowest volume with the
    // highest pitch and 1 asks for the opposite.
    SoundManager::PlaySound(context, SoundEffect::Throw, SoundOptions::Shaped(0.0f));
    SoundManager::PlaySound(context, SoundEffect::Throw, SoundOptions::Shaped(1.0f));
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].source, plays()[1].source);
    EXPECT_EQ(Audio::Of(context).recorder()->stops(), 0u) << "a one-shot never cuts the earlier one";
    // The source keeps the second call's settings, volume 1.0 and pitch 0.8, in place of the first
    // call's 0.2 and 1.2. Plays of one record share these fields, so the latest call decides them.
    EXPECT_FLOAT_EQ(m->sources[0]->volume, m->soundData[0].maxVolume);
    EXPECT_FLOAT_EQ(m->sources[0]->pitch, m->soundData[0].lowestPitch);
}

TEST_F(SoundManagerTest, EffectWithoutARecordLogsOncePerCallAndPlaysTheFirstRecord) {
    SoundData first = Record(SoundEffect::CashOut, "cash");
    // This differs from the 0.7 that Record sets, so the check on the first play can tell whose
    // default was used.
    first.defaultVolume = 0.35f;
    MakeManager({first, Record(SoundEffect::GuyGet, "guy")});
    SoundManager::PlaySound(context, SoundEffect::Cheer_3);
    EXPECT_EQ(missingLines(), 1u);
    // The fallback record is shaped like any other: 0.2 + 0.8 * 0.5 = 0.6.
    SoundManager::PlaySound(context, SoundEffect::Cheer_4, {.modVol = true, .volValue = 0.5f});
    EXPECT_EQ(missingLines(), 2u);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].clip, "cash");
    EXPECT_FLOAT_EQ(plays()[0].volume, first.defaultVolume);
    EXPECT_NEAR(plays()[1].volume, first.minVolume + (first.maxVolume - first.minVolume) * 0.5f, 1e-6f);
    // A bare lookup falls back and logs as well, which is why the count rises to three with only
    // two plays recorded.
    EXPECT_EQ(SoundManager::GetSoundData(context, SoundEffect::BubbleBreak).clip, "cash");
    EXPECT_EQ(missingLines(), 3u);
}

// The search goes in list order and stops at the first match. The PickUp record in front keeps
// this apart from the fallback, which would have played "pick".
TEST_F(SoundManagerTest, SeveralRecordsForOneEffectUseTheFirst) {
    MakeManager({Record(SoundEffect::PickUp, "pick"), Record(SoundEffect::Throw, "throw-a"),
                 Record(SoundEffect::Throw, "throw-b")});
    SoundManager::PlaySound(context, SoundEffect::Throw);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "throw-a");
}

// Each case breaks the chain at a later link: no manager, no record, then no source. The flags
// build on each other, since destroySource reads sources[0] and so needs withRecords, which in
// turn needs makeManager.
TEST_F(SoundManagerTest, CallsThatCannotPlayLogAndPlayNothing) {
    struct Case {
        const char* what;
        bool makeManager;
        bool withRecords;
        bool destroySource;
    };
    const Case cases[] = {
        {"before any manager exists", false, false, false},
        {"a manager without records", true, false, false},
        {"a record whose source is gone", true, true, true},
    };
    for (const Case& c : cases) {
        // A context per case is used instead of the fixture's, so that no manager, log line or
        // play carries over from the case before.
        Context local;
        Scene& scene = local.scene();
        if (c.makeManager) {
            scene.BeginLoad();
            auto* m = scene.CreateObject("Sound Manager")->AddComponent<SoundManager>();
            if (c.withRecords) {
                m->soundData = {Record(SoundEffect::TimeUp, "time")};
            }
            scene.EndLoad();
            if (c.destroySource) {
                scene.Destroy(m->sources[0].Get());
                // The frame lets the requested destruction take effect before the sound is played.
                local.RunFrame();
            }
        }
        SoundManager::PlaySound(local, SoundEffect::TimeUp, SoundOptions::Shaped(0.5f));
        EXPECT_TRUE(Audio::Of(local).recorder()->plays().empty()) << c.what;
        // One failed call logs exactly one line, wherever it fails. This has to be checked before
        // the GetSoundData call below, because a lookup can log the same line itself.
        EXPECT_EQ(local.log().Count(SoundManager::kMissingClip), 1u) << c.what;
        // An index of -1 marks the empty record returned when there is nothing to fall back to. In
        // the last case the record outlives its source and still holds index 0.
        EXPECT_EQ(SoundManager::GetSoundData(local, SoundEffect::TimeUp).sourceIdx, c.withRecords ? 0 : -1)
            << c.what;
    }
}

TEST_F(SoundManagerTest, ASecondManagerGoesAndAReloadedSceneClaimsTheSlotAgain) {
    SoundManager* first = MakeManager({Record(SoundEffect::PickUp, "first")});
    SoundManager* second = MakeManager({Record(SoundEffect::PickUp, "second")});
    // The raw pointer dangles once the duplicate is destroyed, so a Ref is taken now, while the
    // object still exists, and can be tested afterwards.
    const Ref<GameObject> secondObject = &second->gameObject();
    EXPECT_EQ(SoundManager::instance(context), first);
    // The duplicate never takes the slot, but its object is only removed during this frame.
    context.RunFrame();
    EXPECT_FALSE(secondObject) << "the duplicate's object is destroyed";
    SoundManager::PlaySound(context, SoundEffect::PickUp);
    EXPECT_EQ(plays().back().clip, "first");

    context.scene().DestroyImmediate(&first->gameObject());
    EXPECT_EQ(SoundManager::instance(context), nullptr) << "a destroyed manager counts as absent";
    // The slot still belonged to a destroyed manager, and that must not block a new one, or a
    // reloaded scene would stay silent.
    SoundManager* next = MakeManager({Record(SoundEffect::PickUp, "next")});
    EXPECT_EQ(SoundManager::instance(context), next);
}

TEST_F(SoundManagerTest, AuthoredRecordsAreCopiedWholeIntoAnInstance) {
    Scene& scene = context.scene();
    auto proto = scene.CreatePrototype("Sound Manager");
    // The five numeric settings all differ from each other, so a copy that swapped two of them
    // would show up as well as one that dropped a field.
    SoundData shaped = Record(SoundEffect::BubbleBreak, "pop");
    shaped.volumeCurve = Curve::Linear(0, 0.25f, 2, 0.75f);
    shaped.pitchCurve = Curve::Constant(0.4f);
    shaped.highestPitch = 1.5f;
    shaped.lowestPitch = 0.5f;
    shaped.defaultVolume = 0.45f;
    shaped.minVolume = 0.1f;
    shaped.maxVolume = 0.9f;
    proto->AddComponent<SoundManager>()->soundData = {Record(SoundEffect::PickUp, "pick"), shaped};
    // No load bracket is needed here, because the records come with the prototype and are in place
    // when the instance's creation step runs.
    const auto* m = scene.Instantiate(*proto)->GetComponent<SoundManager>();
    ASSERT_EQ(m->soundData.size(), 2u);
    const SoundData& d = m->soundData[1];
    EXPECT_EQ(d.effect, shaped.effect);
    EXPECT_EQ(d.clip, shaped.clip);
    EXPECT_EQ(d.volumeCurve, shaped.volumeCurve);
    EXPECT_EQ(d.pitchCurve, shaped.pitchCurve);
    EXPECT_EQ(d.highestPitch, shaped.highestPitch);
    EXPECT_EQ(d.lowestPitch, shaped.lowestPitch);
    EXPECT_EQ(d.defaultVolume, shaped.defaultVolume);
    EXPECT_EQ(d.minVolume, shaped.minVolume);
    EXPECT_EQ(d.maxVolume, shaped.maxVolume);
    EXPECT_EQ(d.sourceIdx, 1) << "rewritten at creation";
    ASSERT_EQ(m->sources.size(), 2u);
}

}  // namespace
}  // namespace lr
