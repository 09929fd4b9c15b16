// A scene just loaded holds its widgets' raw authored texts ("NICE!", "TIME'S UP!", "#1 NAME $0")
// and a camera that has not framed anything: the window shows none of it until the scene has run
// its first frame, at the start of the game and after every level reload.
#include "app/desktop/game_view.hpp"

#include <gtest/gtest.h>

#include "app/game_session.hpp"
#include "platform/core/context.hpp"

namespace lr::desktop {
namespace {

TEST(GameView, AFreshlyLoadedSceneShowsOnlyOnceItHasRunAFrame) {
    app::GameSession session;
    std::string error;
    ASSERT_TRUE(session.Boot({std::string(LOOTRUN_SOURCE_DIR) + "/levels", app::kDefaultSeed}, error))
        << error;
    Context& context = session.context();
    const auto step = [&] { session.Step({session.frame() + 1, false, false, 0.0f, 0.0f}); };
    step();  // the launcher's frame (it has nothing to draw) loads the game scene at its end
    EXPECT_FALSE(GameView::SceneReady(context)) << "the game scene, loaded but not run";
    step();
    EXPECT_TRUE(GameView::SceneReady(context));
    // PLAY AGAIN loads the game scene anew at the end of a frame.
    context.LoadScene(1);
    step();
    EXPECT_FALSE(GameView::SceneReady(context)) << "the reloaded scene, not run yet";
    step();
    EXPECT_TRUE(GameView::SceneReady(context));
}

}  // namespace
}  // namespace lr::desktop
