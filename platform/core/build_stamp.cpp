/*
 * Hashes bytes, identifies the binary file that some code was loaded from, and keeps small stamp
 * files that mark a key as recorded. A stamp's name carries one hash of the key and its contents
 * another, so HasStamp finds what WriteStamp left only for the same folder, prefix and key.
 * WriteStamp reports no failure, and ends by pruning the oldest stamps of its prefix.
 */
#include "platform/core/build_stamp.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace lr {

// Passing an earlier result as hash continues it: hashing two pieces in turn equals hashing them
// joined.
uint64_t HashBytes(const void* data, size_t size, uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Takes 32 bytes a round, 8 to each of four independent lanes, then deals the tail out bytewise.
// For 70 bytes that is two rounds, and the last 6 bytes go to lanes 0, 1, 2, 3, 0, 1. Its results
// differ from those of HashBytes, so the two are not interchangeable.
uint64_t HashLongBytes(const void* data, size_t size, uint64_t hash) {
    constexpr uint64_t kPrime = 0x100000001b3ULL;
    // Odd, so the product is a bijection of the lane; the shift then folds the high bits, which
    // a product alone never carries down, into the low ones.
    constexpr uint64_t kWordFactor = 0x9e3779b97f4a7c15ULL;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lanes[4] = {hash, hash, hash, hash};
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (size_t lane = 0; lane < 4; ++lane) {
            uint64_t word = 0;
            // Copied because p may not be aligned for a 64-bit read. The word takes the machine's
            // byte order, and so does the hash.
            std::memcpy(&word, p + i + 8 * lane, sizeof word);
            const uint64_t mixed = (lanes[lane] ^ word) * kWordFactor;
            lanes[lane] = mixed ^ (mixed >> 29);
        }
    }
    for (size_t lane = 0; i < size; ++i, lane = (lane + 1) % 4) {
        lanes[lane] = (lanes[lane] ^ p[i]) * kPrime;
    }
    const uint64_t length = size;
    uint64_t out = HashBytes(&length, sizeof length, hash);
    return HashBytes(lanes, sizeof lanes, out);
}

bool AppendBuildOf(const void* code, std::vector<unsigned char>& out) {
    Dl_info info{};
    struct stat st {};
    // Finds the loaded file containing the address, then its status; on failure out is left
    // untouched.
    if (dladdr(code, &info) == 0 || info.dli_fname == nullptr || stat(info.dli_fname, &st) != 0) {
        return false;
    }
    // Device, inode, size and modification time stand for the build, so the file is never read.
    // Five fields of equal width leave no padding, and 40 bytes are appended.
    const int64_t fields[] = {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino),
                              static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                              static_cast<int64_t>(st.st_mtim.tv_nsec)};
    const auto* p = reinterpret_cast<const unsigned char*>(fields);
    out.insert(out.end(), p, p + sizeof fields);
    return true;
}

void PruneKeptFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                    size_t keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec)) {
        const std::string name = file.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix)) {
            // If the time cannot be read, the call gives the earliest possible time, so that file
            // sorts first for removal.
            files.emplace_back(file.last_write_time(ec), file.path());
        }
    }
    if (files.size() <= keep) {
        return;
    }
    std::sort(files.begin(), files.end());
    // Oldest come first, so with 7 files and keep 5 only indexes 0 and 1 are removed.
    for (size_t i = 0; i + keep < files.size(); ++i) {
        fs::remove(files[i].second, ec);
    }
}

namespace {

// A second hash of the key, from another start, stored in the stamp: a stamp is only taken when
// both agree.
constexpr uint64_t kStampCheckBasis = 0x84222325cbf29ce4ULL;

std::string StampPath(const std::string& folder, const std::string& prefix,
                      const std::vector<unsigned char>& key) {
    char name[32];
    std::snprintf(name, sizeof name, "-%016llx.ok",
                  static_cast<unsigned long long>(HashBytes(key.data(), key.size())));
    return (std::filesystem::path(folder) / (prefix + name)).string();
}

}  // namespace

bool HasStamp(const std::string& folder, const std::string& prefix, const std::vector<unsigned char>& key) {
    if (folder.empty()) {
        return false;
    }
    std::ifstream in(StampPath(folder, prefix, key), std::ios::binary);
    uint64_t check = 0;
    in.read(reinterpret_cast<char*>(&check), sizeof check);
    // A stamp counts only if it is exactly the 8 check bytes. A file that is absent or short fails
    // the count, and one with more data fails the end-of-file test.
    return in.gcount() == static_cast<std::streamsize>(sizeof check) &&
           check == HashBytes(key.data(), key.size(), kStampCheckBasis) &&
           in.peek() == std::ifstream::traits_type::eof();
}

void WriteStamp(const std::string& folder, const std::string& prefix, const std::vector<unsigned char>& key,
                size_t keep) {
    if (folder.empty()) {
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = StampPath(folder, prefix, key);
    // Written beside its place and renamed over it, so a reader never sees half a stamp.
    const std::string tmp = path + ".tmp" + std::to_string(static_cast<long long>(::getpid()));
    const uint64_t check = HashBytes(key.data(), key.size(), kStampCheckBasis);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&check), sizeof check);
        if (!out) {
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return;
    }
    // Temporary names end in the process id, not .ok, so pruning passes over those of other
    // writers.
    PruneKeptFiles(folder, prefix + "-", ".ok", keep);
}

}  // namespace lr
