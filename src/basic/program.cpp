/*
 * Reads BASIC programs from a 64K memory image by following line links, or from CSAVE byte
 * streams. It lists the tokenised lines as text and builds cassette images from lines. Both
 * readers stop at the first unsound line: they keep the lines read so far and set Problem, naming
 * the place through Where. ReadCassetteProgram and CassetteImage use the same leader, sync, header
 * and name layout.
 */
#include "basic/program.h"

#include <cstdio>

#include "basic/keywords.h"
#include "common/strings.h"

namespace kelvane {
namespace {

// The longest text a line can hold: 240 typed, EDIT extends it to 255.
constexpr size_t MaxLineText = 255;
// The number of zero bytes written before the sync byte; the reader skips any count of zeros.
constexpr size_t LeaderLength = 255;
constexpr uint8_t SyncByte = 0xA5;
constexpr uint8_t BasicHeaderByte = 0xD3;

std::string Hex(uint32_t value) { return HexWord(static_cast<uint16_t>(value)) + 'h'; }

// A place is named after the last good line, since the current line's own number may be damaged.
// An address of 0 means a cassette file, so no address is given.
std::string Where(const tBasicProgram& program, uint16_t address) {
    const std::string after =
        program.Lines.empty() ? "the first line" : "the line after " + std::to_string(program.Lines.back().Number);
    return address ? after + " (at " + Hex(address) + ")" : after;
}

} // namespace

tBasicProgram ReadProgram(const tRamImage& ram) {
    tBasicProgram program;
    uint16_t address = WordAt(ram, ProgramStartPointer);
    const uint16_t end = WordAt(ram, ProgramEndPointer);
    // Each link must point forward, so the walk ends after at most 64K bytes.
    for (;;) {
        // A line header is a link plus a number, 4 bytes; starting past FFFBh it would wrap round
        // the 16-bit address.
        if (address > 0xFFFF - 4) {
            program.Problem = Where(program, address) + " runs past the end of memory";
            return program;
        }
        const uint16_t link = WordAt(ram, address);
        if (link == 0) return program;
        const uint16_t number = WordAt(ram, static_cast<uint16_t>(address + 2));
        // The link must leave room at least for the 4-byte header and the 00h. For example, a line
        // at 42E9h needs a link of 42EEh or more.
        if (link <= address + 4) {
            program.Problem = Where(program, address) + ": its link " + Hex(link) + " points backwards";
            return program;
        }
        // The end pointer is checked only when it lies past this line, so a zero or stale end
        // pointer does not reject the program.
        if (end > address && link > end) {
            program.Problem = Where(program, address) + ": its link " + Hex(link) + " points past the program's end " +
                              Hex(end);
            return program;
        }
        if (!program.Lines.empty() && number <= program.Lines.back().Number) {
            program.Problem = Where(program, address) + ": line " + std::to_string(number) + " is out of order";
            return program;
        }
        tBasicLine line{number, address, {}};
        size_t at = address + 4u;
        while (at < link && ram[at] != 0) line.Text.push_back(ram[at++]);
        // The text must end with its 00h exactly one byte before the link. For example, at 42E9h
        // with link 42F0h the text is 42EDh-42EEh and the 00h sits at 42EFh. Text over 255 bytes
        // also stops the read.
        if (at != static_cast<size_t>(link) - 1 || line.Text.size() > MaxLineText) {
            program.Problem = Where(program, address) + ": line " + std::to_string(number) +
                              (at >= link ? " has no 00h before its link" : " ends before its link");
            return program;
        }
        program.Lines.push_back(std::move(line));
        address = link;
    }
}

tBasicProgram ReadCassetteProgram(std::span<const uint8_t> bytes) {
    tBasicProgram program;
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == 0) ++at;
    if (bytes.size() - at < 5 || bytes[at] != SyncByte || bytes[at + 1] != BasicHeaderByte ||
        bytes[at + 2] != BasicHeaderByte || bytes[at + 3] != BasicHeaderByte) {
        program.Problem = "not a BASIC cassette file (no leader, A5h and D3h D3h D3h)";
        return program;
    }
    program.Name = static_cast<char>(bytes[at + 4]);
    at += 5;
    for (;;) {
        // Each line opens with a 2-byte link. Apart from 00 00, which ends the file, its value is
        // ignored.
        if (bytes.size() - at < 2) {
            program.Problem = Where(program, 0) + ": the file ends before the end link";
            return program;
        }
        if (bytes[at] == 0 && bytes[at + 1] == 0) return program;
        if (bytes.size() - at < 4) {
            program.Problem = Where(program, 0) + ": the file ends in a line number";
            return program;
        }
        const auto number = static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8);
        if (!program.Lines.empty() && number <= program.Lines.back().Number) {
            program.Problem = Where(program, 0) + ": line " + std::to_string(number) + " is out of order";
            return program;
        }
        tBasicLine line{number, 0, {}};
        at += 4;
        while (at < bytes.size() && bytes[at] != 0 && line.Text.size() <= MaxLineText) line.Text.push_back(bytes[at++]);
        if (at >= bytes.size() || line.Text.size() > MaxLineText) {
            program.Problem = Where(program, 0) + ": line " + std::to_string(number) + " has no 00h at its end";
            return program;
        }
        ++at;
        program.Lines.push_back(std::move(line));
    }
}

