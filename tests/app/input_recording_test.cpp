// Recordings fed to `sim --human replay:FILE`: a good one reads back its frames; anything else is
// refused with one line naming the file and what is wrong, without reading more than a replay may
// take.
#include "app/input_recording.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lr::app {
namespace {

namespace fs = std::filesystem;

// Writes input recordings to a temporary folder and reads them back. One test sends frames through
// the recorder and the reader and expects the same frames; the others hand the reader or the
// recorder something it must refuse and compare the whole message. Because messages are matched
// exactly, a change of wording in the program has to be repeated here.
class InputRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by process id alone, so tests of one process use the same path one after another,
        // each removing it when done.
        dir_ = fs::temp_directory_path() / ("lootrun-recording-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the path so that a file can be created right inside a table of cases.
    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir_;
};

TEST_F(InputRecordingTest, AGoodRecordingReadsBackItsFrames) {
    InputRecorder recorder;
    std::string error;
    const std::string path = (dir_ / "good.rec").string();
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    // The frame numbers rise and the first frame touches the screen, both of which the reader
    // demands; the gap from 2 to 90 is allowed. The axes include the limit -1 and values such as
    // 0.1 that have no exact binary form, so the text must carry enough digits to restore the same
    // float.
    const InputFrame written[] = {
        {1, true, true, 0.25f, -1.0f}, {2, true, false, 0.1f, 0.3f}, {90, false, false, 0, 0}};
    for (const InputFrame& f : written) {
        recorder.Write(f);
    }
    ASSERT_TRUE(recorder.Close(error)) << error;
    std::vector<InputFrame> frames;
    ASSERT_TRUE(ReadInputRecording(path, frames, error)) << error;
    EXPECT_EQ(frames, std::vector<InputFrame>(std::begin(written), std::end(written)));
    // Blank lines and Windows line ends are fine.
    ASSERT_TRUE(
        ReadInputRecording(Write("crlf.rec", "\r\n{\"frame\": 3, \"held\": true}\r\n\n"), frames, error))
        << error;
    // A size of 1 also shows that the reader replaced the three frames left in the vector by the
    // read before.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].frame, 3u);
}

// A recording cut short by a full disk is a fault when it is closed, not a shorter recording.
TEST_F(InputRecordingTest, ARecordingThatCannotBeWrittenIsAFault) {
    InputRecorder recorder;
    std::string error;
    // On Linux this device opens normally and fails writes with "No space left on device", so the
    // fault can only come up after Open has succeeded.
    ASSERT_TRUE(recorder.Open("/dev/full", error)) << error;
    recorder.Write({1, true, true, 0.0f, 0.0f});
    EXPECT_FALSE(recorder.Close(error));
    EXPECT_EQ(error, "/dev/full: cannot write the recording: No space left on device");
    // Here the folder does not exist, so the fault is reported by Open already.
    EXPECT_FALSE(recorder.Open((dir_ / "no-folder" / "x.rec").string(), error));
    EXPECT_EQ(error, (dir_ / "no-folder" / "x.rec").string() +
                         ": cannot write the recording: No such file or directory");
}

TEST_F(InputRecordingTest, ABadRecordingIsNamedWithWhatIsWrong) {
    fs::create_directories(dir_ / "folder.rec");
    // Apart from its length the line is valid JSON with a touch in it, so the 4096-byte limit is
    // the only reason to refuse it.
    const std::string longLine =
        "{\"frame\": 1, \"pressed\": true, \"pad\": \"" + std::string(5000, 'x') + "\"}\n";
    struct Case {
        const char* what;
        std::string path;
        std::string message;
    };
    // "/dev/zero" has no line end, so only the length limit stops the read. A repeated frame 5 is
    // refused like a lower one, because numbers must rise. The recording without a touch has no
    // faulty line, so its message names the file alone. The byte 0xff in a file name is shown as
    // the text \xff.
    const Case cases[] = {
        {"a folder", (dir_ / "folder.rec").string(),
         (dir_ / "folder.rec").string() + ": is a folder, not a recording"},
        {"no file", (dir_ / "gone.rec").string(),
         (dir_ / "gone.rec").string() + ": cannot open the recording: No such file or directory"},
        {"an empty file", Write("empty.rec", ""),
         (dir_ / "empty.rec").string() + ": the recording holds no input frames"},
        {"only blank lines", Write("blank.rec", "\n\n\r\n"),
         (dir_ / "blank.rec").string() + ": the recording holds no input frames"},
        {"/dev/null", "/dev/null", "/dev/null: the recording holds no input frames"},
        {"/dev/zero, which never ends", "/dev/zero",
         "/dev/zero:1: the line is longer than 4096 bytes: not an input frame"},
        {"a line too long", Write("long.rec", longLine),
         (dir_ / "long.rec").string() + ":1: the line is longer than 4096 bytes: not an input frame"},
        {"no touch", Write("idle.rec", "{\"frame\": 1}\n{\"frame\": 2, \"h\": 0.5}\n"),
         (dir_ / "idle.rec").string() +
             ": no frame of the recording touches the screen, so the level would never start"},
        {"not JSON", Write("text.rec", "{\"frame\": 1, \"pressed\": true}\nhello\n"),
         (dir_ / "text.rec").string() + ":2: column 1: not an input frame: expected a value, found 'hello' "
                                        "(a value is a string, a number, "
                                        "true, false, null, an array or an object)"},
        {"frames going back", Write("back.rec", "{\"frame\": 5, \"pressed\": true}\n{\"frame\": 5}\n"),
         (dir_ / "back.rec").string() + ":2: frames must increase"},
        {"an axis out of range", Write("axis.rec", "{\"frame\": 1, \"pressed\": true, \"h\": 2}\n"),
         (dir_ / "axis.rec").string() + ":1: axes must lie in [-1, 1]"},
        {"invalid UTF-8 in the name", Write("bad\xff.rec", ""),
         (dir_ / "bad\\xff.rec").string() + ": the recording holds no input frames"},
    };
    for (const Case& c : cases) {
        std::vector<InputFrame> frames;
        std::string error;
        EXPECT_FALSE(ReadInputRecording(c.path, frames, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

}  // namespace
}  // namespace lr::app
