#pragma once
// Z80 machine code to text and back, both directions driven by one table of
// instruction templates (seven prefix groups × 256 operation bytes).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "memory/memory.h"

namespace kelvane {

// The seven templates of one operation-byte value. The field order is the group
// order 1..7, which is also the order in which the assembler searches them.
struct tTemplateRow {
    std::string Main; // op
    std::string DD;   // DD op
    std::string FD;   // FD op
    std::string ED;   // ED op
    std::string CB;   // CB op
    std::string DDCB; // DD CB d op
    std::string FDCB; // FD CB d op
};

// Group numbers as the templates, the disassembler and the assembler count them.
enum tTemplateGroup : int {
    GroupMain = 1,
    GroupDD = 2,
    GroupFD = 3,
    GroupED = 4,
    GroupCB = 5,
    GroupDDCB = 6,
    GroupFDCB = 7,
};
inline constexpr int GroupCount = 7;

class tDisassZ80 {
  public:
    explicit tDisassZ80(const tMemory& memory);

    tDisassZ80(const tDisassZ80&) = delete;
    tDisassZ80& operator=(const tDisassZ80&) = delete;

    // Decodes Count instructions from Address on; Address returns as the address
    // after the last one. The three texts hold one line per instruction, lines
    // separated by CR LF with none after the last. LeadingZero puts a "0" before
    // numbers that start with a letter so the assembler can read them back.
    void Disassemble(uint16_t& Address, int Count, std::string& AddrText, std::string& HexText,
                     std::string& MnemText, bool LeadingZero) const;

    // Assembles one instruction text standing at AddrText (hex; only relative
    // jumps with an absolute target need it). HexText gets the bytes as
    // "DD 36 05 20", or stays empty when the text does not assemble.
    void Assemble(std::string_view Text, std::string_view AddrText, std::string& HexText) const;

    // Trimmed text with its first run of blanks cut to one blank and every later
    // blank removed: "  LD  A , 05" becomes "LD A,05".
    static std::string CompactBlanks(std::string_view text);

    // The table, indexed by operation byte (for groups 6 and 7 the fourth byte);
    // built by the constructor and never changed.
    const std::array<tTemplateRow, 256>& Templates() const { return TemplateTable; }
    // The template of group 1..7 for an operation byte.
    const std::string& Template(int group, uint8_t op) const;

    const tMemory& Memory;

  private:
    enum class tPlaceholder : uint8_t { Displacement, Byte, Word, Relative };

    // A template cut into literal text and operand slots, so that decoding only
    // copies text and formats numbers.
    struct tDecodeForm {
        std::string Text; // the template without its placeholders
        struct tSlot {
            uint8_t Position; // where the operand text goes in Text
            tPlaceholder Kind;
        };
        std::array<tSlot, 2> Slots{};
        uint8_t SlotCount = 0;
        uint8_t Kinds = 0; // one bit per placeholder kind the template holds
        static constexpr uint8_t Bit(tPlaceholder kind) {
            return static_cast<uint8_t>(1u << static_cast<unsigned>(kind));
        }
        bool Has(tPlaceholder kind) const { return (Kinds & Bit(kind)) != 0; }
    };

    // Where a text stands in the table first, searching group by group and
    // each group by operation byte: the slot the assembler takes for it.
    struct tMatch {
        int Group;
        uint8_t Op;
    };

    void BuildTemplates();
    void BuildDecodeForms();
    void BuildMatchIndex();
    static tDecodeForm MakeDecodeForm(std::string_view text);
    const tMatch* FindMatch(const std::string& candidate) const;

    std::array<tTemplateRow, 256> TemplateTable;
    std::array<std::array<tDecodeForm, 256>, GroupCount> DecodeForms;
    std::unordered_map<std::string, tMatch> MatchIndex;
};

} // namespace kelvane
