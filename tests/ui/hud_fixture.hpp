/*
 * Builds a fully wired HUD inside a UiTestWorld for tests to drive. The Hud constructor creates
 * the widgets, assigns them to the InGameUI and keeps raw pointers to the same widgets, so a test
 * reads the screen without going through the HUD. Its rows come from MakeRow, which tests also
 * call on its own. The objects belong to the world, so it must outlive the Hud, and the tests
 * build the Hud before the first frame, which starts it.
 */
#pragma once
// The HUD of the interface tests: counters, pending label, crowd icon, a live scoreboard and,
// optionally, the reward message.
#include <string>
#include <vector>

#include "ui/in_game_ui.hpp"
#include "ui/scoreboard_element.hpp"
#include "ui_test_world.hpp"

namespace lr::test {

// Peaks at exactly 1 at half time and ends at 0, so half a pulse shows the full magnitude and a
// whole one leaves the scale at rest.
inline Curve RiseAndFall() {
    return Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

inline ScoreboardElement* MakeRow(UiTestWorld& w, const std::string& name) {
    GameObject* obj = w.Child(name);
    auto* row = obj->AddComponent<ScoreboardElement>();
    row->BG = w.Image("BG", obj);
    row->cashCount = w.Text("Cash", obj);
    row->placement = w.Text("Placement", obj);
    row->nameDisplay = w.Text("Name", obj);
    row->bgColors = {Color{0.2f, 0.2f, 0.2f, 1.0f}, Color{1.0f, 0.9f, 0.1f, 1.0f}};
    return row;
}

struct Hud {
    InGameUI* ui = nullptr;
    UiText* timer = nullptr;
    UiText* cash = nullptr;
    UiText* guys = nullptr;
    UiText* label = nullptr;
    UiImage* icon = nullptr;
    Transform* anchor = nullptr;
    std::vector<ScoreboardElement*> rows;

    static constexpr float kPulseTime = 0.75f;  // six steps of the test world
    static constexpr int kPulseSteps = 6;
    static inline const Color kGain{0.0f, 1.0f, 0.0f, 1.0f};
    static inline const Color kLoss{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const Vec3 kLabelHome{0.0f, -100.0f, 0.0f};
    static inline const Vec3 kAnchorAt{300.0f, 800.0f, 0.0f};

    Hud(UiTestWorld& w, int rowCount) {
        GameObject* root = w.Child("HUD");
        ui = root->AddComponent<InGameUI>();
        timer = w.Text("Timer", root);
        cash = w.Text("CashCount", root);
        guys = w.Text("GuyCount", root);
        label = w.Text("AddedCash", root);
        label->transform().SetLocalPosition(kLabelHome);
        icon = w.Image("GuyIcon", root);
        anchor = &w.Child("CashAnchor", root)->transform();
        anchor->SetLocalPosition(kAnchorAt);
        ui->timerText = timer;
        ui->cashCount = cash;
        ui->guyCount = guys;
        ui->addedCash = label;
        ui->guyIcon = icon;
        ui->pulseCurve = RiseAndFall();
        ui->popInCurve = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        ui->pulseMagnitude = 1.5f;
        ui->pulseTime = kPulseTime;
        ui->addCashToAnchor = anchor;
        ui->addCashColors = {kGain, kLoss};
        // rows[i] and scoreBoard[i] are the same element, so a test can use the rank as its index.
        for (int i = 0; i < rowCount; ++i) {
            rows.push_back(MakeRow(w, "Row" + std::to_string(i)));
            ui->scoreBoard.emplace_back(rows.back());
        }
    }
};

}  // namespace lr::test
