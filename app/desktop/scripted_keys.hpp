#pragma once
// Key presses planned for given game frames, for scripted runs and tests of the window's own keys
// (F11 for full screen, Escape to pause): "F11@30,F11@90" presses F11 once 30 game frames have
// run and again at 90. Key names are SDL's ("F11", "Escape", "Space").
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lr::desktop {

class ScriptedKeys {
public:
    // False with a reason for a malformed list or an unknown key name.
    bool Parse(const std::string& script, std::string& error);
    // Pushes the key-down events that are due by this game frame, each once, in the listed order.
    void PushDue(uint64_t framesRun);
    bool empty() const { return presses_.empty(); }

private:
    struct Press {
        SDL_Keycode key;
        uint64_t frame;
        bool pushed = false;
    };
    std::vector<Press> presses_;
};

}  // namespace lr::desktop
