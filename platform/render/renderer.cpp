/*
 * Exposes a renderer's colour, mesh and size to field visitors and lists it for drawing.
 */
#include "platform/render/renderer.hpp"

#include "platform/render/render_world.hpp"

namespace lr {

void Renderer::VisitFields(FieldVisitor& v) {
    Visit(v, "materialColor", materialColor);
    Visit(v, "mesh", mesh);
    Visit(v, "size", size);
}

void Renderer::Awake() {
    RenderWorld::Of(context()).Add(*this);
}

}  // namespace lr
