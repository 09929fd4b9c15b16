// The shipped level's HUD laid out as the window lays it out, on phone, tablet-tall and desktop
// shapes, at its fullest: every group shown at once with its longest texts, and price labels
// asked for right over the scoreboard, the timer, the reward message and past the screen's corner.
// Every widget must lie inside the window's safe margin, no two HUD groups may overlap, and every
// text must contrast with what it is read against.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/desktop/text_backdrop.hpp"
#include "app/desktop/ui_font.hpp"
#include "app/desktop/widget_placement.hpp"
#include "app/desktop/world_marks_view.hpp"
#include "app/game_session.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/render/render_world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/contrast.hpp"
#include "platform/ui/ui_anchor.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/scoreboard_element.hpp"
#include "ui/special_message.hpp"

namespace lr::desktop {
namespace {

struct Screen {
    int w;
    int h;
};
constexpr Screen kScreens[] = {{540, 960}, {450, 1000}, {1080, 2400}, {1280, 720}, {2560, 1080}};

// The HUD groups a player must always be able to read, by the paths they hang from.
const std::pair<const char*, const char*> kGroups[] = {
    {"MainCanvas/HUD/Scoreboard", "scoreboard"},     {"MainCanvas/HUD/Top/Timer", "timer"},
    {"MainCanvas/HUD/Top/CashIcon", "cash counter"}, {"MainCanvas/HUD/Top/Cash", "cash counter"},
    {"MainCanvas/HUD/PendingCash", "cash counter"},  {"MainCanvas/HUD/Top/GuyIcon", "crowd counter"},
    {"MainCanvas/HUD/Top/Guys", "crowd counter"},    {"MainCanvas/RewardMessage", "reward message"},
    {"MainCanvas/Emojis", "reward message"},         {"MainCanvas/Tutorial", "tutorial"},
};

std::string GroupName(const GameObject& obj) {
    const std::string path = obj.Path();
    for (const auto& [root, name] : kGroups) {
        const std::string r(root);
        if (path == r || path.rfind(r + "/", 0) == 0) {
            return name;
        }
    }
    return {};
}

UiRect Union(const UiRect& a, const UiRect& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)}};
}

std::string Describe(const UiRect& r) {
    return "[" + std::to_string(static_cast<int>(r.min.x)) + ", " +
           std::to_string(static_cast<int>(r.min.y)) + " .. " + std::to_string(static_cast<int>(r.max.x)) +
           ", " + std::to_string(static_cast<int>(r.max.y)) + "]";
}

class HudLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // the marks are drawn in frames of their own
        LoadUiFont();
        ImGui::GetIO().Fonts->Build();
    }
    static void TearDownTestSuite() { ImGui::DestroyContext(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.Boot({std::string(LOOTRUN_SOURCE_DIR) + "/levels", app::kDefaultSeed}, error))
            << error;
        for (int i = 0; i < 3; ++i) {
            session_.Step({static_cast<uint64_t>(i + 1), false, false, 0.0f, 0.0f});
        }
        canvasObject_ = scene().FindByPath("MainCanvas");
        ASSERT_NE(canvasObject_, nullptr);
        canvas_ = canvasObject_->GetComponent<Canvas>();
        ASSERT_NE(canvas_, nullptr);
    }

    Scene& scene() { return session_.context().scene(); }
    GameObject& At(const std::string& path) {
        GameObject* obj = scene().FindByPath("MainCanvas/" + path);
        EXPECT_NE(obj, nullptr) << path;
        return *obj;
    }
    void SetText(const std::string& path, const std::string& text) {
        At(path).GetComponent<UiText>()->text = text;
    }

    // Every group at once, each with the longest text it can show.
    void ShowEverything() {
        for (const char* path : {"HUD", "HUD/Top", "HUD/Scoreboard", "Tutorial"}) {
            At(path).SetActive(true);
        }
        // The banner and the result screen show once the HUD has gone: checked on their own.
        At("TimeUp").SetActive(false);
        At("Ending").SetActive(false);
        SetText("HUD/Top/Timer", "01:30");
        SetText("HUD/Top/Cash", "$99999");
        SetText("HUD/Top/Guys", "999");
        SetText("HUD/PendingCash", "+$9999");
        At("HUD/PendingCash").transform().SetLocalScale({1.25f, 1.25f, 1.0f});  // at the top of its pulse
        for (int row = 1; row <= 6; ++row) {
            const std::string r = "HUD/Scoreboard/Row " + std::to_string(row);
            SetText(r + "/Place", "#" + std::to_string(row));
            SetText(r + "/Name", "Sneaky");
            SetText(r + "/Cash", "$99999");
        }
        const auto* message = At("RewardMessage").GetComponent<SpecialMessage>();
        std::string longest;
        for (const std::string& m : message->messages) {
            if (MeasureUiText(m, 100.0f).x > MeasureUiText(longest, 100.0f).x) {
                longest = m;
            }
        }
        SetText("RewardMessage", longest);
        At("RewardMessage").transform().SetLocalScale({1.15f, 1.15f, 1.0f});  // the pop-in's overshoot
        // Emojis at the far corners of the ranges the message draws them from.
        const float xs[2][2] = {{message->minMaxWidth_0.x, message->minMaxWidth_0.y},
                                {message->minMaxWidth_1.x, message->minMaxWidth_1.y}};
        for (int i = 0; i < 6; ++i) {
            Transform& e = At("Emojis/Emoji " + std::to_string(i + 1)).transform();
            const int side = i % 2;
            const Vec2 height = side == 0 ? message->minMaxHeight_0 : message->minMaxHeight_1;
            const float x = (i / 2) % 2 == 0 ? xs[side][0] : xs[side][1];
            const float y = i < 2 ? height.x : height.y;
            e.SetLocalPosition(Vec3{x, y, 0.0f});
            e.SetLocalScale({1.15f, 1.15f, 1.0f});
        }
    }

    std::vector<GameObject*> PriceLabels() {
        std::vector<GameObject*> labels;
        RenderWorld::Of(session_.context()).ForEachTagged([&](GameObject& obj, RenderTag tag, float) {
            if (tag == RenderTag::WorldLabel) {
                labels.push_back(&obj);
            }
        });
        return labels;
    }

    app::GameSession session_;
    GameObject* canvasObject_ = nullptr;
    Canvas* canvas_ = nullptr;
};

