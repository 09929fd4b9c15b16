/*
 * Keeps layer names beside a 32 by 32 bit matrix of colliding pairs. Layer numbers out of range
 * are tolerated: reads give an empty name or false, and writes change nothing.
 */
#include "platform/core/layer_bits.hpp"

namespace lr {

LayerTable::LayerTable() {
    Reset();
}

void LayerTable::Reset() {
    names_.fill(std::string{});
    names_[0] = "Default";
    matrix_.fill(0xffffffffu);
}

int LayerTable::IndexOf(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kLayerCount; ++i) {
        if (names_[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& LayerTable::NameOf(int layer) const {
    static const std::string empty;
    return layer >= 0 && layer < kLayerCount ? names_[static_cast<size_t>(layer)] : empty;
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) {
        names_[static_cast<size_t>(layer)] = std::move(name);
    }
}

bool LayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return false;
    }
    return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        return;
    }
    const auto ua = static_cast<size_t>(a);
    const auto ub = static_cast<size_t>(b);
    // Both rows change together so that Collides(a, b) equals Collides(b, a): for layers 2 and 5,
    // row 2 changes bit 5 and row 5 changes bit 2.
    if (collide) {
        matrix_[ua] |= 1u << b;
        matrix_[ub] |= 1u << a;
    } else {
        matrix_[ua] &= ~(1u << b);
        matrix_[ub] &= ~(1u << a);
    }
}

}  // namespace lr
