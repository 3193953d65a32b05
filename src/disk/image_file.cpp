/*
 * Keeps a disk image file's whole contents in Bytes and mirrors each change to the host file
 * before returning. Open reads the file through a descriptor that it keeps open. A read-write
 * descriptor also carries an exclusive flock, which is released when the destructor or move
 * assignment closes it. WriteAt writes through pwrite first and updates Bytes afterwards, so
 * memory follows what reached the file even when a write fails. An object built from bytes alone
 * has no descriptor and changes only Bytes.
 */
#include "disk/image_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvane {

std::string QuotedPath(const std::filesystem::path& path) {
    std::string text;
    text += '"';
    text += path.string();
    text += '"';
    return text;
}

tImageFile::~tImageFile() {
    if (Descriptor >= 0) ::close(Descriptor); // also drops the lock
}

// Closes this object's file before taking over the other's descriptor, and leaves -1 in other so
// that its destructor closes nothing. The move constructor starts from -1, so nothing is closed
// there.
tImageFile& tImageFile::operator=(tImageFile&& other) noexcept {
    if (this == &other) return *this;
    if (Descriptor >= 0) ::close(Descriptor);
    Bytes = std::move(other.Bytes);
    Path = std::move(other.Path);
    ReadOnly = other.ReadOnly;
    Notice = std::move(other.Notice);
    Problem = std::move(other.Problem);
    Descriptor = other.Descriptor;
    other.Descriptor = -1;
    return *this;
}

bool tImageFile::Open(const std::filesystem::path& path, bool wantProtected) {
    Path = path;
    // With wantProtected no read-write open is tried: Descriptor stays -1, and the branch below
    // opens the file read only without setting Notice.
    Descriptor = wantProtected ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (Descriptor < 0) {
        if (!wantProtected) Notice = QuotedPath(path) + " cannot be written (" + std::strerror(errno) + "): write protected";
        Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ReadOnly = true;
    } else if (::flock(Descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Another Kelvane writes this image: two writers would each overwrite the other's sectors.
        Notice = QuotedPath(path) + " is in use by another program: write protected";
        ::close(Descriptor);
        Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ReadOnly = true;
    }
    if (Descriptor < 0) {
        Problem = "cannot open " + QuotedPath(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(Descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        Problem = QuotedPath(path) + " is not a regular file";
        return false;
    }
    // Bounded read: images are small; anything past 16 MB is no disk of this machine.
    constexpr size_t Largest = size_t{16} << 20;
    // Example: a file of exactly 16777216 bytes is accepted, and one byte more is refused.
    if (static_cast<size_t>(info.st_size) > Largest) {
        Problem = QuotedPath(path) + " is too large for a disk image (" + std::to_string(info.st_size) + " bytes)";
        return false;
    }
    Bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < Bytes.size()) {
        // pread may return fewer bytes than asked. The loop retries after EINTR and stops at end
        // of file or on an error, which leaves done short if the file shrank after fstat.
        const ssize_t got = ::pread(Descriptor, Bytes.data() + done, Bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    if (done != Bytes.size()) {
        Problem = "cannot read " + QuotedPath(path) + ": " + (done < Bytes.size() ? "short read" : std::strerror(errno));
        return false;
    }
    return true;
}

bool tImageFile::WriteAt(size_t offset, std::span<const uint8_t> bytes) {
    if (Descriptor >= 0) {
        if (ReadOnly) {
            Problem = QuotedPath(Path) + " is read only";
            return false;
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::pwrite(Descriptor, bytes.data() + done, bytes.size() - done,
                                           static_cast<off_t>(offset + done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                Problem = "cannot write " + QuotedPath(Path) + ": " + (wrote < 0 ? std::strerror(errno) : "nothing written");
                // What reached the file is what we keep in memory: read back the range.
                if (offset + done > Bytes.size()) Bytes.resize(offset + done);
                // Example: of 10 bytes written at offset 100, 4 reach the file before a pwrite
                // fails; Bytes[100..103] are updated and the rest of Bytes is left as it was.
                std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(done), Bytes.begin() + static_cast<std::ptrdiff_t>(offset));
                return false;
            }
            done += static_cast<size_t>(wrote);
        }
    }
    // Growing zero-fills Bytes between its old end and offset, which matches the zeros the host
    // file reads back in that gap.
    if (offset + bytes.size() > Bytes.size()) Bytes.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), Bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

} // namespace kelvane
