#pragma once
// Physics layers: up to 32, named by the level data.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lr {

inline constexpr int kLayerCount = 32;

struct LayerBits {
    uint32_t mask = 0;
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (mask >> layer) & 1u;
    }
    static constexpr LayerBits Of(int layer) {
        return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u};
    }
    static constexpr LayerBits All() { return {0xffffffffu}; }
    friend bool operator==(const LayerBits&, const LayerBits&) = default;
};

// Layer names and which layer pairs collide; owned by the application context, filled from the level.
class LayerTable {
public:
    LayerTable();
    // Index of a named layer, or -1.
    int IndexOf(std::string_view name) const;
    const std::string& NameOf(int layer) const;
    void SetName(int layer, std::string name);
    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    // Row a holds bit b when layers a and b collide.
    const std::array<uint32_t, kLayerCount>& matrix() const { return matrix_; }
    void Reset();

private:
    std::array<std::string, kLayerCount> names_;
    std::array<uint32_t, kLayerCount> matrix_;
};

}  // namespace lr
