#pragma once
// The engine log: error and info lines. Tests capture the lines; front ends choose whether to echo.
#include <string>
#include <string_view>
#include <vector>

namespace lr {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Lines are kept while capturing (the default) and echoed to stderr while echoing.
    void SetCapture(bool on) { capture_ = on; }
    void SetEcho(bool on) { echo_ = on; }
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    bool capture_ = true;
    bool echo_ = false;
};

}  // namespace lr
