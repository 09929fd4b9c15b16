#pragma once
// Engine-internal: the colliders that can never pair (static or kinematic colliders on a layer that
// collides with no layer in use: a crowd's members, ring markers), kept for queries only. Bullet
// never sees them. A uniform grid of square columns over the ground holds each by its object's
// position, so a move costs at most a cell change; a query visits the columns its sphere or ray can
// reach and tests every collider there exactly, the same way it tests the stepped world's.
//
// Limits: a collider whose shape reaches further from its centre than a cell is wide sits in a list
// of large ones that every query visits. Cells are made for every column a collider ever stood in
// and kept (a city's columns are few); the table grows by doubling, so a warmed grid allocates
// nothing. Records link themselves into their cell's list (ColliderRecord::gridCell and the
// neighbours), and records never move in memory (RecordPool), so the lists hold pointers.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

class QuietGrid {
public:
    static constexpr float kCellSize = 4.0f;

    QuietGrid();

    // Puts the record in by its object's position (record.position) and how far its shape reaches
    // from there (record.gridReach).
    void Insert(ColliderRecord& r);
    // After the record's position or reach changed.
    void Update(ColliderRecord& r);
    // After its reach or shape offset changed at the position it is filed by: its cell stays.
    void Reposed(ColliderRecord& r);
    void Remove(ColliderRecord& r);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Bounds of every place a collider has been since the grid was made (they only grow). Queries
    // use them, with the stepped world's, to know how far an unlimited ray must reach.
    bool Bounds(btVector3& lo, btVector3& hi) const;

    // Calls fn(ColliderRecord&) once for every record whose shape may reach into the horizontal box.
    template <typename Fn>
    void ForEachNear(float minX, float minZ, float maxX, float maxZ, Fn&& fn);
    // Whether ForEachNear over the same box would call fn for this record (one in the grid).
    bool Visits(const ColliderRecord& r, float minX, float minZ, float maxX, float maxZ) const;
    // Calls fn(ColliderRecord&) once for every record whose shape may reach the segment's column
    // path (its horizontal projection); a vertical segment visits the columns around one point.
    template <typename Fn>
    void ForEachAlong(const btVector3& from, const btVector3& to, Fn&& fn);

private:
    struct Cell {
        int32_t x = 0;
        int32_t z = 0;
        ColliderRecord* head = nullptr;  // nullptr for a slot never used
        uint32_t visit = 0;              // the query that last visited it
        bool used = false;
    };

    // The columns a query of a horizontal box visits: the box grown by the largest reach, and
    // whether to walk the cells there are (a box wider than the city) rather than its columns.
    struct Span {
        float x0 = 0.0f;
        float x1 = 0.0f;
        float z0 = 0.0f;
        float z1 = 0.0f;
        bool byCells = false;
    };
    Span SpanOf(float minX, float minZ, float maxX, float maxZ) const;
    static bool CellIn(const Cell& cell, const Span& span) {
        const float cx = static_cast<float>(cell.x) * kCellSize;
        const float cz = static_cast<float>(cell.z) * kCellSize;
        return cx + kCellSize >= span.x0 && cx <= span.x1 && cz + kCellSize >= span.z0 && cz <= span.z1;
    }

    // A cell is a power of two metres wide, so the division is an exact multiplication; the floor
    // is taken without a library call. Places beyond a billion cells (or not a number) share the
    // outermost column.
    static int32_t Column(float v) {
        float cells = v * (1.0f / kCellSize);
        cells = cells > -1e9f ? (cells < 1e9f ? cells : 1e9f) : -1e9f;
        const auto whole = static_cast<int32_t>(cells);
        return whole - (cells < static_cast<float>(whole) ? 1 : 0);
    }
    // The table slot of a column, or -1.
    int32_t Find(int32_t x, int32_t z) const;
    int32_t FindOrAdd(int32_t x, int32_t z);
    void Grow();
    void Link(ColliderRecord& r, int32_t cell);
    void Unlink(ColliderRecord& r);
    void Grown(const ColliderRecord& r);
    template <typename Fn>
    void VisitCell(int32_t x, int32_t z, Fn& fn);

    std::vector<Cell> cells_;  // open addressing, capacity a power of two, at most half full
    size_t usedCells_ = 0;
    std::vector<ColliderRecord*> large_;
    size_t count_ = 0;
    float reach_ = 0.0f;  // the largest reach of a record in the cells (at most a cell's width)
    uint32_t visit_ = 0;
    bool haveBounds_ = false;
    float lo_[3] = {0.0f, 0.0f, 0.0f};
    float hi_[3] = {0.0f, 0.0f, 0.0f};
};

