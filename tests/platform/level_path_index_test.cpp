// Scene paths (and paths below an anchor) found without an index give the index's answer: the first object of
// a path in the index's order, even where an earlier tree begins the path but does not hold it, where a name
// is a beginning of another, and where an object without a name adds nothing to its children's
// paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/level/level_path_index.hpp"

namespace lr {
namespace {

TEST(FindInTrees, AnswersAsTheIndexOfTheSameTrees) {
    Context ctx;
    Scene& scene = ctx.scene();
    const auto child = [&scene](GameObject* parent, const char* name) {
        return scene.CreateObject(name, &parent->transform());
    };
    std::vector<GameObject*> roots;
    roots.push_back(scene.CreateObject("A"));
    child(child(roots.back(), "B"), "D");
    roots.push_back(scene.CreateObject("A"));  // holds A/B/C, which the first A does not
    GameObject* abc = child(child(roots.back(), "B"), "C");
    child(roots.back(), "BC");
    child(roots.back(), "B");  // a second A/B, behind the first
    roots.push_back(scene.CreateObject(""));
    child(child(roots.back(), "Q"), "");  // "Q" twice: the empty name adds nothing
    roots.push_back(scene.CreateObject("Q"));
    child(roots.back(), "R");

    LevelPathIndex index;
    for (GameObject* root : roots) {
        index.AddTree(*root, root->name);
    }
    for (const char* path : {"A", "A/B", "A/B/D", "A/B/C", "A/BC", "A/B/", "A/", "", "Q", "Q/R", "R", "A/BCD",
                             "A/D", "B", "Nowhere"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(FindInTrees(roots, path), index.Find(path));
    }
    EXPECT_EQ(FindInTrees(roots, "A/B/C"), abc);
    // Below one anchor, whose own path is "".
    AnchorPathIndexes anchors;
    for (GameObject* anchor : roots) {
        for (const char* path : {"", "B", "B/C", "B/D", "BC", "Q", "B/", "A", "Nowhere"}) {
            SCOPED_TRACE(path);
            EXPECT_EQ(FindBelow(*anchor, path), anchors.Find(*anchor, path));
        }
    }
}

}  // namespace
}  // namespace lr
