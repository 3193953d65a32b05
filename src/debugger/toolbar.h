#pragma once
// The debugger's toolbar commands and which of them a state allows.
#include <array>
#include <cstdint>

namespace kelvane {

enum class tCommand : uint8_t {
    Go,
    Pause,
    StepOver,
    TraceInto,
    RunToCursor,
    SetNext,
    ToggleBreakpoint,
    Find,
    Load,
    Save,
    Edit,
    Hex,
};
inline constexpr int CommandCount = 12;

struct tCommandInfo {
    tCommand Command;
    const char* Name;     // the button's name
    const char* Hint;     // tooltip text
    const char* Shortcut; // as Qt spells key sequences; empty when none
    int X;                // place on the toolbar
};
// In toolbar order.
extern const std::array<tCommandInfo, CommandCount> Commands;

// A set of commands, one bit each.
class tCommandSet {
public:
    constexpr tCommandSet() = default;
    constexpr bool Has(tCommand c) const { return (Bits >> static_cast<int>(c)) & 1u; }
    constexpr tCommandSet& Add(tCommand c) {
        Bits |= 1u << static_cast<int>(c);
        return *this;
    }
    constexpr bool operator==(const tCommandSet&) const = default;

private:
    uint32_t Bits = 0;
};

// The enabled toolbar buttons when the machine is paused or running. The memory
// tools ("Find", "Load", "Save") work on a paused machine only.
tCommandSet UpdateButtons(bool paused);
// Before the window is first activated: only "Edit" and "HEX".
tCommandSet InitialButtons();

} // namespace kelvane
