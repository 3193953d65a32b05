// The BASIC window's core over a machine whose "interpreter" is a few
// instructions that keep the documented RAM as a BASIC interpreter does (text
// pointer at 40E6h, then the line at 40A2h): line starts are found from that
// RAM alone, wherever the code doing it sits.
#include <gtest/gtest.h>

#include "basic/tokeniser.h"
#include "debugger/basic_debugger.h"
#include "debugger_fixture.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

class tCountingBasicView : public tBasicView {
public:
    int Changes = 0;
    void BasicChanged() override { ++Changes; }
};

struct BasicDebugger : tDebugFixture {
    tBasicDebugger Basic{Debugger};
    tCountingBasicView BasicView;

    BasicDebugger() {
        Basic.View = &BasicView;
        // Lines 10 and 20 (END each) at 42E9h: 42E9h..42EEh and 42EFh..42F4h.
        std::vector<tBasicLine> lines{{10, 0, {0x80}}, {20, 0, {0x80}}};
        const auto image = CassetteImage(lines, 'A');
        std::copy(image.begin() + 260, image.end(), Memory.Ram.begin() + DefaultProgramStart);
        PokeWord(ProgramStartPointer, DefaultProgramStart);
        for (const uint16_t pointer : {ProgramEndPointer, ArraysStartPointer, FreeStartPointer}) PokeWord(pointer, 0x42F7);
        PokeWord(StringSpaceStartPointer, 0x7000);
        PokeWord(CurrentLinePointer, DirectModeLine);
        // Statement loop: text pointer on the 00h before a line, then its number;
        // after line 20 direct mode; round again.
        Poke(0x6000, {0x21, 0xE8, 0x42, 0x22, 0xE6, 0x40, 0x11, 0x0A, 0x00, 0xED, 0x53, 0xA2, 0x40,
                      0x21, 0xEE, 0x42, 0x22, 0xE6, 0x40, 0x11, 0x14, 0x00, 0xED, 0x53, 0xA2, 0x40,
                      0x21, 0xFF, 0xFF, 0x22, 0xA2, 0x40, 0xC3, 0x00, 0x60});
        Cpu.PC = 0x6000;
    }
    void PokeWord(uint16_t address, uint16_t value) { Poke(address, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}); }
};

} // namespace

TEST_F(BasicDebugger, StepsLinesBreaksAndRunsToALine) {
    Basic.StepLine();
    EXPECT_EQ(Basic.LastStop, "stopped before line 10");
    Basic.StepLine();
    EXPECT_EQ(Basic.LastStop, "stopped before line 20");
    Basic.StepLine();
    EXPECT_EQ(Basic.LastStop, "the program ended after line 20");
    Basic.ToggleBreakpoint(20);
    Basic.Go();
    EXPECT_EQ(Basic.LastStop, "breakpoint before line 20");
    Basic.ToggleBreakpoint(20);
    Basic.RunToLine(10);
    EXPECT_EQ(Basic.LastStop, "stopped before line 10");
    EXPECT_TRUE(Memory.Paused());
    EXPECT_FALSE(Debugger.Running());
    // The Z80 window was refreshed after each run, as after its own.
    EXPECT_GE(View.ListingRepaints, 5);
}

TEST_F(BasicDebugger, ListingMarksTheCurrentLineAndBreakpoints) {
    Basic.StepLine(); // before line 10
    Basic.ToggleBreakpoint(20);
    ASSERT_EQ(Basic.Listing.size(), 2u);
    EXPECT_EQ(Basic.Listing[0].Text, "10 END");
    EXPECT_TRUE(Basic.Listing[0].Current);
    EXPECT_FALSE(Basic.Listing[0].Breakpoint);
    EXPECT_FALSE(Basic.Listing[1].Current);
    EXPECT_TRUE(Basic.Listing[1].Breakpoint);
    EXPECT_EQ(Basic.Status, "Stopped, line 10 | Last error: none | Free: " + std::to_string(0x7000 - 0x42F7) +
                                " bytes | stopped before line 10");
    EXPECT_GT(BasicView.Changes, 0);
}

// Without a breakpoint, a watch or a step no write watch is set: the loop is the Z80 debugger's.
TEST_F(BasicDebugger, GoWithNothingSetSetsNoWatch) {
    EXPECT_FALSE(Basic.Control.NeedsWatches(tBasicMode::Go));
    EXPECT_TRUE(Basic.Control.NeedsWatches(tBasicMode::StepLine));
    Basic.Control.ToggleBreakpoint(10);
    EXPECT_TRUE(Basic.Control.NeedsWatches(tBasicMode::Go));
}

TEST(BasicStatusLine, NamesTheLastErrorAndDirectMode) {
    tRamImage ram{};
    ram[CurrentLinePointer] = ram[CurrentLinePointer + 1] = 0xFF;
    ram[ErrorCodeAddress] = 20; // ?/0
    ram[ErrorLinePointer] = 70;
    ram[StringSpaceStartPointer + 1] = 0x80;
    ram[FreeStartPointer + 1] = 0x50;
    EXPECT_EQ(BasicStatus(ram, true), "Stopped, direct mode | Last error: ?/0 ERROR IN 70 | Free: 12288 bytes");
}
