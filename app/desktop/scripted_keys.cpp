/*
 * Turns a comma-separated script into a list of key presses and later feeds them to SDL's event
 * queue as if typed. Parse builds the list; PushDue is then called with the growing frame count
 * and marks what it has sent, so repeated calls send nothing twice.
 */
#include "app/desktop/scripted_keys.hpp"

#include <charconv>
#include <sstream>

namespace lr::desktop {

bool ScriptedKeys::Parse(const std::string& script, std::string& error) {
    presses_.clear();
    std::stringstream items(script);
    std::string item;
    while (std::getline(items, item, ',')) {
        // Splitting at the last @ lets the key itself be @: "@@5" is key "@" at frame 5.
        const size_t at = item.rfind('@');
        if (at == std::string::npos || at == 0 || at + 1 == item.size()) {
            error = "--press wants KEY@FRAME items separated by commas (got '" + item + "')";
            return false;
        }
        const std::string name = item.substr(0, at);
        uint64_t frame = 0;
        const char* first = item.data() + at + 1;
        const char* last = item.data() + item.size();
        const auto [end, ec] = std::from_chars(first, last, frame);
        // The number must fill the rest of the item: "30x" stops at the x and is refused.
        if (ec != std::errc() || end != last) {
            error = "--press: '" + item.substr(at + 1) + "' is not a frame number";
            return false;
        }
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) {
            error = "--press: unknown key '" + name + "' (SDL key names: F11, Escape, Space, ...)";
            return false;
        }
        presses_.push_back({key, frame});
    }
    return true;
}

void ScriptedKeys::PushDue(uint64_t framesRun) {
    for (Press& p : presses_) {
        // A press whose exact frame was skipped still goes out at the next call.
        if (p.pushed || p.frame > framesRun) {
            continue;
        }
        p.pushed = true;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = 0;
        e.key.keysym.sym = p.key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(p.key);
        SDL_PushEvent(&e);
    }
}

}  // namespace lr::desktop
