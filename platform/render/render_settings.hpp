#pragma once
// Scene-wide render settings of a context. Materials are named by strings; the renderer looks the
// names up in its own material table.
#include <string>

namespace lr {

class Context;

class RenderSettings {
public:
    static RenderSettings& Of(Context& context);
    static RenderSettings& Current();

    // The material the sky is drawn with; empty for the renderer's plain background.
    std::string skyMaterial;
};

}  // namespace lr
