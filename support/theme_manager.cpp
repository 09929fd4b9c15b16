/*
 * Publishes the first live manager through the context's statics, and copies its theme's sky
 * material into the render settings at start.
 */
#include "support/theme_manager.hpp"

#include "platform/core/context.hpp"
#include "platform/render/render_settings.hpp"

namespace lr {

namespace {

struct ThemeManagerStatics {
    Ref<ThemeManager> instance;
};

ThemeManagerStatics& Statics(Context& context) {
    return context.Statics<ThemeManagerStatics>();
}

}  // namespace

void ThemeManager::VisitFields(FieldVisitor& v) {
    Visit(v, "currentTheme", currentTheme);
}

void ThemeManager::Awake() {
    ThemeManagerStatics& statics = Statics(context());
    // A destroyed manager tests as empty here, so a later scene's manager can become the instance.
    if (!statics.instance) {
        statics.instance = this;
    }
}

void ThemeManager::Start() {
    RenderSettings::Of(context()).skyMaterial = currentTheme.skybox_mat;
}

ThemeManager* ThemeManager::instance(Context& context) {
    return Statics(context).instance.Get();
}

Theme* ThemeManager::theme(Context& context) {
    ThemeManager* manager = instance(context);
    // The pointer reaches into the manager, so it is valid only while that manager lives.
    return manager != nullptr ? &manager->currentTheme : nullptr;
}

}  // namespace lr