// Every pose of a moving member grows the bounds (twice a step), so it is kept inline.
inline void QuietGrid::Grown(const ColliderRecord& r) {
    const float c[3] = {r.position.x + r.shapeOffset.x, r.position.y + r.shapeOffset.y,
                        r.position.z + r.shapeOffset.z};
    if (!haveBounds_) {
        for (int i = 0; i < 3; ++i) {
            const float e = static_cast<float>(r.localExtent[i]);
            lo_[i] = c[i] - e;
            hi_[i] = c[i] + e;
        }
        haveBounds_ = true;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const float e = static_cast<float>(r.localExtent[i]);
        lo_[i] = std::min(lo_[i], c[i] - e);
        hi_[i] = std::max(hi_[i], c[i] + e);
    }
}

template <typename Fn>
void QuietGrid::VisitCell(int32_t x, int32_t z, Fn& fn) {
    const int32_t slot = Find(x, z);
    if (slot < 0) {
        return;
    }
    Cell& cell = cells_[static_cast<size_t>(slot)];
    if (cell.visit == visit_) {
        return;
    }
    cell.visit = visit_;
    for (ColliderRecord* r = cell.head; r != nullptr;) {
        ColliderRecord* next = r->gridNext;  // fn may not change the grid, but read ahead anyway
        fn(*r);
        r = next;
    }
}

template <typename Fn>
void QuietGrid::ForEachNear(float minX, float minZ, float maxX, float maxZ, Fn&& fn) {
    for (ColliderRecord* r : large_) {
        fn(*r);
    }
    if (count_ == large_.size()) {
        return;
    }
    ++visit_;
    const Span span = SpanOf(minX, minZ, maxX, maxZ);
    if (span.byCells) {
        for (Cell& cell : cells_) {
            if (cell.used && CellIn(cell, span)) {
                VisitCell(cell.x, cell.z, fn);
            }
        }
        return;
    }
    const int32_t cx1 = Column(span.x1);
    const int32_t cz1 = Column(span.z1);
    for (int32_t z = Column(span.z0); z <= cz1; ++z) {
        for (int32_t x = Column(span.x0); x <= cx1; ++x) {
            VisitCell(x, z, fn);
        }
    }
}

template <typename Fn>
void QuietGrid::ForEachAlong(const btVector3& from, const btVector3& to, Fn&& fn) {
    const float fx = static_cast<float>(from.x());
    const float fz = static_cast<float>(from.z());
    const float tx = static_cast<float>(to.x());
    const float tz = static_cast<float>(to.z());
    const float dx = tx - fx;
    const float dz = tz - fz;
    // A short path (a ray cast down, the usual case) is a small box.
    if (std::fabs(dx) <= 2.0f * kCellSize && std::fabs(dz) <= 2.0f * kCellSize) {
        ForEachNear(std::min(fx, tx), std::min(fz, tz), std::max(fx, tx), std::max(fz, tz), fn);
        return;
    }
    for (ColliderRecord* r : large_) {
        fn(*r);
    }
    if (count_ == large_.size()) {
        return;
    }
    ++visit_;
    // Along the columns the segment crosses (Amanatides and Woo), each with its eight neighbours:
    // a shape reaches at most a cell's width from its centre, so its centre lies in one of them.
    int32_t x = Column(fx);
    int32_t z = Column(fz);
    const int32_t endX = Column(tx);
    const int32_t endZ = Column(tz);
    const int32_t stepX = dx > 0.0f ? 1 : -1;
    const int32_t stepZ = dz > 0.0f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float deltaX = dx != 0.0f ? std::fabs(kCellSize / dx) : inf;
    const float deltaZ = dz != 0.0f ? std::fabs(kCellSize / dz) : inf;
    const float edgeX = static_cast<float>(stepX > 0 ? x + 1 : x) * kCellSize;
    const float edgeZ = static_cast<float>(stepZ > 0 ? z + 1 : z) * kCellSize;
    float nextX = dx != 0.0f ? (edgeX - fx) / dx : inf;
    float nextZ = dz != 0.0f ? (edgeZ - fz) / dz : inf;
    const int32_t maxSteps = std::abs(endX - x) + std::abs(endZ - z) + 1;
    for (int32_t i = 0; i < maxSteps; ++i) {
        for (int32_t nz = z - 1; nz <= z + 1; ++nz) {
            for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                VisitCell(nx, nz, fn);
            }
        }
        if (x == endX && z == endZ) {
            break;
        }
        if (nextX < nextZ) {
            nextX += deltaX;
            x += stepX;
        } else {
            nextZ += deltaZ;
            z += stepZ;
        }
    }
}

}  // namespace lr
