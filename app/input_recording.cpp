#include "app/input_recording.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace lr::app {

bool ReadInputRecording(const std::string& path, std::vector<InputFrame>& frames, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the recording";
        return false;
    }
    frames.clear();
    std::string line;
    size_t lineNo = 0;
    uint64_t lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) {
            continue;
        }
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        auto fail = [&](const std::string& why) {
            error = fmt::format("{}:{}: {}", path, lineNo, why);
            return false;
        };
        if (j.is_discarded() || !j.is_object()) {
            return fail("not a JSON object");
        }
        InputFrame f;
        if (!j.contains("frame") || !j["frame"].is_number_unsigned()) {
            return fail("\"frame\" must be a whole number");
        }
        f.frame = j["frame"].get<uint64_t>();
        if (f.frame <= lastFrame && !frames.empty()) {
            return fail("frames must increase");
        }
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
        if (!(f.h >= -1.0f && f.h <= 1.0f && f.v >= -1.0f && f.v <= 1.0f)) {
            return fail("axes must lie in [-1, 1]");
        }
        lastFrame = f.frame;
        frames.push_back(f);
    }
    return true;
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    out_.open(path, std::ios::trunc);
    if (!out_) {
        error = path + ": cannot write the recording";
        return false;
    }
    return true;
}

void InputRecorder::Write(const InputFrame& f) {
    // Shortest round-trip text, so the replay reads back the very same floats.
    out_ << fmt::format("{{\"frame\":{},\"held\":{},\"pressed\":{},\"h\":{},\"v\":{}}}\n", f.frame, f.held,
                        f.pressed, f.h, f.v);
}

}  // namespace lr::app
