/*
 * Keeps the register-box and flag-panel tables, plus the edit state that moves box texts between
 * the Z80 and the screen. Show fills each text through the box's Read and clears Modified, and
 * Edited stores typed text and marks it. Commit parses a marked text, masks it to the box width,
 * stores it through Write and rewrites the text. CommitAll runs Commit over every box, while
 * ToggleFlag changes F directly and refreshes only the F text. FBox and PcBox are positions in
 * RegisterBoxes and must follow its order.
 */
#include "debugger/registers.h"

#include "common/strings.h"

namespace kelvane {
namespace {

// Byte registers are reached through accessors that return an assignable reference, and the write
// keeps only the low byte.
#define KELVANE_BYTE_BOX(name, label, reg, x, y)                                                                   \
    tRegisterBox {                                                                                                \
        name, label, 2, x, y, [](tZ80& cpu) -> uint16_t { return cpu.reg(); },                                    \
            [](tZ80& cpu, uint16_t value) { cpu.reg() = static_cast<uint8_t>(value); }                             \
    }
// Word registers are plain members, read and assigned whole.
#define KELVANE_WORD_BOX(name, label, reg, x, y)                                                                   \
    tRegisterBox {                                                                                                \
        name, label, 4, x, y, [](tZ80& cpu) -> uint16_t { return cpu.reg; },                                      \
            [](tZ80& cpu, uint16_t value) { cpu.reg = value; }                                                     \
    }

} // namespace

const std::array<tRegisterBox, RegisterBoxCount> RegisterBoxes{{
    KELVANE_BYTE_BOX("txtA", "A", A, 20, 10),
    KELVANE_BYTE_BOX("txtF", "F", F, 60, 10),
    KELVANE_BYTE_BOX("txtH", "H", H, 20, 32),
    KELVANE_BYTE_BOX("txtL", "L", L, 60, 32),
    KELVANE_BYTE_BOX("txtB", "B", B, 20, 54),
    KELVANE_BYTE_BOX("txtC", "C", C, 60, 54),
    KELVANE_BYTE_BOX("txtD", "D", D, 20, 76),
    KELVANE_BYTE_BOX("txtE", "E", E, 60, 76),
    KELVANE_BYTE_BOX("txtA2", "A'", A2, 20, 102),
    KELVANE_BYTE_BOX("txtF2", "F'", F2, 60, 102),
    KELVANE_BYTE_BOX("txtH2", "H'", H2, 20, 124),
    KELVANE_BYTE_BOX("txtL2", "L'", L2, 60, 124),
    KELVANE_BYTE_BOX("txtB2", "B'", B2, 20, 146),
    KELVANE_BYTE_BOX("txtC2", "C'", C2, 60, 146),
    KELVANE_BYTE_BOX("txtD2", "D'", D2, 20, 168),
    KELVANE_BYTE_BOX("txtE2", "E'", E2, 60, 168),
    tRegisterBox{"txtI", "I", 2, 20, 194, [](tZ80& cpu) -> uint16_t { return cpu.I; },
                 [](tZ80& cpu, uint16_t value) { cpu.I = static_cast<uint8_t>(value); }},
    KELVANE_WORD_BOX("txtIX", "IX", IX, 24, 220),
    KELVANE_WORD_BOX("txtIY", "IY", IY, 24, 242),
    KELVANE_WORD_BOX("txtSP", "SP", SP, 24, 264),
    KELVANE_WORD_BOX("txtPC", "PC", PC, 24, 286),
    tRegisterBox{"txtR", "R", 2, 60, 194, [](tZ80& cpu) -> uint16_t { return cpu.R(); },
                 [](tZ80& cpu, uint16_t value) { cpu.SetR(static_cast<uint8_t>(value)); }},
}};

#undef KELVANE_BYTE_BOX
#undef KELVANE_WORD_BOX

const std::array<tFlagPanel, FlagPanelCount> FlagPanels{{
    {"pnlFlagSign", "S", FlagS, 7, 10},
    {"pnlFlagZero", "Z", FlagZ, 20, 23},
    {"pnlFlagHalfCarry", "H", FlagH, 33, 35},
    {"pnlFlagOverflow", "P", FlagPV, 46, 48},
    {"pnlFlagAddSub", "N", FlagN, 59, 61},
    {"pnlFlagCarry", "C", FlagC, 72, 74},
}};

// Linear search by control name, so the first match wins.
int RegisterBoxIndex(std::string_view name) {
    for (int i = 0; i < RegisterBoxCount; ++i)
        if (name == RegisterBoxes[static_cast<size_t>(i)].Name) return i;
    return -1;
}

// Every box except R is shown in every mode.
bool RegisterBoxShown(int box, tCpuMode mode) { return box != RBox || mode == tCpuMode::Complete; }

std::string InterruptStateText(const tZ80& cpu) {
    return "IFF1 " + std::to_string(cpu.IFF) + "  IFF2 " + std::to_string(cpu.IFF2) + "  IM " + std::to_string(cpu.IM);
}

namespace {
// Only ASCII a-z change; every other character passes through as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Accepts upper-case digits only, so callers upper-case first.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
constexpr size_t FBox = 1;
constexpr size_t PcBox = 20;
} // namespace

// Empty text yields an empty string, not nullopt. "a1" gives "A1", and "a1g" gives nullopt.
std::optional<std::string> FilterRegisterText(std::string_view text) {
    std::string upper;
    for (char c : text) {
        c = Upper(c);
        if (!IsHexDigit(c)) return std::nullopt;
        upper += c;
    }
    return upper;
}

std::optional<char> FilterRegisterKey(char key) {
    // Backspace is let through before the hex test, which it would fail.
    if (key == '\b') return key;
    key = Upper(key);
    if (!IsHexDigit(key)) return std::nullopt;
    return key;
}

std::string RegisterText(int digits, uint16_t value) {
    // Any width other than 4 is formatted as a byte, so the high byte is dropped.
    return digits == 4 ? HexWord(value) : HexByte(static_cast<uint8_t>(value));
}

// Any pending edits are discarded.
void tRegisterEditor::Show(tZ80& cpu) {
    for (size_t i = 0; i < RegisterBoxes.size(); ++i) {
        Texts[i] = RegisterText(RegisterBoxes[i].Digits, RegisterBoxes[i].Read(cpu));
        Modified[i] = false;
    }
}

void tRegisterEditor::Edited(int box, std::string text) {
    Texts[static_cast<size_t>(box)] = std::move(text);
    Modified[static_cast<size_t>(box)] = true;
}

tRegisterEditor::tCommit tRegisterEditor::Commit(int box, tZ80& cpu) {
    const size_t i = static_cast<size_t>(box);
    tCommit result;
    if (!Modified[i]) return result;
    const tRegisterBox& field = RegisterBoxes[i];
    const uint32_t mask = field.Digits == 4 ? 0xFFFFu : 0xFFu;
    // The mask wraps over-wide input to the box width: "1FF" in a byte box stores FFh, and the
    // text becomes "FF".
    const auto value = static_cast<uint16_t>(static_cast<uint32_t>(HexToInt(Texts[i])) & mask);
    field.Write(cpu, value);
    Texts[i] = RegisterText(field.Digits, value);
    Modified[i] = false;
    result.Written = true;
    // Callers use these to refresh the flag panels or move the listing to PC.
    result.FlagsChanged = i == FBox;
    result.PcChanged = i == PcBox;
    return result;
}

tRegisterEditor::tCommit tRegisterEditor::CommitAll(tZ80& cpu) {
    tCommit all;
    for (int box = 0; box < RegisterBoxCount; ++box) {
        const tCommit one = Commit(box, cpu);
        all.Written |= one.Written;
        all.FlagsChanged |= one.FlagsChanged;
        all.PcChanged |= one.PcChanged;
    }
    return all;
}

void tRegisterEditor::ToggleFlag(tZ80& cpu, uint8_t mask) {
    // Bits outside PanelFlagsMask are cleared before the flip, so a set bit 5 or 3 is lost on
    // every toggle.
    cpu.F() = static_cast<uint8_t>((cpu.F() & PanelFlagsMask) ^ mask);
    Texts[FBox] = HexByte(cpu.F());
    // The box now matches F, so a later Commit has nothing pending to write back over it.
    Modified[FBox] = false;
}

} // namespace kelvane
