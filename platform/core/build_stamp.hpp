#pragma once
// What files kept between runs (a navigation bake, a level found sound) are keyed by: a 64-bit
// hash of bytes, and the build of the code that made them. Another build may compute another
// result from the same input, so a kept file is only ever taken by the build that wrote it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lr {

// FNV-1a over the bytes, continuing from `hash` (start with the default).
uint64_t HashBytes(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL);

// Four interleaved lanes, each starting from `hash`: whole 32-byte blocks a word a lane (each step
// a bijection of the lane and of the word, so a change confined to one word always changes its
// lane), the tail that fills no block FNV-1a a byte a lane; then the size and the lanes' states
// hashed together. A hash of the kind of HashBytes (not its value) that reads a word at a time,
// so long texts hash many times faster.
uint64_t HashLongBytes(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL);

// Appends the identity of the file (executable or shared library) that holds the code at `code`, as
// the loader mapped it: device, inode, size and change time. False, with nothing appended, when it
// cannot be told; then nothing may be kept for that code.
bool AppendBuildOf(const void* code, std::vector<unsigned char>& out);

// Keeps at most `keep` files named <prefix>*<suffix> in the folder, dropping the least recently
// written. Failures are ignored: the folder is a cache.
void PruneKeptFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                    size_t keep);

// A stamp: an empty-looking file whose name and contents are two hashes of a key, saying "this key
// was seen". Used for results that are a plain yes, such as a level file that checked sound.
bool HasStamp(const std::string& folder, const std::string& prefix, const std::vector<unsigned char>& key);
void WriteStamp(const std::string& folder, const std::string& prefix, const std::vector<unsigned char>& key,
                size_t keep);

}  // namespace lr
