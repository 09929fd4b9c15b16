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
    if (!statics.instance) {
        statics.instance = this;
    }
}

void ThemeManager::Start() {
    RenderSettings::Of(context()).skyMaterial = currentTheme.skybox_mat;
}

ThemeManager* ThemeManager::instance() {
    return Statics(Context::Current()).instance.Get();
}

Theme* ThemeManager::theme() {
    ThemeManager* manager = instance();
    return manager != nullptr ? &manager->currentTheme : nullptr;
}

}  // namespace lr
