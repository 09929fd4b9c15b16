#pragma once
// The browser page's options, read from its address the way the command line reads `lootrun play`'s
// flags: "?seed=7&autopilot=1" plays seed 7 with the autopilot, so a shared link replays a seed.
// The address is anyone's to write: only the keys below are read, each value is checked, and
// anything else is reported and left at its default.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_session.hpp"

namespace lr::app {

struct UrlOptions {
    uint64_t seed = kDefaultSeed;
    bool autopilot = false;
    bool mute = false;
    bool frameStats = false;  // the frame time in the browser's console, every few seconds
};

struct ParsedUrlOptions {
    UrlOptions options;
    std::vector<std::string> problems;  // one line per key or value that was not taken
};

// query: the address's search part, with or without its leading '?'.
ParsedUrlOptions ParseUrlOptions(std::string_view query);

}  // namespace lr::app
