#pragma once
// Engine-internal: the world's records, stored side by side in blocks. A step walks every record
// in slot order, and slots are handed out in creation order, so records in blocks are read one
// after another instead of being fetched from wherever each was allocated. A block never moves:
// Bullet's objects point at their records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet/collider_record.hpp"

namespace lr {

class RecordPool {
public:
    static constexpr size_t kBlockSize = 256;

    size_t size() const { return count_; }
    ColliderRecord& operator[](size_t slot) { return (*blocks_[slot / kBlockSize])[slot % kBlockSize]; }
    const ColliderRecord& operator[](size_t slot) const {
        return (*blocks_[slot / kBlockSize])[slot % kBlockSize];
    }
    // Makes room for one more record and returns its slot.
    int32_t Grow() {
        if (count_ == blocks_.size() * kBlockSize) {
            blocks_.push_back(std::make_unique<Block>());
        }
        return static_cast<int32_t>(count_++);
    }

private:
    using Block = std::array<ColliderRecord, kBlockSize>;
    std::vector<std::unique_ptr<Block>> blocks_;
    size_t count_ = 0;
};

}  // namespace lr
