#pragma once
// A BASIC program as stored: from memory (the interpreter's program area) or
// from a CSAVE cassette file, listed exactly as the ROM's LIST shows it. A
// damaged program is read as far as it is sound; Problem says what stopped it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelvane {

inline constexpr uint16_t ProgramStartPointer = 0x40A4; // start of program text
inline constexpr uint16_t ProgramEndPointer = 0x40F9;   // end of program = start of simple variables
inline constexpr uint16_t DefaultProgramStart = 0x42E9;

using tRamImage = std::array<uint8_t, 0x10000>;

struct tBasicLine {
    uint16_t Number = 0;
    uint16_t Address = 0;      // of its link, in memory (0 for a cassette file)
    std::vector<uint8_t> Text; // tokenised, without the 00h that ends it
};

struct tBasicProgram {
    std::vector<tBasicLine> Lines;
    char Name = 0;       // a cassette file's name character
    std::string Problem; // empty for a sound program
};

inline uint16_t WordAt(const tRamImage& ram, uint16_t address) {
    return static_cast<uint16_t>(ram[address] | ram[static_cast<uint16_t>(address + 1)] << 8);
}

// The program in memory, from the start pointer along the links.
tBasicProgram ReadProgram(const tRamImage& ram);

// A CSAVE file: leader, A5h, D3h D3h D3h, the name, the lines, the zero link.
tBasicProgram ReadCassetteProgram(std::span<const uint8_t> bytes);

// One line as LIST shows it: number, a blank, the keywords spelt out, the
// colon stored before ELSE and before an apostrophe left out.
std::string ListLine(const tBasicLine& line);

// Every line, each followed by a new line.
std::string ListProgram(const tBasicProgram& program);

// The cassette file CLOAD takes for these lines: the leader, the header with
// the name, the lines linked as from the default program start, the zero link.
std::vector<uint8_t> CassetteImage(const std::vector<tBasicLine>& lines, char name);

} // namespace kelvane
