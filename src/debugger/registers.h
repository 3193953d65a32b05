#pragma once
// The register boxes and flag panels of the debugger: which register each box
// shows and writes, how wide it is, what may be typed or pasted into it, and
// the flag panels' toggles. A box writes back only when the user changed it
// since the registers were last shown, so a running machine keeps its live
// values when a box merely loses the focus.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "z80/z80.h"

namespace kelvane {

struct tRegisterBox {
    const char* Name;  // the control's name, e.g. "txtA"
    const char* Label; // "A", "A'", "IX", ...
    int Digits;        // 2 or 4
    int X, Y;          // place in the register panel
    uint16_t (*Read)(tZ80& cpu);
    void (*Write)(tZ80& cpu, uint16_t value);
};

inline constexpr int RegisterBoxCount = 22;
// In keyboard tab order; the last, R, is shown in the complete processor mode only.
extern const std::array<tRegisterBox, RegisterBoxCount> RegisterBoxes;
int RegisterBoxIndex(std::string_view name); // -1 when unknown
inline constexpr int RBox = RegisterBoxCount - 1;
// Whether a box is shown for the processor's mode (R: complete mode only).
bool RegisterBoxShown(int box, tCpuMode mode);

// The complete mode's interrupt state line: "IFF1 1  IFF2 0  IM 1".
std::string InterruptStateText(const tZ80& cpu);

struct tFlagPanel {
    const char* Name;  // "pnlFlagSign", ...
    const char* Label; // "S"
    uint8_t Mask;
    int PanelX, LabelX;
};
inline constexpr int FlagPanelCount = 6;
extern const std::array<tFlagPanel, FlagPanelCount> FlagPanels;
// The six flags the panels show; bits 5 and 3 have none.
inline constexpr uint8_t PanelFlagsMask = FlagS | FlagZ | FlagH | FlagPV | FlagN | FlagC;

// The one filter for typing and pasting: the text upper-cased when every
// character is a hexadecimal digit, none otherwise (the whole input is refused).
std::optional<std::string> FilterRegisterText(std::string_view text);
// A single typed character: upper-cased hex digit or Backspace (08h) passes.
std::optional<char> FilterRegisterKey(char key);

class tRegisterEditor {
public:
    std::array<std::string, RegisterBoxCount> Texts;
    std::array<bool, RegisterBoxCount> Modified{};

    // Copies every register into its box; nothing is pending afterwards.
    void Show(tZ80& cpu);
    // The user changed a box's text.
    void Edited(int box, std::string text);

    struct tCommit {
        bool Written = false;
        bool FlagsChanged = false; // the F box: the flag panels follow
        bool PcChanged = false;    // the PC box: the listing goes to PC
    };
    // Writes a changed box back (empty counts as 0, value truncated to the box's
    // width) and rewrites its text with the stored value. Unchanged boxes write nothing.
    tCommit Commit(int box, tZ80& cpu);
    // Commits every changed box (before any command runs).
    tCommit CommitAll(tZ80& cpu);

    // A click on a flag panel: the flag flips in the live F, which is rebuilt
    // from the six panel flags (bits 5 and 3 end up clear). The F box follows.
    void ToggleFlag(tZ80& cpu, uint8_t mask);
};

// A box's text for a value: 2 or 4 upper-case hex digits.
std::string RegisterText(int digits, uint16_t value);

} // namespace kelvane
