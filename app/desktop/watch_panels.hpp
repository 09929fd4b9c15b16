#pragma once
// The watch window's own controls around the game: the strip along the bottom (play and pause,
// single frames, speed, the level clock and the timeline of the match's events, whose marks can be
// clicked) and the leaders panel at the side (the standings with each leader's crowd and carried
// props; a click on a row follows that leader; the followed leader's plan in words). Drawing only:
// what the viewer asks for comes back as requests, which the loop carries out.
#include <cstdint>
#include <optional>
#include <vector>

namespace lr::app {
class MatchPlayback;
class WatchCamera;
struct LeaderView;
}  // namespace lr::app

namespace lr::desktop {

struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct WatchRequests {
    bool togglePause = false;
    bool step = false;
    bool stepBack = false;
    bool faster = false;
    bool slower = false;
    bool overview = false;
    int follow = -1;
    std::optional<uint64_t> jumpTo;
};

void DrawControlStrip(const PanelRect& strip, const app::MatchPlayback& playback, WatchRequests& requests);
void DrawLeadersPanel(const PanelRect& panel, const app::MatchPlayback& playback,
                      const app::WatchCamera& camera, const std::vector<app::LeaderView>& leaders,
                      WatchRequests& requests);
// A dimmed window with a bar: "what" is under way, done of it in [0, 1].
void DrawProgress(int windowWidth, int windowHeight, const char* what, double done);

}  // namespace lr::desktop
