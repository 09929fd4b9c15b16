// lootrun play: the desktop game. A window with the city in 3D, the crowd under the finger (mouse
// drag, touch, arrow keys/WASD or a game controller's left stick), sound, the HUD and the result
// screen. The game advances at the engine's fixed step: wall-clock time is accumulated and the
// frames that are due are run, so play is the same game a headless run would compute.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/commands.hpp"
#include "app/desktop/desktop_window.hpp"
#include "app/desktop/scene_view.hpp"
#include "app/desktop/sdl_audio_backend.hpp"
#include "app/desktop/ui_view.hpp"
#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "app/input_recording.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"

namespace lr::app {

namespace {

// Settings of one run, with their defaults. frames chooses the mode: 0 plays in real time until
// the player quits, and a positive number makes a fixed run that stops by itself.
struct PlayOptions {
    std::string levelDir;
    uint64_t seed = 20261222;
    bool mute = false;
    std::string record;
    bool autopilot = false;
    uint64_t frames = 0;
    std::string screenshot;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool frameStats = false;
};

// What the player's hands do, gathered from SDL events between two game frames.
struct HandState {
    bool mouseDown = false;
    bool pressedSinceLastFrame = false;
    Vec2 down{};
    Vec2 now{};
    bool paused = false;
    bool keyWasHeld = false;
};

float JoystickRadius() {
    // The player is asked for only once a manager exists; without a player or a joystick the
    // radius falls back to 100, so a drag can still be measured.
    const CrowdLeader* human = LootrunManager::instance() != nullptr ? LootrunManager::player() : nullptr;
    if (human != nullptr && human->joystick) {
        return human->joystick->radius;
    }
    return 100.0f;
}

// Keyboard and controller steering, as joystick axes; zero when untouched.
Vec2 KeyAxes(SDL_GameController* pad) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    Vec2 a{};
    a.x += (keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_D]) ? 1.0f : 0.0f;
    a.x -= (keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_A]) ? 1.0f : 0.0f;
    a.y += (keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_W]) ? 1.0f : 0.0f;
    a.y -= (keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_S]) ? 1.0f : 0.0f;
    if (pad != nullptr) {
        const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        // SDL's stick y grows downwards, and the sign is turned so that up is positive, as with
        // the keys.
        const float y = -SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        // Dead zone: 0.04 is 0.2 squared, so a stick no more than a fifth off centre leaves the
        // keys in charge; beyond that it replaces them rather than adding to them.
        if (x * x + y * y > 0.04f) {
            a = {x, y};
        }
    }
    // Limits the length to 1 so diagonals are no stronger: up and right give (1, 1), of length
    // 1.414, which becomes about (0.707, 0.707). Shorter stick deflections pass unchanged.
    const float len = std::sqrt(a.x * a.x + a.y * a.y);
    return len > 1.0f ? Vec2{a.x / len, a.y / len} : a;
}

void DrawJoystick(Context& context, int height) {
    const CrowdLeader* human = LootrunManager::instance() != nullptr ? LootrunManager::player() : nullptr;
    if (human == nullptr || !human->joystick || !human->joystick->isVisible()) {
        return;
    }
    const FloatingJoystick& j = *human->joystick;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const Vec2 c = j.center();
    const Vec2 h = j.handlePosition();
    // The joystick counts y up from the bottom and ImGui down from the top: at height 960, y 100
    // is drawn at 860.
    const auto flip = [height](const Vec2& p) { return ImVec2(p.x, static_cast<float>(height) - p.y); };
    dl->AddCircleFilled(flip(c), j.radius, IM_COL32(255, 255, 255, 50), 40);
    dl->AddCircle(flip(c), j.radius, IM_COL32(255, 255, 255, 140), 40, 3.0f);
    dl->AddCircleFilled(flip(h), j.radius * 0.4f, IM_COL32(255, 255, 255, 170), 32);
    (void)context;
}

