/*
 * Writes a file whole by filling a temporary beside it, flushing it to disk, then renaming it over
 * the target.
 */
#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kelvane {

int WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::string temporary = file.string() + ".XXXXXX";
    // mkstemp replaces the XXXXXX in temporary with the name it created, which the rename and
    // unlink below use.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return errno;
    int error = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno != EINTR) error = errno;
        if (wrote > 0) bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    // mkstemp makes the file private; give it the mode an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mask was read by setting and restoring it, since umask has no read-only call.
    if (error == 0 && ::fchmod(descriptor, 0666 & ~mask) != 0) error = errno;
    // The data reaches the disk before the rename makes it the target's content.
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

} // namespace kelvane
