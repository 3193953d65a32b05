/*
 * Turns search-box input into hex byte streams and searches Ram for them. Of tSearchBoxes'
 * instruction and string boxes, editing one clears the other and rewrites ByteStream.
 * SearchPattern reduces that stream to hex digits, and FindPattern scans Ram from a start address
 * for the bytes they form.
 */
#include "debugger/memory_search.h"

#include <cctype>

#include "common/strings.h"

namespace kelvane {

std::string InstructionByteStream(const tDisassZ80& assembler, std::string_view instruction) {
    std::string bytes;
    assembler.Assemble(instruction, "", bytes);
    return bytes;
}

std::optional<std::string> InstructionByteStreamOnLeave(const tDisassZ80& assembler,
                                                        std::string_view instruction) {
    // A blank instruction leaves the byte stream as it was.
    if (TrimBlanks(instruction).empty()) return std::nullopt;
    std::string bytes = InstructionByteStream(assembler, instruction);
    // A text that does not assemble puts the error text into the byte-stream box.
    if (bytes.empty()) return AssemblerErrorText;
    return bytes;
}

std::optional<std::string> StringByteStream(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) {
        // A character above FFh fits no byte, so the whole string is refused and StringChanged
        // keeps the previous boxes; "AB" gives "41 42 ".
        if (c > 0xFF) return std::nullopt;
        bytes += HexByte(static_cast<uint8_t>(c));
        bytes += ' ';
    }
    return bytes;
}

namespace {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

void tSearchBoxes::InstructionChanged(std::string_view text) {
    Instruction = UpperCase(text);
    String.clear();
    // While typing, an instruction that does not assemble leaves an empty stream; InstructionLeft
    // replaces it with the error text.
    ByteStream = InstructionByteStream(Assembler, Instruction);
}

void tSearchBoxes::InstructionLeft() {
    if (auto bytes = InstructionByteStreamOnLeave(Assembler, Instruction)) ByteStream = std::move(*bytes);
}

bool tSearchBoxes::StringChanged(const std::u32string& text) {
    auto bytes = StringByteStream(text);
    if (!bytes) return false;
    String = text;
    Instruction.clear();
    ByteStream = std::move(*bytes);
    return true;
}

void tSearchBoxes::ByteStreamChanged(std::string_view text) { ByteStream = UpperCase(text); }

std::string SearchPattern(std::string_view byteStream) {
    std::string pattern;
    for (const char c : byteStream) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Blanks and other characters are dropped: "3e 05" gives "3E05".
        if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) pattern += upper;
    }
    return pattern;
}

std::optional<uint16_t> FindPattern(const tMemory& memory, const std::string& pattern, uint32_t start) {
    if (pattern.empty()) return std::nullopt;
    // Above two digits the n = length / 2 bytes at a candidate, written out, must
    // equal the pattern; with an odd length they never can.
    if (pattern.size() > 2 && pattern.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < pattern.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(HexToInt(pattern.substr(at, 2))));
    const auto& ram = memory.Ram;
    // The last start where the whole pattern fits: two bytes end at FFFEh. A start above it finds
    // nothing.
    const uint32_t last = 0x10000 - static_cast<uint32_t>(bytes.size());
    for (uint32_t p = start; p <= last; ++p) {
        // The first byte is checked alone before the rest of the candidate is compared.
        if (ram[p] != bytes[0]) continue;
        size_t i = 1;
        while (i < bytes.size() && ram[p + i] == bytes[i]) ++i;
        if (i == bytes.size()) return static_cast<uint16_t>(p);
    }
    return std::nullopt;
}

} // namespace kelvane
