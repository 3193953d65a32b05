#include "printer/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvane {

namespace {

std::string Failure(const std::filesystem::path& file, int error) {
    return "Cannot save \"" + file.string() + "\": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace

std::string SaveTextFile(const std::filesystem::path& file, std::string_view text) {
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure(file, errno);
    // mkstemp makes the file private; a saved text gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) return {};
    ::unlink(temp.c_str());
    return Failure(file, error);
}

std::filesystem::path TextFileName(const std::filesystem::path& chosen) {
    std::error_code error;
    if (chosen.empty() || chosen.has_extension() || !chosen.has_filename() || std::filesystem::is_directory(chosen, error))
        return chosen;
    std::filesystem::path named = chosen;
    named += ".txt";
    return named;
}

} // namespace kelvane
