// The game folders stand on floors: a folder may include the folders below it (and platform/),
// never one beside or above it, and every class's code lives in the folder of its header. A lower
// folder that must reach up owns a small interface the upper one implements (the match's
// RosterLeader and RegisteredProp, the crowd's Carryable). docs/ARCHITECTURE.md draws the same
// floors; change both together.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;

using Floors = std::map<std::string, std::set<std::string>>;

// What each folder stands on directly; it may include those and everything they stand on.
const Floors& GameFloors() {
    static const Floors floors = {
        {"support", {}},
        {"city", {"support"}},
        {"match", {"city", "support"}},
        {"crowd", {"match"}},
        {"carry", {"crowd"}},
        {"ui", {"match"}},
        {"upgrades", {"crowd", "ui"}},
        {"ai", {"carry", "upgrades"}},
    };
    return floors;
}

// Every folder below `folder`, following the floors down.
std::set<std::string> Below(const Floors& floors, const std::string& folder) {
    std::set<std::string> below;
    std::vector<std::string> todo(floors.at(folder).begin(), floors.at(folder).end());
    while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        if (below.insert(next).second) {
            todo.insert(todo.end(), floors.at(next).begin(), floors.at(next).end());
        }
    }
    return below;
}

std::vector<fs::path> SourcesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
            const fs::path ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".hpp")) {
                files.push_back(e.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Relative(const fs::path& root, const fs::path& file) {
    return fs::relative(file, root).generic_string();
}

// "file includes other/x.hpp" for every include of a game folder the file's folder may not reach.
std::vector<std::string> ForbiddenIncludes(const fs::path& root, const Floors& floors) {
    static const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/[^"]+")");
    std::vector<std::string> faults;
    for (const auto& [folder, unused] : floors) {
        const std::set<std::string> allowed = Below(floors, folder);
        for (const fs::path& file : SourcesOf(root / folder)) {
            for (const std::string& line : LinesOf(file)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) {
                    continue;
                }
                const std::string target = m[1];
                if (target != folder && floors.count(target) != 0 && allowed.count(target) == 0) {
                    faults.push_back(Relative(root, file) + " includes " + line.substr(line.find('"')));
                }
            }
        }
    }
    return faults;
}

// "file defines Class::method, declared in other/" for every definition away from its class.
std::vector<std::string> ForeignDefinitions(const fs::path& root, const Floors& floors) {
    // Namespace-level declarations and definitions start in the first column.
    static const std::regex type(R"(^(?:class|struct)\s+(\w+)(?:\s+final)?\s*[:{])");
    static const std::regex definition(R"(^[^\s/#}][^;=(]*\b(\w+)::~?\w+\s*\()");
    std::map<std::string, std::string> home;
    for (const auto& [folder, unused] : floors) {
        for (const fs::path& file : SourcesOf(root / folder)) {
            if (file.extension() != ".hpp") {
                continue;
            }
            for (const std::string& line : LinesOf(file)) {
                std::smatch m;
                if (std::regex_search(line, m, type)) {
                    home.emplace(m[1], folder);
                }
            }
        }
    }
    std::vector<std::string> faults;
    for (const auto& [folder, unused] : floors) {
        for (const fs::path& file : SourcesOf(root / folder)) {
            if (file.extension() != ".cpp") {
                continue;
            }
            for (const std::string& line : LinesOf(file)) {
                std::smatch m;
                if (!std::regex_search(line, m, definition)) {
                    continue;
                }
                const auto found = home.find(m[1]);
                if (found != home.end() && found->second != folder) {
                    faults.push_back(Relative(root, file) + " defines " + std::string(m[1]) +
                                     "::..., declared in " + found->second + "/");
                }
            }
        }
    }
    return faults;
}

// "file:line" wherever a game folder asks for the current context instead of using the one it has.
std::vector<std::string> CurrentContextUses(const fs::path& root, const Floors& floors) {
    std::vector<std::string> faults;
    for (const auto& [folder, unused] : floors) {
        for (const fs::path& file : SourcesOf(root / folder)) {
            const std::vector<std::string> lines = LinesOf(file);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].find("Context::Current") != std::string::npos) {
                    faults.push_back(Relative(root, file) + ":" + std::to_string(i + 1));
                }
            }
        }
    }
    return faults;
}

std::string Listed(const std::vector<std::string>& faults) {
    std::ostringstream out;
    for (const std::string& f : faults) {
        out << "\n  " << f;
    }
    return out.str();
}

TEST(GameFloors, TheFloorsHaveNoCircle) {
    for (const auto& [folder, unused] : GameFloors()) {
        EXPECT_EQ(Below(GameFloors(), folder).count(folder), 0u) << folder << " stands on itself";
    }
}

TEST(GameFloors, EachGameFolderIncludesOnlyTheFoldersBelowIt) {
    const std::vector<std::string> faults = ForbiddenIncludes(LOOTRUN_SOURCE_DIR, GameFloors());
    EXPECT_TRUE(faults.empty()) << "includes against the floors:" << Listed(faults);
}

TEST(GameFloors, EachClassIsDefinedInTheFolderOfItsHeader) {
    const std::vector<std::string> faults = ForeignDefinitions(LOOTRUN_SOURCE_DIR, GameFloors());
    EXPECT_TRUE(faults.empty()) << "methods defined away from their class:" << Listed(faults);
}

TEST(GameFloors, NoGameFolderAsksForTheCurrentContext) {
    const std::vector<std::string> faults = CurrentContextUses(LOOTRUN_SOURCE_DIR, GameFloors());
    EXPECT_TRUE(faults.empty()) << "game code reaching for the current context:" << Listed(faults);
}

// The checks themselves, on a small tree with one fault of each kind planted among sound code.
TEST(GameFloors, TheChecksFindAnUpwardIncludeAndAMethodDefinedElsewhere) {
    const fs::path root = fs::temp_directory_path() / ("lootrun_floors_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto write = [&root](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    const Floors floors = {{"low", {}}, {"high", {"low"}}, {"side", {"low"}}};
    write("low/base.hpp", "#pragma once\nclass Base {};\n");
    write("low/ok.cpp", "#include \"low/base.hpp\"\n#include \"platform/core/math.hpp\"\n");
    write("low/up.cpp", "#include \"high/leader.hpp\"\n");  // planted: low reaches up
    write("high/leader.hpp",
          "#pragma once\n#include \"low/base.hpp\"\nclass Leader final : public Base {\n};\n");
    write("high/leader.cpp", "#include \"high/leader.hpp\"\nvoid Leader::Step() {\n    Base::Call();\n}\n");
    write("side/side.cpp",
          "#include \"high/leader.hpp\"\nint Leader::Count() const {\n}\n");       // planted twice
    write("side/global.cpp", "void Use() {\n    Context::Current().log();\n}\n");  // planted

    EXPECT_EQ(ForbiddenIncludes(root, floors),
              (std::vector<std::string>{"low/up.cpp includes \"high/leader.hpp\"",
                                        "side/side.cpp includes \"high/leader.hpp\""}));
    EXPECT_EQ(ForeignDefinitions(root, floors),
              std::vector<std::string>{"side/side.cpp defines Leader::..., declared in high/"});
    EXPECT_EQ(CurrentContextUses(root, floors), std::vector<std::string>{"side/global.cpp:2"});
    fs::remove_all(root);
}

}  // namespace
}  // namespace lr
