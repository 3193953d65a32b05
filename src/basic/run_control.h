#pragma once
// BASIC run control on the Z80 debugger's loop: break before a line, step a
// line, run to a line, break when a variable changes, break on an error.
//
// A line start is seen from the interpreter's documented RAM only, so that
// both our ROM and a Level II ROM are followed. Before each statement the
// interpreter keeps the text pointer (on the ":" or 00h that ends the
// statement before) at 40E6h; when that was a line's 00h it reads the next
// line and stores its number at 40A2h. A write watch on 40A3h (the second byte
// written) therefore sees every line start: the saved pointer is on a 00h, the
// line after it has the number just stored, and a statement began since the
// last line start. Stores of 40A2h that are not line starts (RETURN and NEXT
// going back, GOTO naming its target early) fail one of those tests. 65535
// there means direct mode: the program has ended or stopped.
//
// An error stores ERR (409Ah) and ERL (40EAh) before its message: when both
// were written the run stops. A watched variable is compared at each line
// start, so its change is seen before the line after the one that made it.
//
// No watch is set unless a breakpoint, a variable watch, break on error or a
// step asks for one: then the loop runs exactly as the Z80 debugger's.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "basic/program.h"
#include "z80/debug_run.h"

namespace kelvane {

inline constexpr uint16_t CurrentLinePointer = 0x40A2;
inline constexpr uint16_t SavedTextPointer = 0x40E6;
inline constexpr uint16_t ErrorCodeAddress = 0x409A;
inline constexpr uint16_t ErrorLinePointer = 0x40EA;
inline constexpr uint16_t DirectModeLine = 0xFFFF;

enum class tBasicMode {
    Go,        // to a breakpoint, a watch or an error
    StepLine,  // to the next line start, or the program's end
    RunToLine, // to the start of the given line (or a breakpoint before it)
};

enum class tBasicStopKind {
    None,       // the run ended for another reason (Z80 breakpoint, pause, quit)
    Breakpoint, // before a line with a breakpoint
    Step,       // before the next line
    RunTo,      // before the line run to
    Ended,      // the program went back to direct mode (END, STOP, BREAK, an error, its last line)
    Variable,   // a watched variable changed
    Error,      // an error, before its message
};

struct tBasicStop {
    tBasicStopKind Kind = tBasicStopKind::None;
    uint16_t Line = 0;     // the line about to run (Ended: the line that ran last)
    std::string Variable;  // Variable: its name
    std::string OldValue, NewValue;
    uint8_t ErrorCode = 0; // Error: ERR
    uint16_t ErrorLine = 0; // Error: ERL
    tStopReport Z80;       // how the Z80 loop ended
    // The stop as one line of text ("stopped before line 30", ...).
    std::string Text() const;
};

class tBasicRunControl {
public:
    explicit tBasicRunControl(tZ80& cpu) : Cpu(cpu) {}

    std::set<uint16_t> Breakpoints;
    bool BreakOnError = false;

    void ToggleBreakpoint(uint16_t line);
    // Watches a variable or array element by name ("A", "B$", "N%(3)");
    // false when the name is not one.
    bool Watch(const std::string& name);
    void Unwatch(const std::string& name);
    std::vector<std::string> Watched() const;

    // Runs the machine in the debugger's loop until a BASIC stop or any stop
    // of the Z80 loop (its breakpoints, Pause, the switch, quit). A BASIC stop
    // leaves the machine paused, as a Z80 breakpoint does.
    tBasicStop Run(tBreakFlags& flags, tBasicMode mode = tBasicMode::Go, uint16_t line = 0);

    // Whether a run in this mode sets any watch (none: full speed).
    bool NeedsWatches(tBasicMode mode) const;

    // The line the interpreter is on (65535 in direct mode).
    uint16_t CurrentLine() const;

private:
    struct tWatch {
        std::string Name;
        std::string Value; // as last seen
    };

    std::string WatchedValue(const std::string& name) const;
    bool IsLineStart(uint16_t line) const;
    bool CheckLine(tBasicMode mode, uint16_t target, uint16_t line, tBasicStop& stop);

    tZ80& Cpu;
    std::vector<tWatch> Watches;
};

// The two letters of an error by its ERR value ("/0" for 20); "UE" for a code without a name.
std::string ErrorCodeName(uint8_t err);

// Free memory as FRE(0) and MEM give it: between the end of the arrays and
// the stack, which starts below string space.
int32_t FreeMemory(const tRamImage& ram);

} // namespace kelvane
