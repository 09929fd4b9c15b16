#include "platform/render/renderer.hpp"

namespace lr {

void Renderer::VisitFields(FieldVisitor& v) {
    Visit(v, "materialColor", materialColor);
    Visit(v, "mesh", mesh);
    Visit(v, "size", size);
}

}  // namespace lr