TEST_F(HudLayout, EveryWidgetInsideTheWindowAndNoGroupCoversAnother) {
    ShowEverything();
    const std::vector<GameObject*> labels = PriceLabels();
    ASSERT_GE(labels.size(), 4u) << "the level's domes each take a price label";
    RenderWorld& world = RenderWorld::Of(session_.context());
    // And one for a dome off the screen, which shows no label at all.
    GameObject* offScreen = scene().CreateObject("Off-screen price", &canvasObject_->transform());
    offScreen->AddComponent<UiText>()->text = "$1";
    world.Tag(*offScreen, RenderTag::WorldLabel);
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        CanvasLayout layout;
        layout.Compute(*canvas_, screen);
        // Price labels asked for over the scoreboard, the timer and the reward message, and right
        // at the top-left corner: the game puts a label wherever its dome shows.
        const auto centreOf = [&](const char* name) {
            const CanvasLayout::Group* g = layout.GroupOf(At(name));
            return g != nullptr ? g->placed.centre() : Vec2{};
        };
        const UiRect safe = layout.safeArea();
        const Vec2 wanted[] = {centreOf("HUD/Scoreboard"),
                               centreOf("HUD/Top/Timer"),
                               centreOf("RewardMessage"),
                               {safe.min.x, safe.max.y}};
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i]->GetComponent<UiText>()->text = "$999";
            labels[i]->transform().SetLocalScale({1, 1, 1});
            const Vec2 p = wanted[i % 4];
            labels[i]->transform().SetLocalPosition({p.x, p.y, 10.0f});
        }
        offScreen->transform().SetLocalPosition({safe.min.x - 2000.0f, 0.0f, 10.0f});

        const float margin = canvas_->safeMargin * canvas_->ScaleFactor(screen);
        const UiRect window{{margin - 1.0f, margin - 1.0f},
                            {screen.x - margin + 1.0f, screen.y - margin + 1.0f}};
        std::map<std::string, UiRect> groups;
        std::vector<UiRect> shownLabels;
        float scoreboardPixels = 1e9f;
        CanvasWalk walk(*canvas_, layout, world, screen, {}, &MeasureUiText);
        walk.ForEach([&](const PlacedWidget& w) {
            const GameObject& obj = *w.object;
            UiRect r{};
            bool has = false;
            if (const UiImage* image = obj.GetComponent<UiImage>();
                image != nullptr && image->enabled && !w.fillScreen) {
                r = ImageRect(image, w.place);
                has = true;
            }
            if (const UiText* text = obj.GetComponent<UiText>();
                text != nullptr && text->enabled && !text->text.empty()) {
                UiRect t = TextRect(*text, w.place, &MeasureUiText);
                if (w.worldLabel) {
                    t = LabelPill(t, text->fontSize * w.place.scaleY);
                }
                r = has ? Union(r, t) : t;
                has = true;
                if (GroupName(obj) == "scoreboard") {
                    scoreboardPixels = std::min(scoreboardPixels, text->fontSize * w.place.scaleY);
                }
            }
            if (!has || !obj.activeInHierarchy()) {
                return;
            }
            EXPECT_NE(&obj, offScreen) << "a label for a dome off the screen is drawn";
            EXPECT_TRUE(window.Contains(r))
                << obj.Path() << " at " << Describe(r) << " leaves the window's safe area";
            if (w.worldLabel) {
                shownLabels.push_back(r);
                return;
            }
            const std::string group = GroupName(obj);
            if (!group.empty()) {
                // GCC evaluates the left side of a class assignment first, so look up once.
                if (const auto [it, added] = groups.try_emplace(group, r); !added) {
                    it->second = Union(it->second, r);
                }
            }
        });
        ASSERT_EQ(groups.size(), 6u) << "scoreboard, timer, both counters, reward message, tutorial";
        for (auto a = groups.begin(); a != groups.end(); ++a) {
            for (auto b = std::next(a); b != groups.end(); ++b) {
                EXPECT_FALSE(a->second.Overlaps(b->second))
                    << a->first << " " << Describe(a->second) << " overlaps " << b->first << " "
                    << Describe(b->second);
            }
        }
        EXPECT_GE(shownLabels.size(), 1u) << "the label at the corner is brought fully on screen";
        for (size_t i = 0; i < shownLabels.size(); ++i) {
            for (const auto& [name, rect] : groups) {
                EXPECT_FALSE(shownLabels[i].Overlaps(rect))
                    << "a price label " << Describe(shownLabels[i]) << " covers the " << name << " "
                    << Describe(rect);
            }
            for (size_t j = i + 1; j < shownLabels.size(); ++j) {
                EXPECT_FALSE(shownLabels[i].Overlaps(shownLabels[j])) << "two price labels overlap";
            }
        }
        // Readable on a desktop window: the scoreboard's text at least 14 pixels high.
        if (s.w >= 1280) {
            EXPECT_GE(scoreboardPixels, 14.0f);
        }
    }
}

