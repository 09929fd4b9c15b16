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

// A text of whole 32-byte blocks and a tail: a byte changed at the edges of words, lanes and blocks
// hashes apart, and so do two high bits flipped in the same lane a block apart (which cancel in a
// hash that only multiplies).
TEST(BuildStamp, LongHashTellsBlocksApartByEveryWord) {
    std::string base;
    for (int i = 0; base.size() < 100; ++i) {
        base += "{\"n\": " + std::to_string(i) + "}";
    }
    base.resize(100);  // three blocks and a tail of four bytes
    const uint64_t hash = HashLongBytes(base.data(), base.size());
    for (const size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{31}, size_t{32}, size_t{63}, size_t{64},
                            size_t{95}, size_t{96}, size_t{99}}) {
        std::string edited = base;
        edited[at] = static_cast<char>(edited[at] ^ 0x01);
        EXPECT_NE(hash, HashLongBytes(edited.data(), edited.size())) << "byte " << at;
    }
    std::string twice = base;
    twice[7] = static_cast<char>(twice[7] ^ 0x80);
    twice[39] = static_cast<char>(twice[39] ^ 0x80);
    EXPECT_NE(hash, HashLongBytes(twice.data(), twice.size()));
    EXPECT_NE(hash, HashLongBytes(base.data(), base.size(), 1));
}

}  // namespace
}  // namespace lr
