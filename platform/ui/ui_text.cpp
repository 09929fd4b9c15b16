/*
 * Visits a text widget's four fields, with Positive() given for the font size.
 */
#include "platform/ui/ui_text.hpp"

namespace lr {

void UiText::VisitFields(FieldVisitor& v) {
    Visit(v, "text", text);
    Visit(v, "color", color);
    Visit(v, "fontSize", fontSize, Positive());
    Visit(v, "alignment", alignment);
}

}  // namespace lr
