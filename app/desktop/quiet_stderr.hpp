#pragma once
// Keeps the chatter of system libraries off the terminal for a short scope: display and audio
// drivers print their probing failures (no ALSA card, no Wayland runtime directory) straight to
// stderr, while the game reports what matters in one line of its own.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace lr::desktop {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace lr::desktop
