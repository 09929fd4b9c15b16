/*
 * Keeps collider records in a hash table of ground columns, each used slot heading a linked list
 * that runs through the records themselves. Insert files a record by its position, Update and
 * Reposed keep it filed as it moves or changes shape, and Remove takes it out. Records reaching
 * beyond one cell go to a separate list instead. SpanOf widens a query box by the largest filed
 * reach, and Visits repeats that choice for a single record.
 */
#include "platform/physics/bullet/quiet_grid.hpp"

namespace lr {

namespace {

constexpr size_t kFirstCapacity = 256;

// Both columns pass through uint32_t, so a negative z cannot spread its sign bits over the half
// that holds x.
uint32_t HashColumn(int32_t x, int32_t z) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    return static_cast<uint32_t>((key * 0x9e3779b97f4a7c15ULL) >> 32);
}

}  // namespace

QuietGrid::QuietGrid() : cells_(kFirstCapacity) {}

int32_t QuietGrid::Find(int32_t x, int32_t z) const {
    const size_t mask = cells_.size() - 1;
    // The probe ends because FindOrAdd keeps at least half the slots unused, and used slots are
    // never freed, so a gap proves the column absent.
    for (size_t i = HashColumn(x, z) & mask;; i = (i + 1) & mask) {
        const Cell& cell = cells_[i];
        if (!cell.used) {
            return -1;
        }
        if (cell.x == x && cell.z == z) {
            return static_cast<int32_t>(i);
        }
    }
}

int32_t QuietGrid::FindOrAdd(int32_t x, int32_t z) {
    if (const int32_t found = Find(x, z); found >= 0) {
        return found;
    }
    // With 256 slots the 129th column triggers growth (129 * 2 > 256). This must come before the
    // mask is taken, since growing changes it.
    if ((usedCells_ + 1) * 2 > cells_.size()) {
        Grow();
    }
    const size_t mask = cells_.size() - 1;
    size_t i = HashColumn(x, z) & mask;
    while (cells_[i].used) {
        i = (i + 1) & mask;
    }
    cells_[i] = Cell{x, z, nullptr, 0, true};
    ++usedCells_;
    return static_cast<int32_t>(i);
}

void QuietGrid::Grow() {
    std::vector<Cell> old(cells_.size() * 2);
    old.swap(cells_);
    usedCells_ = 0;
    const size_t mask = cells_.size() - 1;
    for (const Cell& cell : old) {
        if (!cell.used) {
            continue;
        }
        size_t i = HashColumn(cell.x, cell.z) & mask;
        while (cells_[i].used) {
            i = (i + 1) & mask;
        }
        cells_[i] = cell;
        // Marks and counter restart together, so an old mark cannot match a later query number and
        // hide a cell.
        cells_[i].visit = 0;
        ++usedCells_;
        // Slots have moved, so every record in the list needs its new index; the links between
        // records stay valid.
        for (ColliderRecord* r = cell.head; r != nullptr; r = r->gridNext) {
            r->gridCell = static_cast<int32_t>(i);
        }
    }
    visit_ = 0;
}

void QuietGrid::Link(ColliderRecord& r, int32_t cell) {
    Cell& c = cells_[static_cast<size_t>(cell)];
    r.gridCell = cell;
    r.gridPrev = nullptr;
    r.gridNext = c.head;
    if (c.head != nullptr) {
        c.head->gridPrev = &r;
    }
    c.head = &r;
}

void QuietGrid::Unlink(ColliderRecord& r) {
    if (r.gridPrev != nullptr) {
        r.gridPrev->gridNext = r.gridNext;
    } else {
        // No predecessor means the record heads its cell's list, so gridCell must still be valid
        // here.
        cells_[static_cast<size_t>(r.gridCell)].head = r.gridNext;
    }
    if (r.gridNext != nullptr) {
        r.gridNext->gridPrev = r.gridPrev;
    }
    r.gridPrev = nullptr;
    r.gridNext = nullptr;
    r.gridCell = -1;
}

void QuietGrid::Insert(ColliderRecord& r) {
    ++count_;
    Grown(r);
    // Written as a negation so that a reach that is not a number also counts as large.
    if (!(r.gridReach <= kCellSize)) {
        r.gridCell = -1;
        r.gridLarge = true;
        large_.push_back(&r);
        return;
    }
    r.gridLarge = false;
    reach_ = std::max(reach_, r.gridReach);
    Link(r, FindOrAdd(Column(r.position.x), Column(r.position.z)));
}

void QuietGrid::Update(ColliderRecord& r) {
    if (r.gridLarge || !(r.gridReach <= reach_)) {
        // Its reach changed with its shape or its turn: file it afresh.
        Remove(r);
        Insert(r);
        return;
    }
    Grown(r);
    const Cell& now = cells_[static_cast<size_t>(r.gridCell)];
    const int32_t x = Column(r.position.x);
    const int32_t z = Column(r.position.z);
    if (now.x == x && now.z == z) {
        return;
    }
    Unlink(r);
    Link(r, FindOrAdd(x, z));
}

void QuietGrid::Reposed(ColliderRecord& r) {
    if (r.gridLarge || !(r.gridReach <= reach_)) {
        Remove(r);
        Insert(r);
        return;
    }
    Grown(r);
}

void QuietGrid::Remove(ColliderRecord& r) {
    --count_;
    if (r.gridLarge) {
        std::erase(large_, &r);
        r.gridLarge = false;
        return;
    }
    Unlink(r);
}

bool QuietGrid::Visits(const ColliderRecord& r, float minX, float minZ, float maxX, float maxZ) const {
    // The very decisions ForEachNear takes, for one record.
    if (r.gridLarge) {
        return true;
    }
    if (r.gridCell < 0) {
        return false;
    }
    const Span span = SpanOf(minX, minZ, maxX, maxZ);
    const Cell& cell = cells_[static_cast<size_t>(r.gridCell)];
    if (span.byCells) {
        return CellIn(cell, span);
    }
    return cell.x >= Column(span.x0) && cell.x <= Column(span.x1) && cell.z >= Column(span.z0) &&
           cell.z <= Column(span.z1);
}

QuietGrid::Span QuietGrid::SpanOf(float minX, float minZ, float maxX, float maxZ) const {
    // Records are filed by centre: with a reach of 1.5, a box from 0 to 1 must search from -1.5 to
    // 2.5.
    Span span{minX - reach_, maxX + reach_, minZ - reach_, maxZ + reach_, false};
    const double columns = (std::floor(span.x1 / kCellSize) - std::floor(span.x0 / kCellSize) + 1.0) *
                           (std::floor(span.z1 / kCellSize) - std::floor(span.z0 / kCellSize) + 1.0);
    // Nine columns against four used cells (9 > 8) walks the cells; an infinite box does too.
    span.byCells = !(columns <= static_cast<double>(usedCells_) * 2.0);
    return span;
}

bool QuietGrid::Bounds(btVector3& lo, btVector3& hi) const {
    lo.setValue(lo_[0], lo_[1], lo_[2]);
    hi.setValue(hi_[0], hi_[1], hi_[2]);
    return haveBounds_;
}

}  // namespace lr