TEST_F(HudLayout, CityMarksKeepOffTheHudAndHideUnderTheTutorialAndTheRewardMessage) {
    // A prop's badge and a dome's mark asked for at the middle of every HUD group: none lies over
    // a shown group. The ones under the tutorial and the reward message show once those have gone.
    ShowEverything();
    const Mat4 flat;  // the identity: a world point's x and y are its place on the screen, -1 to 1
    WorldMarksView view;
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        const Viewport viewport{0, 0, s.w, s.h};
        CanvasLayout layout;
        const auto draw = [&](const app::WorldMarks& marks) {
            layout.Compute(*canvas_, screen);
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(screen.x, screen.y);
            io.DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            view.Draw(*ImGui::GetBackgroundDrawList(), marks, flat, viewport, &layout, layout.scale());
            ImGui::EndFrame();
        };
        const auto onScreen = [&](const Vec2& canvasPoint) {
            return Vec3{canvasPoint.x * layout.scale() / (screen.x * 0.5f),
                        canvasPoint.y * layout.scale() / (screen.y * 0.5f), 0.0f};
        };
        const auto inPixels = [&](const UiRect& r) {
            const float k = layout.scale();
            return UiRect{{screen.x * 0.5f + r.min.x * k, screen.y * 0.5f - r.max.y * k},
                          {screen.x * 0.5f + r.max.x * k, screen.y * 0.5f - r.min.y * k}};
        };

        layout.Compute(*canvas_, screen);
        app::WorldMarks everywhere;
        app::WorldMarks underFloating;
        std::vector<UiRect> shownGroups;
        for (const CanvasLayout::Group& g : layout.groups()) {
            if (!g.shown || g.placement.fillScreen || g.anchor->overlay ||
                (g.floating && g.anchor->moveWith.Get() != nullptr)) {
                continue;
            }
            shownGroups.push_back(inPixels(g.placed));
            const Vec3 at = onScreen(g.placed.centre());
            everywhere.props.push_back({at, 250.0f, 6, 2});
            everywhere.domes.push_back(
                {at + Vec3{0.0f, -0.08f, 0.0f}, app::DomeGood::Speed, 2, {1, 1, 0, 1}});
            if (g.floating) {
                underFloating.props.push_back({at, 20.0f, 1, 0});
            }
        }
        ASSERT_EQ(underFloating.props.size(), 2u) << "the tutorial and the reward message";

        draw(everywhere);
        for (const WorldMarksView::DrawnMark& m : view.drawn()) {
            for (const UiRect& g : shownGroups) {
                EXPECT_FALSE(m.rect.Overlaps(g))
                    << "a mark at " << Describe(m.rect) << " covers " << Describe(g);
            }
        }
        draw(underFloating);
        EXPECT_TRUE(view.drawn().empty()) << "a badge shows under the tutorial or the reward message";

        At("Tutorial").SetActive(false);
        At("RewardMessage").transform().SetLocalScale({0.0f, 0.0f, 0.0f});
        draw(underFloating);
        EXPECT_EQ(view.drawn().size(), 2u) << "the badges come back once the floating groups have gone";
        At("Tutorial").SetActive(true);
        At("RewardMessage").transform().SetLocalScale({1.15f, 1.15f, 1.0f});
    }
}

