/*
 * Reads and writes input recordings as text, one JSON object per line. Reading takes the file in
 * blocks, cuts it into lines within the size limits and hands each line to ParseFrameLine, which
 * also compares it with the frame number before it; the first fault ends the read. Writing goes
 * through Open, Write and Close in that order: a failed write is only remembered, and Close
 * reports it.
 */
#include "app/input_recording.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/level/json_syntax.hpp"
#include "platform/level/level_json.hpp"

namespace lr::app {

namespace {

// One line of a recording as a frame; false with the reason.
bool ParseFrameLine(std::string_view line, const std::string& where, uint64_t lastFrame, bool first,
                    InputFrame& f, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = fmt::format("{}: {}", where, why);
        return false;
    };
    // A frame is one flat object: anything nested deeper is refused before it is built.
    JsonSyntaxFault fault;
    if (!CheckJsonSyntax(line, 1, fault)) {
        return fail(fmt::format("column {}: not an input frame: {}", fault.column, fault.what));
    }
    // With exceptions turned off, a failed parse gives a discarded value instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return fail("not an input frame (a JSON object per line)");
    }
    // Negative and fractional numbers fail this test, so the conversion below cannot wrap or
    // round.
    if (!j.contains("frame") || !j["frame"].is_number_unsigned()) {
        return fail("\"frame\" must be a whole number");
    }
    f.frame = j["frame"].get<uint64_t>();
    // The first frame may carry any number, 0 included; after it a repeat or a step back is
    // refused. ReplayDriver relies on this order, as it only moves forward through the list.
    if (f.frame <= lastFrame && !first) {
        return fail("frames must increase");
    }
    // value() below throws when a key holds another type, so types are checked first; a missing
    // key is fine and takes its default.
    for (const char* key : {"held", "pressed"}) {
        if (j.contains(key) && !j[key].is_boolean()) {
            return fail(fmt::format("\"{}\" must be true or false", key));
        }
    }
    for (const char* key : {"h", "v"}) {
        if (j.contains(key) && !j[key].is_number()) {
            return fail(fmt::format("\"{}\" must be a number", key));
        }
    }
    f.held = j.value("held", false);
    f.pressed = j.value("pressed", false);
    f.h = j.value("h", 0.0f);
    f.v = j.value("v", 0.0f);
    // Written as a negated range test so that a NaN would be refused too, since comparisons with
    // it are false.
    if (!(f.h >= -1.0f && f.h <= 1.0f && f.v >= -1.0f && f.v <= 1.0f)) {
        return fail("axes must lie in [-1, 1]");
    }
    return true;
}

}  // namespace

bool ReadInputRecording(const std::string& path, std::vector<InputFrame>& frames, std::string& error) {
    // After a failure the frames read before the fault are still in the list, so callers must go
    // by the return value.
    frames.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = OneLineMessage(path + ": is a folder, not a recording");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = OneLineMessage(fmt::format("{}: cannot open the recording: {}", path, std::strerror(errno)));
        return false;
    }
    // Read in blocks and split the lines ourselves, so neither a line without an end nor a file
    // without an end can take more than the limits.
    std::string line;
    size_t lineNo = 1;
    size_t total = 0;
    bool touches = false;
    char block[64 * 1024];
    bool more = true;
    while (more) {
        in.read(block, sizeof(block));
        const auto got = static_cast<size_t>(in.gcount());
        // A short block means the end of the input or a read error; the bad() test after the loop
        // tells them apart. A file of exactly one block takes a second read that gets 0 bytes.
        more = got == sizeof(block) && in.good();
        total += got;
        if (total > kMaxRecordingBytes) {
            error = OneLineMessage(fmt::format(
                "{}: the recording is larger than the {} bytes a replay may read", path, kMaxRecordingBytes));
            return false;
        }
        // i runs one past the block. On the last block that extra step closes a final line that
        // has no newline; on earlier blocks it breaks off, and line carries the unfinished text
        // into the next block.
        for (size_t i = 0; i <= got; ++i) {
            const bool endOfFile = i == got && !more;
            if (i == got && !endOfFile) {
                break;
            }
            if (!endOfFile && block[i] != '\n') {
                line += block[i];
                if (line.size() > kMaxRecordingLineBytes) {
                    error = OneLineMessage(
                        fmt::format("{}:{}: the line is longer than {} bytes: not an input frame", path,
                                    lineNo, kMaxRecordingLineBytes));
                    return false;
                }
                continue;
            }
            // Blank lines, also those holding only a carriage return, are skipped but still
            // counted, so messages name the right line.
            if (!line.empty() && line != "\r") {
                InputFrame f;
                const uint64_t last = frames.empty() ? 0 : frames.back().frame;
                if (!ParseFrameLine(line, fmt::format("{}:{}", path, lineNo), last, frames.empty(), f,
                                    error)) {
                    error = OneLineMessage(error);
                    return false;
                }
                touches = touches || f.held || f.pressed;
                frames.push_back(f);
            }
            line.clear();
            ++lineNo;
        }
    }
    if (in.bad()) {
        error = OneLineMessage(fmt::format("{}: cannot read the recording: {}", path, std::strerror(errno)));
        return false;
    }
    if (frames.empty()) {
        error = OneLineMessage(path + ": the recording holds no input frames");
        return false;
    }
    if (!touches) {
        error = OneLineMessage(
            path + ": no frame of the recording touches the screen, so the level would never start");
        return false;
    }
    return true;
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    path_ = path;
    errno_ = 0;
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = OneLineMessage(fmt::format("{}: cannot write the recording: {}", path, std::strerror(errno)));
        return false;
    }
    return true;
}

void InputRecorder::Write(const InputFrame& f) {
    // Shortest round-trip text, so the replay reads back the very same floats.
    if (!out_) {
        return;
    }
    out_ << fmt::format("{{\"frame\":{},\"held\":{},\"pressed\":{},\"h\":{},\"v\":{}}}\n", f.frame, f.held,
                        f.pressed, f.h, f.v);
    // Once a write fails the stream stays failed and later calls return early, so the reason kept
    // here is that of the first failure.
    errno_ = out_ ? 0 : errno;
}

bool InputRecorder::Close(std::string& error) {
    // Buffered text may meet a full disk only now, and errno has to be read before close() can
    // change it.
    out_.flush();
    if (!out_ && errno_ == 0) {
        errno_ = errno;
    }
    out_.close();
    // The fail state is sticky, so this one test covers earlier writes, the flush and the close;
    // EIO is reported when no reason was caught.
    if (out_.fail()) {
        error = OneLineMessage(fmt::format("{}: cannot write the recording: {}", path_,
                                           std::strerror(errno_ != 0 ? errno_ : EIO)));
        return false;
    }
    return true;
}

}  // namespace lr::app
