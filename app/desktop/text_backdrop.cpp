/*
 * Decides which colour a text has to stand out from, and whether it needs an outline, by trying
 * the label pill, then a solid image, then the outline itself.
 */
#include "app/desktop/text_backdrop.hpp"

#include "platform/core/game_object.hpp"
#include "platform/ui/contrast.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr::desktop {

namespace {

// An image with a sprite does not count, since its color alone does not tell what is drawn.
const UiImage* SolidImage(const GameObject& obj) {
    const UiImage* image = obj.GetComponent<UiImage>();
    return image != nullptr && image->enabled && image->sprite.empty() &&
                   image->color.a >= kSolidBackdropAlpha
               ? image
               : nullptr;
}

}  // namespace

TextBackground BackgroundOf(const GameObject& textObject, const UiText& text, bool worldLabel) {
    if (worldLabel) {
        return {kLabelBackdrop, false};
    }
    // The text's own image draws under it, else its parent's.
    const UiImage* image = SolidImage(textObject);
    // Only the direct parent is tried; images further up are not considered.
    if (image == nullptr && textObject.transform().parent() != nullptr) {
        image = SolidImage(textObject.transform().parent()->gameObject());
    }
    if (image != nullptr) {
        return {image->color, false};
    }
    return {contrast::OutlineFor(text.color), true};
}

}  // namespace lr::desktop