TEST_F(HudLayout, TheBannerAndTheResultScreenFitEveryWindow) {
    // The end of a level: the HUD gone, the banner at its widest turn, then the result screen with
    // every row slid in and the winner's row, the result line and the button popped in.
    At("HUD").SetActive(false);
    At("Tutorial").SetActive(false);
    GameObject& banner = At("TimeUp");
    banner.transform().SetLocalScale({1, 1, 1});
    banner.transform().SetLocalRotation(Quat::Euler({0, 0, 6}));
    SetText("TimeUp", "TIME'S UP!");
    const auto* ending = At("Ending").GetComponent<EndingSequence>();
    ASSERT_NE(ending, nullptr);
    for (size_t i = 0; i < ending->scoreBoard.size() && i < ending->originalPositions.size(); ++i) {
        ending->scoreBoard[i]->transform().SetLocalPosition(ending->originalPositions[i]);
    }
    ending->firstPlace->transform().SetLocalScale(ending->ogScale_firstPlace);
    ending->resultText->transform().SetLocalScale(ending->ogScale_resultText);
    ending->resetButton->transform().SetLocalScale(ending->ogScale_button);
    SetText("Ending/Result", "Sneaky WINS!");
    RenderWorld& world = RenderWorld::Of(session_.context());
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        const Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        const float margin = canvas_->safeMargin * canvas_->ScaleFactor(screen);
        const UiRect window{{margin - 1.0f, margin - 1.0f},
                            {screen.x - margin + 1.0f, screen.y - margin + 1.0f}};
        CanvasLayout layout;
        int seen = 0;
        CanvasWalk walk(*canvas_, layout, world, screen, {}, &MeasureUiText);
        walk.ForEach([&](const PlacedWidget& w) {
            if (w.worldLabel || w.fillScreen) {
                return;
            }
            const GameObject& obj = *w.object;
            if (const UiImage* image = obj.GetComponent<UiImage>(); image != nullptr && image->enabled) {
                EXPECT_TRUE(window.Contains(ImageRect(image, w.place))) << obj.Path();
                ++seen;
            }
            if (const UiText* text = obj.GetComponent<UiText>(); text != nullptr && !text->text.empty()) {
                EXPECT_TRUE(window.Contains(TextRect(*text, w.place, &MeasureUiText))) << obj.Path();
                ++seen;
            }
        });
        EXPECT_GT(seen, 20) << "the banner, six rows with their texts, the result line and the button";
    }
}

