// Fuzz target of the level loader: any bytes either load or are refused with a message, and a
// level that loads saves to a text that loads again and saves to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/context.hpp"
#include "platform/level/level_file.hpp"
#include "platform/level/utf8.hpp"
#include "support/game_components.hpp"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "level fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// One line of valid UTF-8 without control characters, whatever bytes the level held.
bool IsOneLineOfText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = lr::ValidUtf8Length(text, i);
        if (n == 0 || static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f) {
            return false;
        }
        i += n;
    }
    return !text.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        lr::RegisterGameComponents();
        return true;
    }();
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lr::LevelLoadOptions edit{.editMode = true};
    std::string error;
    std::string saved;
    {
        lr::Context ctx;
        ctx.log().SetCapture(false);
        if (!lr::LoadLevelText(ctx, text, "fuzz.json", error, edit)) {
            if (!IsOneLineOfText(error)) {
                Broken("a refused level needs one message line of valid text", error);
            }
            return 0;
        }
        if (!lr::SaveLevelText(ctx, saved, error)) {
            Broken("a loaded level failed to save", error);
        }
    }
    lr::Context again;
    again.log().SetCapture(false);
    if (!lr::LoadLevelText(again, saved, "fuzz-saved.json", error, edit)) {
        Broken("a saved level failed to load", error);
    }
    std::string resaved;
    if (!lr::SaveLevelText(again, resaved, error) || resaved != saved) {
        Broken("a saved level changed on its second save", error);
    }
    return 0;
}
