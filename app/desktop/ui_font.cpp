#include "app/desktop/ui_font.hpp"

#include <imgui.h>

#include <filesystem>

namespace lr::desktop {

void LoadUiFont() {
    static constexpr const char* kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    };
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : kFonts) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            if (io.Fonts->AddFontFromFileTTF(path, 72.0f) != nullptr) {
                return;
            }
        }
    }
    io.Fonts->AddFontDefault();
}

void LoadPanelFont(float size) {
    static constexpr const char* kFonts[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    };
    ImGuiIO& io = ImGui::GetIO();
    for (const char* path : kFonts) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) {
            if (ImFont* font = io.Fonts->AddFontFromFileTTF(path, size)) {
                io.FontDefault = font;
                return;
            }
        }
    }
    ImFontConfig config;
    config.SizePixels = size;
    io.FontDefault = io.Fonts->AddFontDefault(&config);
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
