#pragma once
// Runs the built lootrun from a test, as a user would from a shell, capturing both streams.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lr::testing_support {

inline const std::string kLootrun = std::string(LOOTRUN_BINARY_DIR) + "/app/lootrun";

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs lootrun with the arguments in `scratch` (an existing folder), capturing both streams.
// `wrapper` comes before the command, as in "prlimit --as=300000000 ".
inline RunResult RunLootrun(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                            const std::string& wrapper = "") {
    std::string cmd = wrapper + Quote(kLootrun);
    for (const std::string& a : args) {
        cmd += " " + Quote(a);
    }
    const std::filesystem::path out = scratch / "stdout.txt";
    const std::filesystem::path err = scratch / "stderr.txt";
    cmd += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

}  // namespace lr::testing_support
