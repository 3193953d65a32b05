#pragma once
// The host file behind a disk image: read whole at insertion, then every change
// written in place at its offset before the caller goes on. A second process never
// writes the same file: the first holds an exclusive lock, the second gets the image
// write protected.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

// A file name in quotes, as messages about images show it.
std::string QuotedPath(const std::filesystem::path& path);

class tImageFile {
public:
    tImageFile() = default;
    // An image held in memory only (tests, converters): writes change Bytes only.
    explicit tImageFile(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {}
    tImageFile(const tImageFile&) = delete;
    tImageFile& operator=(const tImageFile&) = delete;
    tImageFile(tImageFile&& other) noexcept { *this = std::move(other); }
    tImageFile& operator=(tImageFile&& other) noexcept;
    ~tImageFile();

    // Opens and reads the file. False with Problem set when it cannot be read at all.
    // A file that cannot be opened for writing or is locked by another process is
    // opened read only, with Notice saying why.
    bool Open(const std::filesystem::path& path, bool wantProtected);

    // Stores bytes at offset, in memory and in the file. The file may grow (an offset
    // at or past its end), never shrink. False with Problem naming the file when the
    // host write fails; the memory copy is then left as the file has it.
    bool WriteAt(size_t offset, std::span<const uint8_t> bytes);

    std::vector<uint8_t> Bytes;
    std::filesystem::path Path;
    bool ReadOnly = false;   // the host file cannot be written by us
    std::string Notice;      // why the file is read only, if it is
    std::string Problem;     // the last failure

private:
    int Descriptor = -1;
};

} // namespace kelvane
