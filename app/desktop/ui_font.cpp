#include "app/desktop/ui_font.hpp"

#include <imgui.h>

#include <filesystem>
#include <span>

namespace lr::desktop {

namespace {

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
    // Rasterised large: HUD texts are scaled down far more often than up.
    AddFirstFont(kFonts, 72.0f);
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

ImFont* UiFont() {
    if (ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().Fonts->Fonts.empty()) {
        return nullptr;
    }
    return ImGui::GetIO().Fonts->Fonts[0];
}

Vec2 MeasureUiText(std::string_view text, float pixelSize) {
    ImFont* font = UiFont();
    if (font == nullptr || text.empty() || pixelSize < 1.0f) {
        return {};
    }
    const ImVec2 extent = font->CalcTextSizeA(pixelSize, 1e6f, 0.0f, text.data(), text.data() + text.size());
    return {extent.x, extent.y};
}

}  // namespace lr::desktop
