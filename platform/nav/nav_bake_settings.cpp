#include <algorithm>
#include <cmath>

#include "platform/nav/nav_types.hpp"

namespace lr {

void NavBakeSettings::VisitFields(FieldVisitor& v) {
    Visit(v, "agentRadius", agentRadius, InRange(0.0, 100.0));
    Visit(v, "agentHeight", agentHeight, Positive());
    Visit(v, "agentClimb", agentClimb, InRange(0.0, 100.0));
    Visit(v, "agentMaxSlope", agentMaxSlope, InRange(0.0, 89.0));
    Visit(v, "cellSize", cellSize, Positive());
    Visit(v, "cellHeight", cellHeight, Positive());
    Visit(v, "tileSize", tileSize, InRange(8.0, 184.0));
}

NavBakeSettings NavBakeSettings::Sanitized() const {
    NavBakeSettings s = *this;
    const auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    // Sizes that must be positive fall back to the defaults when they are not.
    const auto positiveOr = [](float value, float fallback) {
        return std::isfinite(value) && value > 0.0f ? value : fallback;
    };
    const NavBakeSettings defaults;
    s.agentRadius = std::clamp(finiteOr(s.agentRadius, defaults.agentRadius), 0.0f, 100.0f);
    s.agentHeight = std::clamp(positiveOr(s.agentHeight, defaults.agentHeight), 0.01f, 100.0f);
    s.agentClimb = std::clamp(finiteOr(s.agentClimb, defaults.agentClimb), 0.0f, 100.0f);
    s.agentMaxSlope = std::clamp(finiteOr(s.agentMaxSlope, defaults.agentMaxSlope), 0.0f, 89.0f);
    s.cellSize = std::clamp(positiveOr(s.cellSize, defaults.cellSize), 0.01f, 10.0f);
    s.cellHeight = std::clamp(positiveOr(s.cellHeight, defaults.cellHeight), 0.01f, 10.0f);
    // The voxel walls around a tile are the agent radius wide: keep it at 32 voxels at most, so a
    // tile with its border still fits the 255-voxel layers the carving cache stores.
    s.cellSize = std::max(s.cellSize, s.agentRadius / 32.0f);
    // Clearance needs at least three voxels of height.
    s.cellHeight = std::min(s.cellHeight, s.agentHeight / 3.0f);
    s.tileSize = std::clamp(s.tileSize, 8, 184);
    return s;
}

}  // namespace lr
