// The debugger window under the offscreen platform, wired to a console as the
// desktop program wires them: the switch, the toolbar, the listing editor, the
// register boxes and the flag panels.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "common/strings.h"
#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "debugger/qt/frm_z80.h"
#include "debugger/qt/listing_grid.h"

namespace kelvane {
namespace {

// The base HandOver runs first on each call, then Script gets a running count from 1. A test can
// thus act at a chosen hand-over of the console's loop, such as pressing Pause or switching the
// debugger back on.
class tScriptedQtHost : public tQtHost {
public:
    std::function<void(int handOver)> Script;
    int HandOvers = 0;
    void HandOver() override {
        tQtHost::HandOver();
        if (Script) Script(++HandOvers);
    }
};

// Wires console and debugger window as the desktop program does: the console's switch turns the
// window on and off, and closing the window goes through that same switch.
class DebuggerWindow : public ::testing::Test {
protected:
    DebuggerWindow() : Console(Host, Options()), Z80(Console.Machine()) {
        Console.SetDebuggerSwitch([this](bool on) {
            if (on) Z80.SwitchOn();
            else Z80.SwitchOff();
        });
        // Routing the close request to the console's menu keeps the switch, the console's check
        // mark and the window in step.
        Z80.OnCloseRequested = [this] { Console.mnuDebugger->trigger(); };
    }
    // The machine is not started, so each test sets RAM and PC before anything runs.
    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false;
        return options;
    }
    tMachine& Machine() { return Console.Machine(); }
    tDebugger& Debugger() { return Z80.Debugger(); }
    QLineEdit* Box(const char* name) { return Z80.RegisterBoxes[static_cast<size_t>(RegisterBoxIndex(name))]; }
    // PC is set before the switch so the listing comes up with the 8000h row selected.
    void SwitchOn() {
        Machine().Cpu.PC = 0x8000;
        Console.mnuDebugger->trigger();
    }
    void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
    }

    tScriptedQtHost Host;
    TfrmConsole Console;
    TfrmZ80 Z80;
};

TEST_F(DebuggerWindow, SwitchOnShowsThePausedMachineAndSwitchOffRunsItOn) {
    Machine().Memory.Ram[0x8000] = 0x3C; // INC A
    SwitchOn();
    EXPECT_TRUE(Z80.isVisible());
    EXPECT_EQ(Z80.windowTitle(), "Z80");
    EXPECT_TRUE(Machine().Control.DebuggerActive);
    EXPECT_TRUE(Machine().Memory.Paused());
    EXPECT_TRUE(Console.cmdDebug->isChecked());
    EXPECT_FALSE(Console.mnuLoad->isEnabled());
    EXPECT_EQ(Box("txtPC")->text(), "8000");
    EXPECT_EQ(Debugger().Listing.SelectedRow, Debugger().Listing.FindRow(0x8000));
    EXPECT_TRUE(Z80.Button(tCommand::Go)->isEnabled());
    EXPECT_FALSE(Z80.Button(tCommand::Pause)->isEnabled());
    EXPECT_TRUE(Z80.Button(tCommand::Find)->isEnabled());

    // Off: the console's loop runs from inside the switch until it is switched on again.
    Host.Script = [&](int n) {
        // The third hand-over switches the debugger back on, which ends the loop and lets the
        // trigger below return.
        if (n == 3) Console.mnuDebugger->trigger();
    };
    Console.mnuDebugger->trigger();
    EXPECT_GE(Host.HandOvers, 3);
    EXPECT_TRUE(Z80.isVisible());
    EXPECT_NE(Machine().Cpu.PC, 0x8000) << "the machine ran while the debugger was off";
}

TEST_F(DebuggerWindow, WindowManagerCloseWorksAsTheSwitch) {
    SwitchOn();
    Host.Script = [&](int n) {
        // By the second hand-over the close has been handled. QuitRequested then ends the loop so
        // close() returns.
        if (n == 2) {
            EXPECT_FALSE(Z80.isVisible());
            EXPECT_FALSE(Console.cmdDebug->isChecked());
            EXPECT_TRUE(Console.mnuLoad->isEnabled());
            Machine().Control.QuitRequested = true;
        }
    };
    Z80.close();
    // Exactly two hand-overs: the loop stops at the one that sets QuitRequested.
    EXPECT_EQ(Host.HandOvers, 2);
}

