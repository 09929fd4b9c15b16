/*
 * Keeps one settings object per context, reached by context or through the current one.
 */
#include "platform/render/render_settings.hpp"

#include "platform/core/context.hpp"

namespace lr {

RenderSettings& RenderSettings::Of(Context& context) {
    return context.Statics<RenderSettings>();
}

RenderSettings& RenderSettings::Current() {
    return Of(Context::Current());
}

}  // namespace lr
