#pragma once
// A machine with a scripted host whose hand-overs run test steps, wired to a
// debugger whose view records what it was asked to do.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "debugger/debugger.h"
#include "machine/machine.h"
#include "z80/step_host.h"

namespace kelvane::testing {

// The processor tests' host: hand-overs and waits count and run test steps.
using tStepHost = kelvane::tScriptedHost;

class tRecordingView : public tDebuggerView {
public:
    int RegisterShows = 0, ListingRepaints = 0, MemoryRepaints = 0, StepOverFocus = 0;
    std::vector<tCommandSet> ButtonHistory;
    void ShowRegisters() override { ++RegisterShows; }
    void ListingChanged() override { ++ListingRepaints; }
    void ButtonsChanged(tCommandSet enabled) override { ButtonHistory.push_back(enabled); }
    void FocusStepOver() override { ++StepOverFocus; }
    void MemoryChanged() override { ++MemoryRepaints; }
};

// Memory is all NOPs unless a test puts code in; the debugger is switched on.
struct tDebugFixture : ::testing::Test {
    tStepHost Host;
    tMachine Machine{Host};
    tDebugger Debugger{Machine};
    tRecordingView View;
    tZ80& Cpu = Machine.Cpu;
    tMemory& Memory = Machine.Memory;

    tDebugFixture() {
        Debugger.View = &View;
        Debugger.SwitchOn();
        // A safety net: no test runs forever.
        Host.OnHandOver = [this](int n) {
            if (n > 100000) Machine.Control.QuitRequested = true;
        };
    }

    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) Memory.Ram[address++] = b;
    }
    // Selects the listing row of an address (going there first).
    void SelectAddress(uint16_t address) { Debugger.Listing.GotoAddress(address); }
};

} // namespace kelvane::testing
