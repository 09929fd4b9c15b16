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

Vec2 MeasureUiText(std::string_view text, float pixelSize) {
    // Outside a frame (a layout check) the atlas's first face is the one a frame would use.
    ImFont* font = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFont() : nullptr;
    if (font == nullptr && ImGui::GetCurrentContext() != nullptr && !ImGui::GetIO().Fonts->Fonts.empty()) {
        font = ImGui::GetIO().Fonts->Fonts[0];
    }
    if (font == nullptr || text.empty() || pixelSize < 1.0f) {
        return {};
    }
    const ImVec2 extent = font->CalcTextSizeA(pixelSize, 1e6f, 0.0f, text.data(), text.data() + text.size());
    return {extent.x, extent.y};
}

}  // namespace lr::desktop
