#pragma once
// Helpers shared by the fuzz targets: the input as text or as a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kelvane::fuzz {

// The input in an anonymous in-memory file, named by a /proc path that the code
// under test opens like any other file. Closed with the object.
class tMemoryFile {
public:
    tMemoryFile(const uint8_t* data, size_t size) : Descriptor(::memfd_create("kelvane-fuzz", 0)) {
        if (Descriptor < 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t wrote = ::write(Descriptor, data + done, size - done);
            if (wrote <= 0) std::abort();
            done += static_cast<size_t>(wrote);
        }
    }
    tMemoryFile(const tMemoryFile&) = delete;
    tMemoryFile& operator=(const tMemoryFile&) = delete;
    ~tMemoryFile() { ::close(Descriptor); }

    std::string Path() const { return "/proc/self/fd/" + std::to_string(Descriptor); }

private:
    int Descriptor;
};

inline std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the target: a property that must hold did not.
#define KELVANE_FUZZ_CHECK(condition)                                                                          \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            __builtin_printf("check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                    \
            std::abort();                                                                                      \
        }                                                                                                      \
    } while (false)

} // namespace kelvane::fuzz