// Sets the game up and runs it until the player quits or the frame target is reached. Each pass
// reads events, gives the camera the window's size, works out how many game frames are due, steps
// them and draws once. The return value is the exit code: 0 for a normal end, 2 when setup fails,
// 1 when the screenshot cannot be written. Being declared first, the window is destroyed last,
// after the objects that draw into it.
int RunPlay(const PlayOptions& o) {
    desktop::DesktopWindow window;
    std::string error;
    desktop::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "lootrun play: %s\n", error.c_str());
        return 2;
    }
    desktop::SceneView sceneView;
    if (!sceneView.Init()) {
        std::fprintf(stderr, "lootrun play: the OpenGL shaders did not build\n");
        return 2;
    }
    desktop::UiView uiView;
    GameSession session;
    if (!session.Boot({o.levelDir, o.seed}, error)) {
        std::fprintf(stderr, "lootrun play: %s\n", error.c_str());
        return 2;
    }
    Context& context = session.context();
    // Sound is optional: if the device does not open, the message goes to stderr and the game goes
    // on. This has to follow Boot, since the backend is set on the session's context.
    if (!o.mute) {
        auto audio = std::make_unique<desktop::SdlAudioBackend>();
        if (audio->Open(error)) {
            Audio::Of(context).SetBackend(std::move(audio));
        } else {
            std::fprintf(stderr, "lootrun play: %s; playing without sound\n", error.c_str());
        }
    }
    std::unique_ptr<HumanDriver> bot;
    if (o.autopilot) {
        bot = std::make_unique<AutopilotDriver>(o.seed);
    }
    InputRecorder recorder;
    if (!o.record.empty() && !recorder.Open(o.record, error)) {
        std::fprintf(stderr, "lootrun play: %s\n", error.c_str());
        return 2;
    }
    SDL_GameController* pad = nullptr;
    // Takes the first device SDL knows as a game controller; the search runs once, before the
    // loop.
    for (int i = 0; i < SDL_NumJoysticks() && pad == nullptr; ++i) {
        if (SDL_IsGameController(i)) {
            pad = SDL_GameControllerOpen(i);
        }
    }

    HandState hands;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double accumulator = 0.0;
    double workSeconds = 0.0;
    uint64_t measuredFrames = 0;
    bool running = true;
    const bool fixedRun = o.frames > 0;
    while (running) {
        int w = 0;
        int h = 0;
        window.DrawableSize(w, h);
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT) {
                running = false;
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
                hands.paused = !hands.paused;
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                window.ToggleFullscreen();
            } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                int ww = 0;
                int wh = 0;
                SDL_GetWindowSize(window.sdl(), &ww, &wh);
                // Mouse events come in window units while the view is in drawable pixels, which
                // differ on high-density screens: 1080 pixels across a window of 540 give a factor
                // of 2.
                const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
                const Vec2 at{static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sx};
                // The interface gets the click first; only one it does not take starts a drag.
                if (!uiView.Click(context, at, {static_cast<float>(w), static_cast<float>(h)})) {
                    hands.mouseDown = true;
                    hands.pressedSinceLastFrame = true;
                    hands.down = hands.now = at;
                }
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                hands.mouseDown = false;
            } else if (e.type == SDL_MOUSEMOTION) {
                int ww = 0;
                int wh = 0;
                SDL_GetWindowSize(window.sdl(), &ww, &wh);
                const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
                hands.now = {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sx};
            }
        }
        if (Camera* cam = Camera::Main(context)) {
            cam->screenWidth = static_cast<float>(std::max(1, w));
            cam->screenHeight = static_cast<float>(std::max(1, h));
        }

        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        // Moved on even while paused, so the time spent in a pause is not made up afterwards.
        last = now;
        const auto workStart = Clock::now();
        int due = 0;
        if (fixedRun) {
            // A fixed run is for tests and pictures: several game frames per drawn frame.
            const uint64_t left = o.frames > session.frame() ? o.frames - session.frame() : 0;
            due = static_cast<int>(std::min<uint64_t>(left, 8));
        } else if (!hands.paused) {
            // The cap drops time beyond a quarter of a second, so after a stall the game does not
            // rush through a long backlog.
            accumulator = std::min(accumulator + elapsed, 0.25);
            const double step = context.time().fixedStep;
            due = static_cast<int>(accumulator / step);
            // The remainder waits for the next pass: with a step of 0.02, 0.05 seconds run 2
            // frames and keep 0.01.
            accumulator -= due * step;
        }
        for (int i = 0; i < due; ++i) {
            InputFrame in;
            if (bot) {
                in = bot->Next(session);
            } else {
                in.frame = session.frame() + 1;
                const Vec2 keys = KeyAxes(pad);
                const bool keyHeld = keys.x != 0.0f || keys.y != 0.0f;
                in.held = hands.mouseDown || keyHeld;
                // Keys press only on the frame they go from none held to some held, so changing
                // direction without a gap is not a new press.
                in.pressed = hands.pressedSinceLastFrame || (keyHeld && !hands.keyWasHeld);
                hands.keyWasHeld = keyHeld;
                const float radius = JoystickRadius();
                if (hands.mouseDown) {
                    // Drag offset in joystick radii; y up on screen is forward in the city.
                    in.h = std::clamp((hands.now.x - hands.down.x) / radius, -1.0f, 1.0f);
                    in.v = std::clamp((hands.down.y - hands.now.y) / radius, -1.0f, 1.0f);
                } else if (keyHeld) {
                    in.h = keys.x;
                    in.v = keys.y;
                }
                // Cleared inside the loop, so when several frames are due only the first carries
                // the press, and when none is due the press waits.
                hands.pressedSinceLastFrame = false;
            }
            if (!o.record.empty()) {
                // Written before the step, whoever steers, so the file can also hold an autopilot
                // run.
                recorder.Write(in);
            }
            session.Step(in);
        }
        window.BeginUiFrame();
        sceneView.Draw(context, w, h);
        uiView.Draw(context, {static_cast<float>(w), static_cast<float>(h)});
        DrawJoystick(context, h);
        if (hands.paused) {
            ImGui::GetForegroundDrawList()->AddText(
                ImGui::GetFont(), 48.0f,
                ImVec2(static_cast<float>(w) * 0.5f - 70.0f, static_cast<float>(h) * 0.45f),
                IM_COL32(255, 255, 255, 255), "Paused");
        }
        if (due > 0) {
            // Covers stepping and issuing the drawing but not the swap, so waiting there for the
            // display is not counted; passes without a game frame are left out.
            workSeconds += std::chrono::duration<double>(Clock::now() - workStart).count();
            measuredFrames += static_cast<uint64_t>(due);
        }
        if (fixedRun && session.frame() >= o.frames) {
            // The last frame of a fixed run does not go through EndFrameAndSwap: the interface is
            // rendered here so that the picture can be taken before a swap, which would leave the
            // back buffer's content undefined.
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            if (!o.screenshot.empty() && !window.Screenshot(o.screenshot, error)) {
                std::fprintf(stderr, "lootrun play: %s\n", error.c_str());
                return 1;
            }
            running = false;
        } else {
            window.EndFrameAndSwap();
        }
    }
    if (o.frameStats && measuredFrames > 0) {
        // The average is per game frame, not per drawn one: a pass that steps 8 frames and draws
        // once counts as 8.
        std::printf("frames: %llu, average frame time (game + render): %.3f ms, draw calls: %d\n",
                    static_cast<unsigned long long>(measuredFrames), 1000.0 * workSeconds / measuredFrames,
                    sceneView.drawCalls());
    }
    if (pad != nullptr) {
        SDL_GameControllerClose(pad);
    }
    sceneView.Shutdown();
    return 0;
}

}  // namespace

