#pragma once
// The BASIC window's commands and contents over the Z80 debugger's machine:
// the listing with the current line and the breakpoints, the variables, the
// status line, and Go / Pause / Step line / Run to line on the Z80 debugger's
// run loop (one loop at a time: a BASIC run counts as the debugger's own).
#include <cstdint>
#include <string>
#include <vector>

#include "basic/program.h"
#include "basic/run_control.h"
#include "basic/variables.h"
#include "debugger/debugger.h"

namespace kelvane {

struct tBasicListingRow {
    uint16_t Line = 0;
    std::string Text;  // as LIST shows it
    bool Current = false;
    bool Breakpoint = false;
};

struct tBasicVariableRow {
    std::string Name;  // "A", "B$", "M(1,2)"
    std::string Type;  // "integer", "string", "single", "double"
    std::string Value; // as PRINT shows it, strings in quotes
    int Parent = -1;   // an array element: the row of its array
    uint32_t Children = 0; // an array: its elements' rows follow it
};

// Which commands the window's buttons allow.
struct tBasicButtons {
    bool Go = false, Pause = false, StepLine = false, RunToLine = false;
    bool operator==(const tBasicButtons&) const = default;
};

class tBasicView {
public:
    virtual ~tBasicView() = default;
    virtual void BasicChanged() = 0; // listing, variables, status and buttons to redraw
};

class tBasicDebugger {
public:
    explicit tBasicDebugger(tDebugger& z80);
    tBasicDebugger(const tBasicDebugger&) = delete;
    tBasicDebugger& operator=(const tBasicDebugger&) = delete;

    tDebugger& Z80;
    tBasicRunControl Control;
    tBasicView* View = nullptr;

    // Rebuilt from memory by Refresh.
    std::vector<tBasicListingRow> Listing;
    std::vector<tBasicVariableRow> Variables;
    std::string Status;
    std::string LastStop; // what the last BASIC run stopped on
    tBasicButtons Buttons() const;

    // Toolbar commands; a run command does nothing while a run is on the
    // stack (Go lets a held run go on), Pause stops it at its next test.
    void Go();
    void Pause();
    void StepLine();
    void RunToLine(uint16_t line);
    void ToggleBreakpoint(uint16_t line);

    // Changes a variable; the problem, or empty.
    std::string SetValue(const std::string& name, const std::string& value);

    // Reads the program and variables again and tells the view.
    void Refresh();

private:
    void RunBasic(tBasicMode mode, uint16_t line);
};

// "READY" or "running", the current line, the last error and the free memory.
std::string BasicStatus(const tRamImage& ram, bool paused);

} // namespace kelvane
