#pragma once
// Recorded input frames: what the desktop game writes with --record and what
// `lootrun sim --human replay:FILE` feeds back. One JSON object per line:
//   {"frame": 12, "held": true, "pressed": false, "h": 0.5, "v": -1}
// frame: the frame number the input applies to (1 is the first frame after the boot);
// held / pressed: the primary pointer (pressed = went down in that frame);
// h, v: joystick axes in [-1, 1]. Frames missing from the file repeat nothing: the pointer is up.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lr::app {

struct InputFrame {
    uint64_t frame = 0;
    bool held = false;
    bool pressed = false;
    float h = 0.0f;
    float v = 0.0f;
    friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

// What a recording may take: a 90-second level at 60 frames a second is about 400 KB, so these
// hold many hours of play while a file that never ends (/dev/zero, a runaway pipe) is stopped.
inline constexpr size_t kMaxRecordingBytes = 64u * 1024u * 1024u;
inline constexpr size_t kMaxRecordingLineBytes = 4096;

// Reads a whole recording (a file or a pipe); false with one line naming the file on the first
// fault: "FILE:LINE: reason" for a bad line, "FILE: reason" for a folder, an empty recording, a
// recording past the limits above or one that never touches the screen (it could not start a
// level).
bool ReadInputRecording(const std::string& path, std::vector<InputFrame>& frames, std::string& error);

class InputRecorder {
public:
    bool Open(const std::string& path, std::string& error);
    void Write(const InputFrame& frame);
    // False with "FILE: cannot write the recording: reason" when any of it could not be written
    // (a full disk), so a recording cut short is never taken for a whole one.
    bool Close(std::string& error);

private:
    std::ofstream out_;
    std::string path_;
    int errno_ = 0;  // why writing stopped, when it did
};

}  // namespace lr::app