TEST_F(DebuggerWindow, TraceStepAndBreakpointThroughTheToolbar) {
    Machine().Memory.Ram[0x8000] = 0x3C; // INC A
    Machine().Memory.Ram[0x8001] = 0x3C;
    Machine().Memory.Ram[0x8002] = 0x18; // JR 8000
    Machine().Memory.Ram[0x8003] = 0xFC;
    Machine().Cpu.A() = 0;
    SwitchOn();
    // One trace step runs the INC A at 8000h: PC becomes 8001h and A goes from 00h to 01h.
    Z80.RunCommand(tCommand::TraceInto);
    EXPECT_EQ(Box("txtPC")->text(), "8001");
    EXPECT_EQ(Box("txtA")->text(), "01");

    // Select the 8000h row and toggle a breakpoint there, then Go.
    Debugger().Listing.GotoAddress(0x8000);
    Z80.RunCommand(tCommand::ToggleBreakpoint);
    // Go runs the INC A at 8001h (A becomes 02h) and the JR back, then stops before 8000h at the
    // breakpoint, so A reads 02h.
    Z80.RunCommand(tCommand::Go);
    EXPECT_EQ(Machine().Cpu.PC, 0x8000);
    EXPECT_EQ(Box("txtA")->text(), "02");
    EXPECT_TRUE(Z80.Button(tCommand::Go)->isEnabled());
}

TEST_F(DebuggerWindow, PauseDuringGoStopsAndRefreshes) {
    SwitchOn();
    Host.Script = [&](int n) {
        // During Go, Pause is enabled and Go is disabled; Pause at the third hand-over stops the
        // run.
        if (n == 3) {
            EXPECT_TRUE(Z80.Button(tCommand::Pause)->isEnabled());
            EXPECT_FALSE(Z80.Button(tCommand::Go)->isEnabled());
            Z80.RunCommand(tCommand::Pause);
        }
    };
    Z80.RunCommand(tCommand::Go);
    EXPECT_EQ(Box("txtPC")->text().toStdString(), HexWord(Machine().Cpu.PC));
    EXPECT_TRUE(Z80.Button(tCommand::Go)->isEnabled());
}

TEST_F(DebuggerWindow, RegisterBoxFiltersKeysAndWritesOnLeaving) {
    SwitchOn();
    QLineEdit* a = Box("txtA");
    a->setFocus();
    a->selectAll();
    // 'g' is not a hex digit and is dropped, leaving 12; Return writes the box to A.
    QTest::keyClicks(a, "1g2");
    EXPECT_EQ(a->text(), "12");
    Key(a, Qt::Key_Return);
    EXPECT_EQ(Machine().Cpu.A(), 0x12);
    // A paste with anything but hex digits is refused whole.
    QLineEdit* h = Box("txtH");
    h->setText("00");
    h->selectAll();
    // An insert passes the same filter as typing: one non-hex character rejects all of it, and
    // accepted digits are shown upper-case.
    h->insert("3z");
    EXPECT_EQ(h->text(), "00");
    h->selectAll();
    h->insert("3f");
    EXPECT_EQ(h->text(), "3F");
}

TEST_F(DebuggerWindow, FlagPanelTogglesOnReleaseInside) {
    SwitchOn();
    // F is set directly, so Refresh is needed for the panels and boxes to show FFh.
    Machine().Cpu.F() = 0xFF;
    Debugger().Refresh();
    tFlagPanelWidget* zero = Z80.FlagPanelWidgets[1];
    // A press and release both at (5,5), inside the panel, toggle it once, giving 97h in F and in
    // its box.
    QTest::mouseClick(zero, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(Machine().Cpu.F(), 0x97);
    EXPECT_EQ(Box("txtF")->text(), "97");
    // Released outside: nothing changes.
    QTest::mousePress(zero, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The release at x = 40 lies outside the panel, so no toggle happens and F stays 97h.
    QTest::mouseRelease(zero, Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    EXPECT_EQ(Machine().Cpu.F(), 0x97);
}

TEST_F(DebuggerWindow, AssembleInPlaceAndUndoWithEscape) {
    SwitchOn();
    // Edit opens the in-place editor on the selected row at 8000h, where the zeroed RAM reads as
    // NOP.
    Z80.RunCommand(tCommand::Edit);
    QLineEdit* editor = Z80.grdZ80->Editor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "NOP");
    editor->selectAll();
    // Each key assembles the text so far: it is shown upper-cased, and 3Eh, 05h are in RAM without
    // any Enter.
    QTest::keyClicks(editor, "ld a,5");
    EXPECT_EQ(editor->text(), "LD A,5");
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0x3E);
    EXPECT_EQ(Machine().Memory.Ram[0x8001], 0x05);
    // Escape puts the original bytes back, and the editor shows NOP again.
    Key(editor, Qt::Key_Escape);
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0x00);
    EXPECT_EQ(Machine().Memory.Ram[0x8001], 0x00);
    EXPECT_EQ(editor->text(), "NOP");
}

TEST_F(DebuggerWindow, HexButtonWidensTheWindow) {
    SwitchOn();
    EXPECT_EQ(Z80.width(), TfrmZ80::NarrowWidth);
    Z80.Button(tCommand::Hex)->click();
    EXPECT_EQ(Z80.width(), TfrmZ80::WideWidth);
    Z80.Button(tCommand::Hex)->click();
    EXPECT_EQ(Z80.width(), TfrmZ80::NarrowWidth);
}

