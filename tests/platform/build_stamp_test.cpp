#include "platform/core/build_stamp.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lr {
namespace {

// Texts that differ in one byte at the lanes' edges, in the tail that does not fill all four
// lanes, or only in length, hash apart; the same text hashes the same from the same basis.
TEST(BuildStamp, LongHashTellsTextsApartByEveryByteAndTheLength) {
    const std::string base = "{\"objects\": [1, 2, 3]}\n";  // 23 bytes: the last three in the tail
    const uint64_t hash = HashLongBytes(base.data(), base.size());
    EXPECT_EQ(hash, HashLongBytes(std::string(base).data(), base.size()));
    EXPECT_NE(hash, HashLongBytes(base.data(), base.size(), 1));
    for (const size_t at :
         {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{19}, size_t{20}, base.size() - 1}) {
        std::string edited = base;
        edited[at] = static_cast<char>(edited[at] ^ 0x20);
        EXPECT_NE(hash, HashLongBytes(edited.data(), edited.size())) << "byte " << at;
    }
    const std::string longer = base + std::string(1, '\0');
    EXPECT_NE(hash, HashLongBytes(longer.data(), longer.size()));
    EXPECT_NE(hash, HashLongBytes(base.data(), base.size() - 1));
    EXPECT_NE(HashLongBytes("", 0), HashLongBytes("\0", 1));
}

}  // namespace
}  // namespace lr
