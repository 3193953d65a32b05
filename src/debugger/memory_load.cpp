/*
 * Loads files into Ram and saves blocks of it. ReadFileBytes reads a file with POSIX calls and
 * returns either its bytes or an error text. LoadModuleIntoMemory walks those bytes as records
 * through tRecordReader, stores each data record's bytes at its address and reports the range
 * covered and the entry point. LoadMemoryImage copies a file from a given address on, and
 * SaveMemoryBlock hands a range to WriteWholeFile.
 */
#include "debugger/memory_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <variant>
#include <vector>

#include "common/strings.h"
#include "common/whole_file.h"
#include "machine/loader.h"

namespace kelvane {

namespace {

// Larger files are not memory images or load modules of this machine; reading
// stops there so that a device that never ends cannot hang the window.
constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

using tFileRead = std::variant<std::vector<uint8_t>, std::string>;

tFileRead ReadFileBytes(const std::filesystem::path& file) {
    const std::string name = file.string();
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return "Cannot open " + name + ": " + std::strerror(errno);
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    // The limit is checked before each read, so the total can pass it by less than one block.
    while (bytes.size() < MaxFileBytes) {
        const ssize_t got = ::read(descriptor, block, sizeof block);
        if (got < 0) {
            // errno is saved first because close may change it.
            const int error = errno;
            ::close(descriptor);
            return "Cannot read " + name + ": " + std::strerror(error);
        }
        // A read of 0 is end of file.
        if (got == 0) break;
        bytes.insert(bytes.end(), block, block + got);
    }
    ::close(descriptor);
    return bytes;
}

std::string DroppedLine(size_t dropped) {
    if (dropped == 0) return {};
    // One byte gives "1 byte past FFFF dropped.\r\n"; nothing dropped gives an empty line.
    return std::to_string(dropped) + (dropped == 1 ? " byte" : " bytes") + " past FFFF dropped.\r\n";
}

} // namespace

tModuleLoad LoadModuleIntoMemory(tMemory& memory, const std::filesystem::path& file) {
    tModuleLoad result;
    auto read = ReadFileBytes(file);
    if (auto* error = std::get_if<std::string>(&read)) {
        result.Message = *error;
        return result;
    }
    const auto& bytes = std::get<std::vector<uint8_t>>(read);
    if (bytes.empty()) {
        result.Message = file.string() + " is empty: nothing loaded.";
        return result;
    }

    size_t position = 0;
    // The record reader and the data loop take bytes from the same position in turn, so each
    // record's data must be read straight after its header.
    const tByteReader next = [&]() -> std::optional<uint8_t> {
        if (position >= bytes.size()) return std::nullopt;
        return bytes[position++];
    };
    tRecordReader records;
    bool anyData = false;
    while (const auto record = records.Next(next)) {
        // A record's address counts toward the lowest even when it carries no data or ends the
        // load.
        result.LoadLowest = std::min(result.LoadLowest, record->Address);
        if (record->Transfer) {
            // The transfer record ends the load; any bytes after it are not read.
            result.EntryPoint = record->Address;
            break;
        }
        size_t carried = 0;
        // A record whose data runs past the end of the file carries only the bytes that remain.
        for (; carried < record->Length; ++carried) {
            const auto data = next();
            if (!data) break;
            // size_t keeps the sum from wrapping: a record at FFFEh with 4 bytes stores 2 and
            // drops 2.
            const size_t target = record->Address + carried;
            if (target <= 0xFFFF) memory.Ram[target] = *data;
            else ++result.Dropped;
        }
        if (carried == 0) continue;
        anyData = true;
        // When bytes were dropped, the highest is held at FFFFh.
        const size_t last = std::min<size_t>(record->Address + carried - 1, 0xFFFF);
        result.LoadHighest = std::max(result.LoadHighest, static_cast<uint16_t>(last));
    }
    if (!anyData && !result.EntryPoint) {
        // Zero-length records may have lowered LoadLowest, so it goes back to its default.
        result.LoadLowest = 0xFFFF;
        result.Message = file.string() + " holds no load-module records: nothing loaded.";
        return result;
    }

    result.Ok = true;
    result.Message = "Smallest address loaded: " + HexWord(result.LoadLowest) + "\r\n" +
                     "Largest address loaded : " + HexWord(result.LoadHighest) + "\r\n\r\n" +
                     (result.EntryPoint ? "Entry point: " + HexWord(*result.EntryPoint) + "\r\n"
                                        : std::string{"No entry point: the file has no transfer record.\r\n"}) +
                     DroppedLine(result.Dropped);
    return result;
}

tImageLoad LoadMemoryImage(tMemory& memory, const std::filesystem::path& file, uint16_t address) {
    tImageLoad result;
    auto read = ReadFileBytes(file);
    if (auto* error = std::get_if<std::string>(&read)) {
        result.Message = *error;
        return result;
    }
    const auto& bytes = std::get<std::vector<uint8_t>>(read);
    // At most 10000h - address bytes fit: an 8 KiB file at F000h stores 4096 and drops 4096.
    result.Stored = std::min(bytes.size(), size_t{0x10000} - address);
    result.Dropped = bytes.size() - result.Stored;
    std::copy_n(bytes.begin(), result.Stored, memory.Ram.begin() + address);
    result.Ok = true;
    // The message is empty when nothing was dropped.
    result.Message = DroppedLine(result.Dropped);
    return result;
}

bool IsLoadAddressText(std::string_view text) {
    // An empty text also passes, as all_of holds for no characters.
    return text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::optional<std::string> SaveMemoryBlock(const tMemory& memory, uint16_t first, uint16_t last,
                                           const std::filesystem::path& file) {
    // first == last is a one-byte block.
    if (last < first) return std::string{"The selected range is empty."};
    const auto* data = reinterpret_cast<const char*>(memory.Ram.data() + first);
    // The length is computed in size_t, so 0000h..FFFFh gives 65536 bytes.
    const int error = WriteWholeFile(file, std::string_view(data, static_cast<size_t>(last - first) + 1));
    // WriteWholeFile returns 0 on success, else an error number for strerror.
    if (error == 0) return std::nullopt;
    return "Cannot write " + file.string() + ": " + std::strerror(error);
}

} // namespace kelvane