void RegisterPlayCommand(CLI::App& app) {
    // Shared, because the options bind to its fields and the callback reads them at parsing time,
    // after this function has returned; the callback's copy keeps it alive.
    auto o = std::make_shared<PlayOptions>();
    CLI::App* play =
        app.add_subcommand("play", "Play the game in a window (mouse drag, arrows/WASD or a controller)");
    play->add_option("--level-dir", o->levelDir,
                     "Folder with build.json and the scene files (default: shipped)");
    play->add_option("--seed", o->seed, "Seed of the game's random source")->capture_default_str();
    play->add_flag("--mute", o->mute, "Play without sound");
    play->add_option("--record", o->record,
                     "Write the input frames to FILE (replay with sim --human replay:FILE)");
    play->add_flag("--autopilot", o->autopilot, "Let the headless bot drive the human leader");
    play->add_option("--frames", o->frames, "Run exactly N game frames as fast as possible, then stop");
    play->add_option("--screenshot", o->screenshot, "With --frames: write the last frame to a PNG file");
    play->add_option("--width", o->width, "Window width in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    play->add_option("--height", o->height, "Window height in pixels")
        ->check(CLI::Range(64, 8192))
        ->capture_default_str();
    play->add_flag("--fullscreen", o->fullscreen, "Start in full screen (F11 toggles)");
    play->add_flag("--frame-stats", o->frameStats, "Print the average frame time when the game closes");
    play->callback([o] {
        // A screenshot is taken only at the end of a fixed run, so without a frame count it would
        // not be written; the command refuses instead.
        if (!o->screenshot.empty() && o->frames == 0) {
            std::fprintf(stderr, "lootrun play: --screenshot needs --frames N\n");
            SetExitCode(2);
            return;
        }
        SetExitCode(RunPlay(*o));
    });
}

}  // namespace lr::app
