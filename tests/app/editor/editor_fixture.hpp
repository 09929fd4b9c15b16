#pragma once
// A small level for the editor's model: one component with a field of every kind, a template with
// a child its component refers to, an instance overriding some of it, and an object referring into
// that instance. Each test edits its own copy in its own folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/editor/level_editor.hpp"
#include "support/game_components.hpp"
#include "tests/platform/level_test_components.hpp"

namespace lr::editor::test {

namespace fs = std::filesystem;

inline constexpr const char* kSmallLevel = R"({
  "format": "lootrun-level", "version": 1,
  "layers": [[0, "Default"], [8, "Walkable"], [9, "Crowd_0"]],
  "templates": [
    {"name": "Crate", "components": {"Everything": {"rows": 2, "text": "crate", "target": {"local": "Lid"}}},
     "children": [{"name": "Lid"}]}
  ],
  "objects": [
    {"name": "Editor", "components": {"Everything": {}}},
    {"name": "Target"},
    {"template": "Crate", "name": "Crate A", "position": [1, 0, 0], "components": {"Everything": {"rows": 5}}},
    {"name": "Holder", "components": {"Everything": {"target": "Crate A/Lid"}}}
  ]
})";

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        level_test::RegisterTestComponents();
        dir_ = fs::temp_directory_path() / ("lootrun-editor-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Opens a copy of `text` (the small level by default) as dir/name.
    void OpenText(const std::string& text = kSmallLevel, const std::string& name = "level.json") {
        level_ = dir_ / name;
        WriteAll(level_, text);
        std::string error;
        ASSERT_TRUE(editor_.Open(level_.string(), error)) << error;
    }
    // Opens a copy of a shipped level.
    void OpenShipped(const std::string& name) {
        OpenText(ReadAll(fs::path(LOOTRUN_SOURCE_DIR) / "levels" / name), name);
    }
    void SelectPath(const std::string& path) {
        GameObject* obj = editor_.scene().FindByPath(path);
        ASSERT_NE(obj, nullptr) << path;
        editor_.SelectObject(obj);
    }
    // The inspected field `name` of the selection's first component of `type`.
    const InspectedField* Field(const std::string& type, const std::string& name) {
        const InspectedObject* o = editor_.Inspect();
        if (o == nullptr) {
            return nullptr;
        }
        for (const InspectedComponent& c : o->components) {
            if (c.type != type) {
                continue;
            }
            for (const InspectedField& f : c.fields) {
                if (f.schema->name == name) {
                    return &f;
                }
            }
        }
        return nullptr;
    }
    // True when the folder holds nothing but the level (no temporary file left behind).
    bool FolderHoldsOnlyTheLevel() const {
        return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()) == 1;
    }

    fs::path dir_;
    fs::path level_;
    LevelEditor editor_;
};

}  // namespace lr::editor::test
