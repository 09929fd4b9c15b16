/*
 * Draws the watch window's panels with Dear ImGui, afresh from the playback, camera and leaders
 * passed in on a call. The playback is const here: a click is written into the caller's
 * WatchRequests, and nothing here clears a request again, so the struct must start empty on each
 * pass or an old click would be carried out twice. DrawControlStrip ends in DrawTimeline, which
 * uses one scale for both drawing and picking. DrawLeadersPanel finds the followed leader while it
 * fills the table, then puts that leader's plan in words below it. DrawProgress opens no window
 * and paints in front of the others.
 */
#include "app/desktop/watch_panels.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/count_text.hpp"
#include "app/watch/leader_view.hpp"
#include "app/watch/match_playback.hpp"
#include "app/watch/timeline_scale.hpp"
#include "app/watch/watch_camera.hpp"
#include "support/cash_text.hpp"

namespace lr::desktop {

namespace {

// 72 * 0.23 gives text of about 16.6 px. ImGui keeps the font scale per window, so BeginPanel and
// both tooltips set it for themselves.
constexpr float kUiScale = 0.23f;  // the UI font is rasterised at 72 px
// The caller's rectangles rule the layout: the user can't move a panel, no position is saved
// between runs, and a panel neither takes the focus when it appears nor rises over other windows
// when clicked.
constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus;

// The alpha argument is used in place of c.a. Channels are clamped before packing, since a value
// above 255 would spill into the neighbouring channel's bits; 0.5 becomes 127.5 and rounds to 128.
ImU32 ToIm(const Color& c, float alpha = 1.0f) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(alpha));
}

ImVec4 ToImVec(const Color& c) {
    return ImVec4(c.r, c.g, c.b, 1.0f);
}

// The SetNextWindow calls act on the next Begin and so come before it, while the font scale acts
// on the current window and comes after. A false result means there is nothing to draw, but the
// caller still owes ImGui::End().
bool BeginPanel(const char* id, const PanelRect& r) {
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
    ImGui::SetNextWindowSize(ImVec2(r.w, r.h));
    ImGui::SetNextWindowBgAlpha(0.92f);
    const bool open = ImGui::Begin(id, nullptr, kPanelFlags);
    ImGui::SetWindowFontScale(kUiScale);
    return open;
}

