// Reading level files and replacing them atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "platform/level/level_file.hpp"

namespace lr {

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

bool WriteFileAtomically(const std::string& path, std::string_view text, std::string& error) {
    const std::filesystem::path target(path);
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        error = fmt::format("{}: cannot save: it is a folder", path);
        return false;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // The temporary file sits beside the level, so the rename never crosses file systems.
    std::string tmpName = ".";
    tmpName += target.filename().string();
    tmpName += ".tmp-XXXXXX";
    std::string tmp = (folder / tmpName).string();
    const int fd = ::mkstemp(tmp.data());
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
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        // Keep the level's permissions (mkstemp makes the file private).
        struct stat st {};
        const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        ::chmod(tmp.c_str(), mode);
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        const int err = errno != 0 ? errno : writeErrno;
        ::unlink(tmp.c_str());
        error = fmt::format("{}: cannot save: {}", path, std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace lr
