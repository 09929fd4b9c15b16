// Reading level files and replacing them atomically.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/level/level_file.hpp"

namespace lr {

bool LevelFileHoldsText(const std::string& path, std::string_view text) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) != text.size() ||
        ec) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // A chunk at a time on the stack: the file is compared where it is read, not copied whole.
    std::array<char, 16 * 1024> chunk;
    size_t done = 0;
    while (done < text.size()) {
        const size_t want = std::min(chunk.size(), text.size() - done);
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        if (static_cast<size_t>(in.gcount()) != want ||
            std::memcmp(chunk.data(), text.data() + done, want) != 0) {
            return false;
        }
        done += want;
    }
    // Nothing past the size the file had when it was asked.
    return in.peek() == std::ifstream::traits_type::eof();
}

bool ReadLevelFileText(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = fmt::format("{}: cannot read: {}", path, ec ? ec.message() : "not a regular file");
        return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = fmt::format("{}: cannot read: {}", path, ec.message());
        return false;
    }
    if (size > kMaxLevelFileBytes) {
        error = fmt::format("{}: file of {} bytes is larger than the {} bytes a level may have", path, size,
                            kMaxLevelFileBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot read: {}", path, std::strerror(errno));
        return false;
    }
    text.assign(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size) {
        error = fmt::format("{}: cannot read the whole file", path);
        return false;
    }
    return true;
}

namespace {

// The file a save of `path` replaces: the end of its chain of symbolic links (relative links are
// read from the folder of the link), or `path` itself. Saving replaces the target, not the link.
bool SaveTarget(const std::string& path, std::filesystem::path& target, std::string& error) {
    namespace fs = std::filesystem;
    target = path;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) {
            return true;
        }
        if (hops == 40) {
            error = fmt::format("{}: cannot save: too many symbolic links", path);
            return false;
        }
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            error = fmt::format("{}: cannot save: {}", path, ec.message());
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// Whether `name` is one of the temporary files a save of `level` makes: ".LEVEL.tmp-XXXXXX".
bool IsTemporaryOf(const std::string& name, const std::string& level) {
    const std::string prefix = "." + level + ".tmp-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// A save holds a lock on its temporary file until it is renamed into place, so a temporary file of
// this level that can be locked belongs to a save that never finished (the process was killed):
// remove it. One still being written elsewhere is left alone.
void ClearStaleTemporaries(const std::filesystem::path& folder, const std::string& level) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryOf(name, level)) {
            continue;
        }
        const std::string file = entry.path().string();
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(file.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            ::unlink(file.c_str());
        }
        ::close(fd);
    }
}

// A new temporary file beside the level, locked, and still under its name once locked (a cleanup
// elsewhere could have removed it in between: then make another). -1 with errno on failure.
int MakeLockedTemporary(std::string& tmp, const std::string& pattern) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        tmp = pattern;
        const int fd = ::mkstemp(tmp.data());
        if (fd < 0) {
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
    std::filesystem::path target;
    if (!SaveTarget(path, target, error)) {
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        error = fmt::format("{}: cannot save: it is a folder", path);
        return false;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string level = target.filename().string();
    ClearStaleTemporaries(folder, level);
    // The temporary file sits beside the level, so the rename never crosses file systems.
    std::string tmp;
    const int fd = MakeLockedTemporary(tmp, (folder / ("." + level + ".tmp-XXXXXX")).string());
    if (fd < 0) {
        error = fmt::format("{}: cannot save: {}", path, std::strerror(errno));
        return false;
    }
    bool ok = true;
    size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    const int writeErrno = errno;
    ok = ok && ::fsync(fd) == 0;
    if (ok) {
        // Keep the level's permissions (mkstemp makes the file private).
        struct stat st {};
        const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        ::fchmod(fd, mode);
        // Renamed while still locked, so no cleanup mistakes it for a killed save's.
        ok = std::rename(tmp.c_str(), target.c_str()) == 0;
    }
    const int err = errno != 0 ? errno : writeErrno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        error = fmt::format("{}: cannot save: {}", path, std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace lr