TEST_F(HudLayout, EveryTextContrastsWithWhatItIsReadAgainst) {
    // Each text in every colour it can take: scoreboard rows in every player's colours on both row
    // backgrounds, the reward message in each level's colour and through its rainbow, the result
    // line in any winner's colour.
    const auto* manager = LootrunManager::instance(session_.context());
    ASSERT_NE(manager, nullptr);
    const auto check = [](const std::string& what, const GameObject& obj, const UiText& text,
                          const Color& colour) {
        UiText probe = text;
        probe.color = colour;
        const TextBackground back = BackgroundOf(obj, probe, false);
        const float ratio = back.outlined ? contrast::Ratio(colour, back.color)
                                          : contrast::WorstRatioOverScene(colour, back.color);
        EXPECT_GE(ratio, contrast::kMinimumRatio) << what << " (" << colour.r << ", " << colour.g << ", "
                                                  << colour.b << ") reads at " << ratio << ":1";
    };
    int checked = 0;
    scene().ForEachObject([&](GameObject& obj) {
        const UiText* text = obj.GetComponent<UiText>();
        if (text == nullptr || obj.Path().rfind("MainCanvas/", 0) != 0) {
            return;
        }
        ++checked;
        const Transform* parent = obj.transform().parent();
        const ScoreboardElement* row =
            parent != nullptr ? parent->gameObject().GetComponent<ScoreboardElement>() : nullptr;
        if (row != nullptr) {
            // The row's image takes each of its background colours under the text.
            UiImage* bg = row->BG.Get();
            ASSERT_NE(bg, nullptr);
            const Color kept = bg->color;
            for (const Color& rowColour : row->bgColors) {
                bg->color = rowColour;
                for (const PlayerColor& player : manager->playerColors) {
                    const bool cash = text == row->cashCount.Get();
                    check(obj.Path(), obj, *text,
                          cash ? player.occupiedUnitColor : player.availableUnitColor);
                }
            }
            bg->color = kept;
        } else if (const auto* message = obj.GetComponent<SpecialMessage>()) {
            for (const Color& c : message->colors) {
                check(obj.Path(), obj, *text, c);
            }
            for (int i = 0; i <= 20; ++i) {
                check(obj.Path() + " flashing", obj, *text,
                      message->rainbow.Evaluate(static_cast<float>(i) / 20.0f));
            }
        } else if (obj.name == "Result") {
            for (const PlayerColor& player : manager->playerColors) {
                check(obj.Path(), obj, *text, player.availableUnitColor);
            }
        } else {
            check(obj.Path(), obj, *text, text->color);
        }
    });
    EXPECT_GT(checked, 20);
    // A price label: white on its pill.
    for (GameObject* label : PriceLabels()) {
        const UiText* text = label->GetComponent<UiText>();
        ASSERT_NE(text, nullptr);
        const TextBackground back = BackgroundOf(*label, *text, true);
        EXPECT_GE(contrast::WorstRatioOverScene(text->color, back.color), contrast::kMinimumRatio);
    }
    // The marks over the city share that pill: a prop's value, the YOU tag, a dome's amount, the
    // pointer's goal.
    for (const Color& mark : {kMarkValueText, kMarkText}) {
        EXPECT_GE(contrast::WorstRatioOverScene(mark, kLabelBackdrop), contrast::kMinimumRatio)
            << "a mark's text (" << mark.r << ", " << mark.g << ", " << mark.b << ")";
    }
}

TEST_F(HudLayout, NoPlayerLooksLikeADomeOrTheGround) {
    // Every shade a player's figures take stands apart from the domes' colours and from the
    // ground's: against a colourful one by its hue (a dark green crowd still reads as the green
    // dome's), against a grey one by the whole colour difference.
    const auto* manager = LootrunManager::instance(session_.context());
    ASSERT_NE(manager, nullptr);
    std::vector<std::pair<std::string, Color>> others;
    for (size_t i = 0; i < manager->upgradeColors.size(); ++i) {
        others.emplace_back("dome " + std::to_string(i), manager->upgradeColors[i]);
    }
    for (const char* ground : {"Ground", "Grass"}) {
        const GameObject* obj = scene().FindByPath(ground);
        ASSERT_NE(obj, nullptr) << ground;
        others.emplace_back(ground, obj->GetComponent<Renderer>()->materialColor);
    }
    constexpr float kColourful = 15.0f;  // chroma above which hue decides
    for (const PlayerColor& player : manager->playerColors) {
        for (const Color& shade : {player.playerColor, player.availableUnitColor, player.occupiedUnitColor}) {
            for (const auto& [name, colour] : others) {
                const std::string what = "player " + player.colorName + " (" + std::to_string(shade.r) +
                                         ", " + std::to_string(shade.g) + ", " + std::to_string(shade.b) +
                                         ") looks like the " + name;
                if (contrast::Chroma(shade) > kColourful && contrast::Chroma(colour) > kColourful) {
                    EXPECT_GE(contrast::HueDistance(shade, colour), 15.0f) << what;
                } else {
                    EXPECT_GE(contrast::Difference(shade, colour), 20.0f) << what;
                }
            }
        }
    }
}

}  // namespace
}  // namespace lr::desktop
