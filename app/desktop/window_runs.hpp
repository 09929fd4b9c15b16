#pragma once
// The window commands as lootrun-desktop runs them, once their options are read (see
// app/window_commands.hpp). Each returns the command's exit code.
#include "app/window_commands.hpp"

namespace lr::app {

int RunPlay(const PlayOptions& o);
int RunWatch(const WatchCommandOptions& o);
int RunEdit(const EditOptions& o);

}  // namespace lr::app