// Rounds down, so a second shows once it has fully passed: 125.9 gives "2:05".
std::string Clock(double seconds) {
    const int whole = static_cast<int>(std::floor(seconds));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// An id that no player has gives white, so an event without a known player still gets a visible
// mark.
Color PlayerColour(const app::MatchTimeline& timeline, int player) {
    for (const app::TimelinePlayer& p : timeline.players()) {
        if (p.id == player) {
            return p.color;
        }
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// One mark: lifts low, cash-outs in the middle, domes high, lead changes on the top edge.
void DrawMark(ImDrawList& dl, const app::TimelineEvent& e, float x, float top, float h, ImU32 colour,
              bool hot) {
    const float r = hot ? 5.5f : 3.5f;
    switch (e.kind) {
        case app::TimelineKind::Lift:
            // Heights are fractions of the track, which keeps the kinds in separate lanes. With h
            // = 34 a lift runs from 24.5 to 32.3 px below the top, a cash-out sits at 18.7 and a
            // dome at 10.9.
            dl.AddLine(ImVec2(x, top + h * 0.72f), ImVec2(x, top + h * 0.95f), colour, hot ? 3.0f : 1.5f);
            break;
        case app::TimelineKind::CashOut:
            dl.AddCircleFilled(ImVec2(x, top + h * 0.55f), r, colour, 10);
            break;
        case app::TimelineKind::DomeBought: {
            const ImVec2 c(x, top + h * 0.32f);
            dl.AddQuadFilled(ImVec2(c.x, c.y - r - 1.0f), ImVec2(c.x + r + 1.0f, c.y),
                             ImVec2(c.x, c.y + r + 1.0f), ImVec2(c.x - r - 1.0f, c.y), colour);
            break;
        }
        case app::TimelineKind::LeadChange:
            dl.AddTriangleFilled(ImVec2(x - r, top + 1.0f), ImVec2(x + r, top + 1.0f),
                                 ImVec2(x, top + r * 1.6f), colour);
            dl.AddTriangle(ImVec2(x - r, top + 1.0f), ImVec2(x + r, top + 1.0f), ImVec2(x, top + r * 1.6f),
                           IM_COL32(255, 255, 255, 220), 1.0f);
            break;
    }
}

// Reserves the track as one invisible item, paints it through the window's draw list, and then
// turns the mouse position into a tooltip and, on a click, a jump.
void DrawTimeline(const app::MatchPlayback& playback, WatchRequests& requests) {
    const app::MatchTimeline& timeline = playback.timeline();
    // Read before the button is placed, because placing an item moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // InvisibleButton doesn't accept a zero size, so a very narrow panel still gets a track of 10
    // px.
    const float width = std::max(10.0f, ImGui::GetContentRegionAvail().x);
    const float h = 34.0f;
    ImGui::InvisibleButton("##timeline", ImVec2(width, h));
    // Hover and click refer to the item submitted last, so both are read before anything else is
    // added.
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    ImDrawList& dl = *ImGui::GetWindowDrawList();
    const app::TimelineScale scale{at.x, width, timeline.lastFrame()};
    dl.AddRectFilled(at, ImVec2(at.x + width, at.y + h), IM_COL32(28, 30, 44, 255), 4.0f);
    // The level's own time, lighter; what has been played, tinted.
    dl.AddRectFilled(ImVec2(scale.XOf(timeline.levelStart()), at.y),
                     ImVec2(scale.XOf(timeline.levelEnd()), at.y + h), IM_COL32(48, 52, 74, 255));
    // Painted over the level's band but mostly transparent (alpha 90 of 255), so the band still
    // shows through the played part.
    dl.AddRectFilled(at, ImVec2(scale.XOf(playback.frame()), at.y + h), IM_COL32(70, 110, 180, 90), 4.0f);
    const float mouseX = ImGui::GetIO().MousePos.x;
    // A mark within 5 px of the mouse wins over the bare track. The same pointer decides the
    // highlight, the tooltip and the click, so they can't disagree.
    const app::TimelineEvent* hot = hovered ? scale.MarkNear(timeline, mouseX, 5.0f) : nullptr;
    for (const app::TimelineEvent& e : timeline.events()) {
        // The highlighted mark is recognised by address, so MarkNear has to return a pointer into
        // timeline.events() itself and not to a copy.
        DrawMark(dl, e, scale.XOf(e.frame), at.y, h, ToIm(PlayerColour(timeline, e.player)), &e == hot);
    }
    const float head = scale.XOf(playback.frame());
    // Drawn after the marks so that none hides the playhead, which stands out 2 px above and below
    // the track.
    dl.AddLine(ImVec2(head, at.y - 2.0f), ImVec2(head, at.y + h + 2.0f), IM_COL32(255, 255, 255, 255), 2.0f);
    if (hot != nullptr) {
        ImGui::BeginTooltip();
        ImGui::SetWindowFontScale(kUiScale);
        ImGui::TextUnformatted(timeline.Describe(*hot).c_str());
        ImGui::TextDisabled("click: watch it from %.0f s before", app::kLeadInSeconds);
        ImGui::EndTooltip();
    } else if (hovered) {
        ImGui::BeginTooltip();
        ImGui::SetWindowFontScale(kUiScale);
        ImGui::Text("jump to %s", Clock(timeline.LevelSecondsAt(scale.FrameAt(mouseX))).c_str());
        ImGui::EndTooltip();
    }
    if (clicked) {
        // A mark leads to the frame chosen for watching its event, the bare track to the exact
        // frame under the mouse.
        requests.jumpTo = hot != nullptr ? app::FrameToWatch(timeline, *hot) : scale.FrameAt(mouseX);
    }
}

}  // namespace

void DrawControlStrip(const PanelRect& strip, const app::MatchPlayback& playback, WatchRequests& requests) {
    if (BeginPanel("##watch-controls", strip)) {
        const app::MatchTimeline& timeline = playback.timeline();
        const uint64_t frame = playback.frame();
        // Rounded, since the quotient can fall just short of a whole number of frames; a frame of
        // 0.02 s gives 250.
        const uint64_t fiveSeconds = static_cast<uint64_t>(std::llround(5.0 / timeline.frameSeconds()));
        if (ImGui::Button("Start")) {
            requests.jumpTo = 0;
        }
        ImGui::SameLine();
        if (ImGui::Button("-5 s")) {
            // Frames are unsigned: at frame 100 with a step of 250 a plain subtraction would wrap
            // to a huge number, so it stops at 0.
            requests.jumpTo = frame > fiveSeconds ? frame - fiveSeconds : 0;
        }
        ImGui::SameLine();
        // With its space "Play " has five characters like "Pause", so the buttons to the right
        // shift less when the state changes.
        if (ImGui::Button(playback.paused() ? "Play " : "Pause")) {
            requests.togglePause = true;
        }
        ImGui::SameLine();
        if (ImGui::Button("<")) {
            requests.stepBack = true;
        }
        ImGui::SameLine();
        if (ImGui::Button(">")) {
            requests.step = true;
        }
        ImGui::SameLine();
        if (ImGui::Button("+5 s")) {
            // No upper limit is applied here, so jumpTo can lie past lastFrame().
            requests.jumpTo = frame + fiveSeconds;
        }
        ImGui::SameLine();
        if (ImGui::Button("End")) {
            requests.jumpTo = timeline.lastFrame();
        }
        ImGui::SameLine();
        ImGui::TextUnformatted("  speed");
        ImGui::SameLine();
        if (ImGui::Button("-")) {
            requests.slower = true;
        }
        ImGui::SameLine();
        ImGui::Text("%gx", playback.speed());
        ImGui::SameLine();
        if (ImGui::Button("+")) {
            requests.faster = true;
        }
        ImGui::SameLine();
        // The level covers levelStart up to but not including levelEnd, so the frame at levelEnd
        // already reads "time up".
        const char* state = frame < timeline.levelStart()  ? "before the first touch"
                            : frame >= timeline.levelEnd() ? "time up"
                                                           : "";
        // uint64_t is a different type on different platforms, so the frames are cast to match
        // %llu.
        ImGui::Text("   %s / %s   frame %llu / %llu  %s%s", Clock(timeline.LevelSecondsAt(frame)).c_str(),
                    Clock(timeline.LevelSecondsAt(timeline.levelEnd())).c_str(),
                    static_cast<unsigned long long>(frame),
                    static_cast<unsigned long long>(timeline.lastFrame()), state,
                    playback.paused() ? "  (paused)" : "");
        DrawTimeline(playback, requests);
    }
    // Outside the if, because ImGui wants an End for every Begin, even one that returned false.
    ImGui::End();
}

void DrawLeadersPanel(const PanelRect& panel, const app::MatchPlayback& playback,
                      const app::WatchCamera& camera, const std::vector<app::LeaderView>& leaders,
                      WatchRequests& requests) {
    if (!BeginPanel("##watch-leaders", panel)) {
        // The early return has to close the window too.
        ImGui::End();
        return;
    }
    const bool overview = camera.mode() == app::WatchCamera::Mode::Overview;
    ImGui::TextUnformatted("Leaders: click a row or press its key");
    ImGui::Separator();
    // In the standings' order: the richest first, among equals the one listed first.
    std::vector<const app::LeaderView*> order;
    for (const app::LeaderView& v : leaders) {
        // Pointers into the caller's vector, which must stay unchanged until this function
        // returns.
        order.push_back(&v);
    }
    // The stable sort keeps rows of equal cash from swapping places between frames: cash of 50,
    // 80, 50 for players 1, 2, 3 lists them as 2, 1, 3.
    std::stable_sort(order.begin(), order.end(),
                     [](const app::LeaderView* a, const app::LeaderView* b) { return a->cash > b->cash; });
    // Filled in by the table loop. It stays null in the overview, when the followed player isn't
    // among the leaders, or when the table isn't drawn, and the plan below is then left out.
    const app::LeaderView* followed = nullptr;
    if (ImGui::BeginTable("##leaders", 5, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("key");
        ImGui::TableSetupColumn("leader", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("cash");
        ImGui::TableSetupColumn("crowd");
        ImGui::TableSetupColumn("props");
        ImGui::TableHeadersRow();
        for (const app::LeaderView* v : order) {
            // The camera's mode is asked first, so no leader's row is lit together with the
            // overview line.
            const bool selected = !overview && camera.followed() == v->player;
            if (selected) {
                followed = v;
            }
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // Colours the key and the name; it is popped before the cash cell, and each push needs
            // its pop within the same row.
            ImGui::PushStyleColor(ImGuiCol_Text, ToImVec(v->color));
            // ImGui hides what follows "##" but uses the whole string as the item's id: player 3
            // shows as "3" with the id text "3##row3".
            const std::string key = fmt::format("{}##row{}", v->player, v->player);
            // The item sits in the key cell but spans the row, so a click on any column follows
            // the leader.
            if (ImGui::Selectable(key.c_str(), selected, ImGuiSelectableFlags_SpanAllColumns)) {
                requests.follow = v->player;
            }
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(v->name.c_str());
            ImGui::PopStyleColor();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(CashText(v->cash).c_str());
            ImGui::TableNextColumn();
            ImGui::Text("%d", v->crowd);
            ImGui::TableNextColumn();
            ImGui::Text("%d", v->carriedProps);
        }
        ImGui::EndTable();
    }
    if (ImGui::Selectable("O  overview of the whole city", overview)) {
        requests.overview = true;
    }
    ImGui::Separator();
    if (followed != nullptr) {
        ImGui::Text("Following %s%s", followed->name.c_str(), followed->human ? " (the human player)" : "");
        if (followed->hasTarget) {
            // Sums the straight pieces between corners, so corners 3 m and then 4 m apart give 7.0
            // m. Starting at 1 makes a path of no or one point come out as 0.
            float length = 0.0f;
            for (size_t i = 1; i < followed->path.size(); ++i) {
                length += Distance(followed->path[i - 1], followed->path[i]);
            }
            const std::string& what = followed->targetName;
            ImGui::TextWrapped("Heading for %s, %.1f m along its path (%s)",
                               what.empty() ? "its goal" : what.c_str(), length,
                               app::CountOf(followed->path.size(), "corner").c_str());
        } else {
            ImGui::TextUnformatted(followed->human ? "No plan to show now" : "Not heading anywhere now");
        }
        // Wrapped: the panel is narrower than these lines at the UI font's size.
        ImGui::TextWrapped("Carry target: %s", followed->hasCarryTarget ? "a prop (yellow ring)" : "none");
        // CountOf is given an unsigned number here, so carriedProps must not be negative.
        ImGui::TextWrapped("Crowd %d (%d in formation), carrying %s", followed->crowd, followed->freeCrowd,
                           app::CountOf(static_cast<uint64_t>(followed->carriedProps), "prop").c_str());
        ImGui::Separator();
    }
    const app::MatchTimeline& timeline = playback.timeline();
    // Asked from one frame on, so that an event on the present frame can count as the last one.
    // Either lookup may return null, and its line is then left out.
    if (const app::TimelineEvent* last = timeline.LastBefore(playback.frame() + 1)) {
        ImGui::TextWrapped("Last: %s", timeline.Describe(*last).c_str());
    }
    if (const app::TimelineEvent* next = timeline.NextAfter(playback.frame())) {
        ImGui::TextWrapped("Next: %s", timeline.Describe(*next).c_str());
    }
    ImGui::Separator();
    // Plain text: no key is read here, so these lines must be kept in step with the marks' lanes
    // in DrawMark and with the code that handles the keys.
    ImGui::TextDisabled("Marks, top to bottom: lead change,");
    ImGui::TextDisabled("dome bought, cash-out, lift");
    ImGui::TextDisabled("Space pause   . , one frame");
    ImGui::TextDisabled("arrows 5 s   + - speed");
    ImGui::TextDisabled("N P next, previous mark");
    ImGui::TextDisabled("O overview: drag, wheel");
    ImGui::End();
}

void DrawProgress(int windowWidth, int windowHeight, const char* what, double done) {
    // The foreground list lies in front of all ImGui windows, so the dimming covers the panels
    // too.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), IM_COL32(12, 14, 24, 235));
    // 70% of the width but at most 520 px: a window of 600 gives 420, one of 1280 gives 520.
    const float barW = std::min(w * 0.7f, 520.0f);
    const ImVec2 min((w - barW) * 0.5f, h * 0.5f);
    const ImVec2 max(min.x + barW, min.y + 18.0f);
    dl->AddRectFilled(min, max, IM_COL32(50, 54, 78, 255), 6.0f);
    // Clamped so that a value outside 0 to 1 can't draw the fill beyond the bar; the percentage
    // below is clamped the same way.
    dl->AddRectFilled(min, ImVec2(min.x + barW * static_cast<float>(std::clamp(done, 0.0, 1.0)), max.y),
                      IM_COL32(90, 150, 240, 255), 6.0f);
    ImFont* font = ImGui::GetFont();
    // No window is open to carry a font scale, so the size is worked out and passed to AddText: 72
    // * 0.23 * 1.2 is about 20 px.
    const float size = font->FontSize * kUiScale * 1.2f;
    const std::string text =
        fmt::format("{}  {:.0f}%   (Esc stops)", what, 100.0 * std::clamp(done, 0.0, 1.0));
    dl->AddText(font, size, ImVec2(min.x, min.y - size - 8.0f), IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace lr::desktop
