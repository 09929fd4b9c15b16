#pragma once
// A picture of what was drawn: the GL back buffer of the current context written as a PNG.
#include <string>

namespace lr::desktop {

// Reads width x height pixels from the bottom-left of the back buffer; false with a reason.
bool WriteScreenshot(int width, int height, const std::string& path, std::string& error);

}  // namespace lr::desktop
