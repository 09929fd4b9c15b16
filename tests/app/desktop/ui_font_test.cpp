// HUD texts run from a 12-pixel scoreboard row on a small phone to an 80-pixel reward message:
// each is drawn from a face no more than twice its size, or its glyphs lose their shape.
#include "app/desktop/ui_font.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

namespace lr::desktop {
namespace {

TEST(UiFont, EveryTextSizeIsDrawnFromAFaceNearIt) {
    ImGui::CreateContext();
    LoadUiFont();
    LoadPanelFont(16.0f);  // a tool's panel face after the HUD's must not be taken for it
    ImGui::GetIO().Fonts->Build();
    for (float px = 9.0f; px <= 120.0f; px += 0.5f) {
        const ImFont* face = UiFont(px);
        ASSERT_NE(face, nullptr);
        EXPECT_NE(face, ImGui::GetIO().FontDefault) << px;
        if (px <= 72.0f) {
            EXPECT_GE(face->FontSize, px) << "a " << px << "-pixel text is drawn enlarged";
            EXPECT_LE(face->FontSize, 2.0f * px)
                << "a " << px << "-pixel text is shrunk from " << face->FontSize;
        } else {
            EXPECT_EQ(face->FontSize, 72.0f) << "the largest face for the largest texts";
        }
        // Measuring takes the same face as drawing, so the layout fits what is drawn.
        const ImVec2 drawn = face->CalcTextSizeA(px, 1e6f, 0.0f, "$99999");
        EXPECT_FLOAT_EQ(MeasureUiText("$99999", px).x, drawn.x) << px;
    }
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace lr::desktop
