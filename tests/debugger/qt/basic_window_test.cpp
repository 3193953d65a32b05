// The BASIC window under the offscreen platform beside the Z80 window, over a
// few instructions that keep the interpreter's documented RAM as BASIC does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "basic/program.h"
#include "basic/variables.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "debugger/qt/frm_basic.h"
#include "debugger/qt/frm_z80.h"

namespace kelvane {
namespace {

// Builds a console with its machine stopped, a Z80 window over that machine and the BASIC window
// over its debugger. RAM is filled for a two-line program and one variable.
class BasicWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, each from the one before: Console from Host, Z80
    // from the console's machine, and Basic from the Z80 window's debugger.
    BasicWindow() : Console(Host, Options()), Z80(Console.Machine()), Basic(Z80.Debugger()) {
        Console.SetDebuggerSwitch([this](bool on) {
            if (on) Z80.SwitchOn();
            else Z80.SwitchOff();
        });
        auto& ram = Console.Machine().Memory.Ram;
        // Lines 10 and 20 (END each), then one single A = 1.
        const auto image = CassetteImage({{10, 0, {0x80}}, {20, 0, {0x80}}}, 'A');
        // Only the part of the cassette image from offset 260 on is copied, to the program's
        // default start.
        std::copy(image.begin() + 260, image.end(), ram.begin() + DefaultProgramStart);
        // The variable record is 7 bytes at 42F7h, so it ends at 42FEh, where the arrays and
        // free-space pointers below start.
        const uint8_t variable[] = {4, 0, 'A', 0, 0, 0, 0x81};
        std::copy(std::begin(variable), std::end(variable), ram.begin() + 0x42F7);
        Word(ProgramStartPointer, DefaultProgramStart);
        Word(ProgramEndPointer, 0x42F7);
        Word(ArraysStartPointer, 0x42FE);
        Word(FreeStartPointer, 0x42FE);
        Word(StringSpaceStartPointer, 0x7000);
        // The current line is set to the direct-mode value, so no program line counts as running
        // yet.
        Word(CurrentLinePointer, DirectModeLine);
        const uint8_t code[] = {0x21, 0xE8, 0x42, 0x22, 0xE6, 0x40, 0x11, 0x0A, 0x00, 0xED, 0x53, 0xA2,
                                0x40, 0x21, 0xEE, 0x42, 0x22, 0xE6, 0x40, 0x11, 0x14, 0x00, 0xED, 0x53,
                                0xA2, 0x40, 0x21, 0xFF, 0xFF, 0x22, 0xA2, 0x40, 0xC3, 0x00, 0x80};
        // The code is placed at 8000h and PC is set there, so the debugger switch-on and the steps
        // start on it.
        std::copy(std::begin(code), std::end(code), ram.begin() + 0x8000);
        Console.Machine().Cpu.PC = 0x8000;
        // The menu goes through the debugger switch set above, so the Z80 window is on before the
        // BASIC window is shown.
        Console.mnuDebugger->trigger();
        Basic.ShowWindow();
    }
    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false;
        return options;
    }
    // Stores the 16-bit value low byte first.
    void Word(uint16_t address, uint16_t value) {
        Console.Machine().Memory.Ram[address] = static_cast<uint8_t>(value);
        Console.Machine().Memory.Ram[address + 1] = static_cast<uint8_t>(value >> 8);
    }

    tQtHost Host;
    TfrmConsole Console;
    TfrmZ80 Z80;
    TfrmBasic Basic;
};

TEST_F(BasicWindow, StepsMarksBreakpointsAndEditsValues) {
    EXPECT_TRUE(Basic.isVisible());
    EXPECT_TRUE(Basic.cmdStepLine->isEnabled());
    EXPECT_FALSE(Basic.cmdPause->isEnabled());
    Basic.Command(TfrmBasic::tAction::StepLine);
    Basic.Command(TfrmBasic::tAction::StepLine);
    ASSERT_EQ(Basic.grdListing->topLevelItemCount(), 2);
    EXPECT_EQ(Basic.grdListing->topLevelItem(1)->text(1), "20 END");
    EXPECT_TRUE(Basic.grdListing->topLevelItem(1)->font(1).bold()) << "the current line";
    EXPECT_FALSE(Basic.grdListing->topLevelItem(0)->font(1).bold());
    EXPECT_TRUE(Basic.lblStatus->text().startsWith("Stopped, line 20 |")) << Basic.lblStatus->text().toStdString();

    Basic.grdListing->setCurrentItem(Basic.grdListing->topLevelItem(0));
    Basic.Command(TfrmBasic::tAction::ToggleBreakpoint);
    EXPECT_EQ(Basic.grdListing->topLevelItem(0)->text(0), QStringLiteral("\u25CF"));
    Basic.Command(TfrmBasic::tAction::Go);
    EXPECT_TRUE(Basic.lblStatus->text().endsWith("breakpoint before line 10")) << Basic.lblStatus->text().toStdString();

    QTreeWidgetItem* a = Basic.grdVariables->topLevelItem(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(0), "A");
    EXPECT_EQ(a->text(2), "1");
    // Editing column 2 writes the value back into RAM; processEvents lets the change be handled
    // before RAM is read.
    a->setText(2, QStringLiteral("-2.5"));
    QApplication::processEvents();
    const auto& ram = Console.Machine().Memory.Ram;
    // 42FAh is three bytes into the record written at 42F7h.
    EXPECT_EQ(ValueText(ram, tBasicType::Single, 0x42FA), "-2.5");
    EXPECT_EQ(Basic.grdVariables->topLevelItem(0)->text(2), "-2.5");
}

} // namespace
} // namespace kelvane
