/*
 * Gives each test a fresh, uniquely named directory under the system temporary directory, made by
 * mkdtemp from a kelvane-test-XXXXXX pattern, and removes it with all its contents when the object
 * is destroyed. Write and Read move whole binary files in and out of it.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvane::testing {

class tTempDir {
public:
    tTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer itself, which is why a writable copy of
        // the pattern is passed.
        Path = ::mkdtemp(pattern.data());
    }
    // Copying is deleted so that two objects never remove the same directory.
    tTempDir(const tTempDir&) = delete;
    tTempDir& operator=(const tTempDir&) = delete;
    ~tTempDir() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }

    std::filesystem::path operator/(const std::string& name) const { return Path / name; }

    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const auto file = Path / name;
        std::ofstream out{file, std::ios::binary};
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static std::vector<uint8_t> Read(const std::filesystem::path& file) {
        std::ifstream in{file, std::ios::binary};
        // istreambuf_iterator reads raw bytes without skipping whitespace.
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }

    std::filesystem::path Path;
};

} // namespace kelvane::testing
