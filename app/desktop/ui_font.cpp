#include "app/desktop/ui_font.hpp"

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>

namespace lr::desktop {

namespace {

// The HUD's face at a few sizes, largest first. A text is drawn from the smallest face at least as
// large as it, so no glyph is shrunk to less than half its size: a 72-pixel glyph drawn 12 pixels
// high loses its shape (a 0 reads as a Q on a phone's scoreboard).
constexpr float kUiFaceSizes[] = {72.0f, 36.0f, 18.0f};

// The first of the faces the system has, at size pixels; ImGui's built-in font where it has none.
ImFont* AddFirstFont(std::span<const char* const> paths, float size) {
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : paths) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            if (ImFont* font = io.Fonts->AddFontFromFileTTF(path, size)) {
                return font;
            }
        }
    }
    ImFontConfig config;
    config.SizePixels = size;
    return io.Fonts->AddFontDefault(&config);
}

}  // namespace

void LoadUiFont() {
    static constexpr const char* kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    };
    for (const float size : kUiFaceSizes) {
        AddFirstFont(kFonts, size);
    }
}

void LoadPanelFont(float size) {
    static constexpr const char* kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };
    ImGui::GetIO().FontDefault = AddFirstFont(kFonts, size);
}

ImFont* UiFont(float pixelSize) {
    if (ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().Fonts->Fonts.empty()) {
        return nullptr;
    }
    const ImVector<ImFont*>& fonts = ImGui::GetIO().Fonts->Fonts;
    ImFont* best = fonts[0];
    const int faces = std::min(fonts.Size, static_cast<int>(std::size(kUiFaceSizes)));
    for (int i = 1; i < faces && fonts[i]->FontSize >= pixelSize; ++i) {
        best = fonts[i];
    }
    return best;
}

Vec2 MeasureUiText(std::string_view text, float pixelSize) {
    ImFont* font = UiFont(pixelSize);
    if (font == nullptr || text.empty() || pixelSize < 1.0f) {
        return {};
    }
    const ImVec2 extent = font->CalcTextSizeA(pixelSize, 1e6f, 0.0f, text.data(), text.data() + text.size());
    return {extent.x, extent.y};
}

}  // namespace lr::desktop
