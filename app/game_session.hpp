#pragma once
// One run of the game as the front ends drive it: a fresh application context, the game's
// component types, the build's scene list from a level directory, and the boot through the
// launcher scene. Both `lootrun sim` and `lootrun play` stand on it, so they compute the same game.
#include <cstdint>
#include <memory>
#include <string>

#include "app/input_recording.hpp"
#include "platform/core/context.hpp"

namespace lr {
class FileSceneSource;
}

namespace lr::app {

// The seed a run uses when none is given, so every front end plays the same default match.
inline constexpr uint64_t kDefaultSeed = 20261222;

struct SessionOptions {
    std::string levelDir;  // holds build.json; empty: the shipped levels
    uint64_t seed = kDefaultSeed;
};

class GameSession {
public:
    GameSession();
    ~GameSession();

    // Validates every scene of the build list, then loads the launcher scene. False with one line
    // naming the file (and the JSON path) at fault. Each scene file is parsed once for the run; a
    // build tree keeps, beside its outputs, stamps of scene texts found sound and navigation bakes,
    // so a later run starts without checking or baking them again.
    bool Boot(const SessionOptions& options, std::string& error);
    // Boots on the levels an earlier session opened and checked (options.levelDir is not read).
    bool Boot(const SessionOptions& options, std::shared_ptr<FileSceneSource> levels, std::string& error);

    Context& context() { return *context_; }
    // Feeds one frame of input (pointer and joystick axes) and runs the frame. The desktop also
    // passes where the pointer is on screen (pixels, origin bottom-left), for drawing the joystick;
    // steering comes from the axes alone, so a recording replays the same.
    void Step(const InputFrame& input, const Vec2* screenPosition = nullptr);
    uint64_t frame() const;

private:
    std::unique_ptr<Context> context_;
    std::shared_ptr<FileSceneSource> source_;
};

// Hands one frame of input to the game in `context` (pointer, joystick axes as the axis override;
// the pointer stays where it was unless a screen position is given), as the session does before
// each frame.
void FeedInput(Context& context, const InputFrame& input, const Vec2* screenPosition = nullptr);

// The shipped levels: beside the executable's build tree or in the source tree it was built from.
std::string DefaultLevelDir();
// Where work is kept between runs (navigation bakes, stamps of scenes found sound): the cache folder
// of the build tree the executable runs from; empty (nothing kept) outside a build tree.
std::string BuildCacheFolder();

}  // namespace lr::app