// The ROM's own rule: quotes counted (odd: inside a string, shown as stored),
// a ":" hidden when ELSE or REM "'" follows, tokens spelt out, FCh-FFh dropped.
std::string ListLine(const tBasicLine& line) {
    std::string text = std::to_string(line.Number) + ' ';
    const auto& t = line.Text;
    unsigned quotes = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const uint8_t c = t[i];
        if (c == '"') ++quotes;
        // The opening quote already makes the count odd, so it is emitted here. The closing quote
        // makes it even and is emitted below as a plain character. Bytes of 80h and above inside a
        // string stay raw.
        if (quotes & 1) {
            text += static_cast<char>(c);
            continue;
        }
        if (c == ':') {
            const uint8_t next = i + 1 < t.size() ? t[i + 1] : 0;
            if (next == TokenElse) continue;
            // The stored sequence is ":" REM "'". The colon and the REM are both skipped, and the
            // apostrophe token FBh is then spelt "'".
            if (next == TokenRem && i + 2 < t.size() && t[i + 2] == TokenApostrophe) {
                ++i; // on to the apostrophe
                continue;
            }
            text += ':';
            continue;
        }
        // FCh-FFh get an empty keyword and so vanish from the listing.
        if (c < TokenFirst) text += static_cast<char>(c);
        else text += KeywordOf(c);
    }
    return text;
}

std::string ListProgram(const tBasicProgram& program) {
    std::string text;
    for (const auto& line : program.Lines) text += ListLine(line) + '\n';
    return text;
}

std::vector<uint8_t> CassetteImage(const std::vector<tBasicLine>& lines, char name) {
    std::vector<uint8_t> bytes(LeaderLength + 5, 0);
    bytes[LeaderLength] = SyncByte;
    bytes[LeaderLength + 1] = bytes[LeaderLength + 2] = bytes[LeaderLength + 3] = BasicHeaderByte;
    bytes[LeaderLength + 4] = static_cast<uint8_t>(name);
    // Each link is the address of the next line when loaded from 42E9h: the previous address plus
    // 4 header bytes, the text and the 00h. For example, a first line with 3 text bytes links to
    // 42F1h.
    uint32_t address = DefaultProgramStart;
    for (const auto& line : lines) {
        address += 4 + static_cast<uint32_t>(line.Text.size()) + 1;
        bytes.insert(bytes.end(), {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                                   static_cast<uint8_t>(line.Number), static_cast<uint8_t>(line.Number >> 8)});
        bytes.insert(bytes.end(), line.Text.begin(), line.Text.end());
        bytes.push_back(0);
    }
    // A zero link ends the program, which is what ReadCassetteProgram stops on.
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

} // namespace kelvane
