// Audio sources over the recording backend: every play is recorded with its clip, volume, pitch
// and frame; one-shots overlap and scale the source's volume; backends can be swapped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// A source made by MakeSource sends its plays through the context's Audio service to the installed
// backend. Without any setup that backend is a recorder, and the tests read its list through
// plays() to check what was sent. The last test swaps the backend and then restores the recorder.
class AudioTest : public ::testing::Test {
protected:
    AudioSource* MakeSource(const char* clip) {
        auto* s = context.scene().CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    // Dereferences recorder(), which is null while another backend is installed, so call this only
    // when the recorder is in place.
    const std::vector<RecordedPlay>& plays() { return Audio::Of(context).recorder()->plays(); }
    Context context;
};

TEST_F(AudioTest, RecordsEveryPlayWithItsSettingsAndFrame) {
    AudioSource* src = MakeSource("pickup");
    src->volume = 0.4f;
    src->pitch = 1.25f;
    context.RunFrames(3);
    src->PlayOneShot("pickup");
    src->PlayOneShot("pickup");  // overlaps: both are recorded as separate plays
    context.RunFrame();
    // Changed after the one-shots: the first record must still show 1.25, so a record holds the
    // values of its own moment.
    src->pitch = 0.5f;
    src->Play();
    ASSERT_EQ(plays().size(), 3u);
    const RecordedPlay& first = plays()[0];
    EXPECT_EQ(first.clip, "pickup");
    EXPECT_FLOAT_EQ(first.volume, 0.4f);
    EXPECT_FLOAT_EQ(first.pitch, 1.25f);
    EXPECT_TRUE(first.oneShot);
    EXPECT_EQ(first.frame, 3u);
    EXPECT_EQ(first.source, src->id());
    EXPECT_EQ(plays()[1].frame, 3u);
    EXPECT_FALSE(plays()[2].oneShot);
    EXPECT_FLOAT_EQ(plays()[2].pitch, 0.5f);
    EXPECT_EQ(plays()[2].frame, 4u);
}

TEST_F(AudioTest, OneShotVolumeIsTheSourceVolumeTimesTheScaleWithinZeroAndOne) {
    struct Case {
        float volume;
        float scale;
        float expected;
    };
    // The last two products leave the range and are clamped: 0.8 x 2 = 1.6 becomes 1, and 0.5 x -1
    // = -0.5 becomes 0.
    const Case cases[] = {{0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.8f, 2.0f, 1.0f}, {0.5f, -1.0f, 0.0f}};
    AudioSource* src = MakeSource("cheer");
    for (const Case& c : cases) {
        src->volume = c.volume;
        src->PlayOneShot("cheer", c.scale);
        EXPECT_FLOAT_EQ(plays().back().volume, c.expected) << c.volume << " x " << c.scale;
    }
}

TEST_F(AudioTest, KeepsTheLatestPlaysOnceTheRecordIsFull) {
    AudioSource* src = MakeSource("pickup");
    const size_t total = NullAudioBackend::kMaxRecorded + 3;
    for (size_t i = 0; i < total; ++i) {
        // The volume serves as a tag: play i carries i / total, so the checks below can tell which
        // plays survived.
        src->volume = static_cast<float>(i) / static_cast<float>(total);
        src->Play();
    }
    // A full record loses its older half at once, not one entry per play. Of kMaxRecorded + 3
    // plays the first kMaxRecorded / 2 are gone, so play number kMaxRecorded / 2 is now at the
    // front.
    ASSERT_EQ(plays().size(), NullAudioBackend::kMaxRecorded / 2 + 3);
    EXPECT_FLOAT_EQ(plays().back().volume, static_cast<float>(total - 1) / static_cast<float>(total));
    EXPECT_FLOAT_EQ(plays().front().volume,
                    static_cast<float>(NullAudioBackend::kMaxRecorded / 2) / static_cast<float>(total));
    // The storage has not grown past the limit, even though more plays than that came in.
    EXPECT_EQ(plays().capacity(), NullAudioBackend::kMaxRecorded);
}

TEST_F(AudioTest, NothingToPlayWithoutAClip) {
    // Both ways of having no clip are covered: an empty clip on the source for Play, and an empty
    // name passed to PlayOneShot.
    AudioSource* src = MakeSource("");
    src->Play();
    src->PlayOneShot("");
    EXPECT_TRUE(plays().empty());
}

TEST_F(AudioTest, SourcesHaveDistinctIdsAndStopReachesTheBackend) {
    AudioSource* a = MakeSource("a");
    AudioSource* b = MakeSource("b");
    EXPECT_NE(a->id(), b->id());
    a->Stop();
    EXPECT_EQ(Audio::Of(context).recorder()->stops(), 1u);
}

TEST_F(AudioTest, AnInstalledBackendReceivesThePlaysAndNullRestoresTheRecorder) {
    struct Counting final : AudioBackend {
        explicit Counting(int& n) : count(n) {}
        void Play(const AudioPlay& /*play*/) override { ++count; }
        void Stop(uint64_t /*source*/) override {}
        // Refers to the test's own variable, because the backend is given away by unique_ptr and
        // the test keeps no pointer to it.
        int& count;
    };
    int count = 0;
    Audio::Of(context).SetBackend(std::make_unique<Counting>(count));
    EXPECT_EQ(Audio::Of(context).recorder(), nullptr);
    AudioSource* src = MakeSource("throw");
    src->PlayOneShot("throw");
    EXPECT_EQ(count, 1);
    Audio::Of(context).SetBackend(nullptr);
    ASSERT_NE(Audio::Of(context).recorder(), nullptr);
    src->PlayOneShot("throw");
    // One play, not two: the one sent to the counting backend never reaches the recorder.
    EXPECT_EQ(plays().size(), 1u);
}

}  // namespace
}  // namespace lr