TEST_F(DebuggerWindow, StatusBarDoubleClickTogglesTheDebugger) {
    Console.show();
    Console.staBar->grab(); // the panels' spans are known once drawn
    // Five pixels into the second panel's span.
    const int x = Console.PanelSpans[1].Left + 5;
    Machine().Cpu.PC = 0x8000;
    // This call on that panel switches the debugger on and checks the console's menu entry.
    Console.staBarMouseDown(true, x);
    EXPECT_TRUE(Z80.isVisible());
    EXPECT_TRUE(Console.mnuDebugger->isChecked());
}

TEST_F(DebuggerWindow, SpecifiedModeShowsNeitherRNorTheInterruptState) {
    SwitchOn();
    // In the default Specified mode, R and the interrupt row are hidden and the height is the
    // plain client height.
    EXPECT_TRUE(Box("txtI")->isVisible());
    EXPECT_FALSE(Box("txtR")->isVisible());
    EXPECT_FALSE(Z80.lblInterrupts->isVisible());
    EXPECT_EQ(Z80.height(), TfrmZ80::ClientHeight);
}

// Options > Processor waits for the power-on; in the complete mode the
// debugger shows R, editable, and a row with IFF1, IFF2 and IM.
TEST_F(DebuggerWindow, CompleteModeShowsRAndTheInterruptState) {
    // The menu only sets NextMode; the running mode changes at the next power-on.
    Console.mnuCpuComplete->trigger();
    EXPECT_EQ(Machine().Cpu.NextMode, tCpuMode::Complete);
    EXPECT_EQ(Machine().Cpu.Mode(), tCpuMode::Specified);
    Machine().Memory.Ram[0x8000] = 0x55;
    // PowerOn brings in the mode without clearing RAM, as 55h at 8000h shows.
    EXPECT_TRUE(Machine().Cpu.PowerOn()); // the power button's restart brings the mode
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0x55);
    // The interrupt state and R are set before the switch-on so the new row and the R box show
    // them.
    Machine().Cpu.IFF = Machine().Cpu.IFF2 = 1;
    Machine().Cpu.IM = 1;
    Machine().Cpu.SetR(0x42);
    SwitchOn();
    EXPECT_TRUE(Box("txtR")->isVisible());
    EXPECT_EQ(Box("txtR")->text(), "42");
    EXPECT_TRUE(Z80.lblInterrupts->isVisible());
    EXPECT_EQ(Z80.lblInterrupts->text(), "IFF1 1  IFF2 1  IM 1");
    EXPECT_EQ(Z80.height(), TfrmZ80::ClientHeight + TfrmZ80::InterruptRowHeight);
    Box("txtR")->setFocus();
    Box("txtR")->selectAll();
    // R is editable in this mode: typing 8F and Return writes it to the CPU.
    QTest::keyClicks(Box("txtR"), "8F");
    Key(Box("txtR"), Qt::Key_Return);
    EXPECT_EQ(Machine().Cpu.R(), 0x8F);
}

TEST_F(DebuggerWindow, DownOnTheLastVisibleRowScrollsTheListingByOne) {
    SwitchOn();
    tListing& listing = Debugger().Listing;
    const int top = listing.TopRow;
    // Rows count from TopRow, so the last visible row is TopRow + VisibleRows - 1.
    const int last = top + listing.VisibleRows - 1;
    listing.SelectedRow = last;
    Key(Z80.grdZ80, Qt::Key_Down);
    EXPECT_EQ(listing.SelectedRow, last + 1);
    EXPECT_EQ(listing.TopRow, top + 1) << "the new row is the last visible one";
    // Up returns to the former last row, which is now inside the view, so TopRow stays.
    Key(Z80.grdZ80, Qt::Key_Up);
    EXPECT_EQ(listing.TopRow, top + 1) << "a row in view does not scroll";
}

TEST_F(DebuggerWindow, TheWheelScrollsThreeRowsAStepTheWayItTurns) {
    SwitchOn();
    tListing& listing = Debugger().Listing;
    const int top = listing.TopRow;
    // The angle is the vertical delta in eighths of a degree; 120 is one notch and scrolls three
    // rows.
    const auto wheel = [&](int angle) {
        const QPointF at(20, 40);
        QWheelEvent event(at, Z80.grdZ80->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(Z80.grdZ80, &event);
    };
    wheel(120); // up: towards lower addresses
    EXPECT_EQ(listing.TopRow, top - 3);
    // -240 is two notches down, 6 rows, taking TopRow from top - 3 to top + 3.
    wheel(-240);
    EXPECT_EQ(listing.TopRow, top + 3);
}

} // namespace
} // namespace kelvane
