#pragma once
// The debugger's memory search: the three ways of entering a byte stream (an
// instruction, a string, hexadecimal bytes) and the forward scan for it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/disass_z80.h"
#include "memory/memory.h"

namespace kelvane {

inline constexpr const char* AssemblerErrorText = "ASSEMBLER ERROR...";
inline constexpr const char* ByteStreamNotFoundText = "Byte Stream Not Found!";

// The byte stream of an instruction, as the assembler gives it ("CD 34 12"), or
// empty while the text does not assemble.
std::string InstructionByteStream(const tDisassZ80& assembler, std::string_view instruction);

// After the instruction box is left: its bytes, or the error text (held in capitals
// by the byte-stream box) when a text is there that does not assemble. An empty
// box gives nothing, so that tabbing through it keeps a typed byte stream.
std::optional<std::string> InstructionByteStreamOnLeave(const tDisassZ80& assembler,
                                                        std::string_view instruction);

// The byte stream of a string: each character's code as two hex digits and a blank
// ("AB" gives "41 42 "). Each character is one byte, so codes above FFh have none:
// nothing is given then.
std::optional<std::string> StringByteStream(const std::u32string& text);

// What the scan looks for: the hex digits of the byte-stream box in order, all else
// dropped. Empty when there are none (then nothing is searched).
std::string SearchPattern(std::string_view byteStream);

// The first hit at or after start (no wrap-around past FFFFh), reading Ram directly.
// A pattern of one or two digits is one byte; longer ones must match digit for digit
// over pattern length / 2 bytes, so a pattern of odd length above two never matches.
std::optional<uint16_t> FindPattern(const tMemory& memory, const std::string& pattern, uint32_t start);

// Bytes a hit covers, as the range marked in the grids: the pattern's digits / 2.
inline int PatternByteCount(const std::string& pattern) { return static_cast<int>(pattern.size() / 2); }

// The search dialog's three boxes. Typing into the instruction or the string box
// empties the other one and puts their bytes into the byte-stream box, which is
// the only one searched for.
class tSearchBoxes {
public:
    explicit tSearchBoxes(const tDisassZ80& assembler) : Assembler(assembler) {}

    std::string Instruction; // held in capitals
    std::u32string String;   // as typed
    std::string ByteStream;  // held in capitals

    void InstructionChanged(std::string_view text);
    void InstructionLeft();
    // False when a character has no byte (above FFh): then nothing changes.
    bool StringChanged(const std::u32string& text);
    void ByteStreamChanged(std::string_view text);

private:
    const tDisassZ80& Assembler;
};

// Where a search starts: one byte after the view's address, or after the last hit
// when the search is repeated (so that "Search" again always finds the next one).
class tSearchSession {
public:
    uint32_t StartAfter(uint16_t viewAddress) const {
        return (LastHit ? *LastHit : viewAddress) + 1u;
    }
    void Hit(uint16_t address) { LastHit = address; }
    void End() { LastHit.reset(); }

private:
    std::optional<uint16_t> LastHit;
};

} // namespace kelvane
