// The debugger window as a new user meets it: the listing's own popup menu, file
// dialogs that belong to the debugger, a click that activates the window, and
// Pause pressed inside a device call.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "common/strings.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "debugger/qt/frm_z80.h"
#include "debugger/qt/listing_grid.h"
#include "debugger/listing_style.h"
#include "debugger/memory_grid.h"
#include "debugger/qt/memory_grids.h"

namespace kelvane {
namespace {

// A desktop host whose open-file answer is the test's.
class tDialogHost : public tQtHost {
public:
    std::function<std::optional<std::string>()> OpenFile;
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override {
        return OpenFile ? OpenFile() : tQtHost::ChooseOpenFile(request);
    }
};

class DebuggerUserFixes : public ::testing::Test {
protected:
    DebuggerUserFixes() : Console(Host, Options()), Z80(Console.Machine()) {
        Console.SetDebuggerSwitch([this](bool on) {
            if (on) Z80.SwitchOn();
            else Z80.SwitchOff();
        });
        Z80.OnCloseRequested = [this] { Console.mnuDebugger->trigger(); };
    }
    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false;
        return options;
    }
    tMachine& Machine() { return Console.Machine(); }
    tListing& Listing() { return Z80.Debugger().Listing; }
    void SwitchOn(uint16_t pc = 0x8000) {
        Machine().Cpu.PC = pc;
        Console.mnuDebugger->trigger();
    }
    // The y of a listing row as the grid shows it now.
    int RowY(int row) { return tListingGrid::RowHeight * (row - Listing().TopRow + 1) + tListingGrid::RowHeight / 2; }
    uint16_t SelectedAddress() { return Listing().RowAddress(Listing().SelectedRow).value_or(0xDEAD); }
    static void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
    static QAction* ActionNamed(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text) return action;
        return nullptr;
    }

    tDialogHost Host;
    TfrmConsole Console;
    TfrmZ80 Z80;
};

// A cassette dialog opened by IN: the Pause pressed while it is open stops the
// run at the instruction after the IN, not a batch later.
TEST_F(DebuggerUserFixes, PauseInsideADeviceCallStopsAtTheNextInstruction) {
    const uint8_t program[] = {
        0x3E, 0x04,       // 8000 LD A,04h      the cassette motor bit
        0xD3, 0xFF,       // 8002 OUT (FFh),A   motor on: the next IN asks for a file
        0xDB, 0x9F,       // 8004 IN A,(9Fh)    the open-file dialog; Pause is pressed there
        0x3C, 0x3C, 0x3C, // 8006 INC A ...
        0x18, 0xFB,       // 8009 JR 8006h
    };
    std::copy(std::begin(program), std::end(program), Machine().Memory.Ram.begin() + 0x8000);
    SwitchOn();
    int asked = 0;
    Host.OpenFile = [&]() -> std::optional<std::string> {
        ++asked;
        Z80.RunCommand(tCommand::Pause);
        return std::nullopt;
    };
    Z80.RunCommand(tCommand::Go);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Machine().Cpu.PC, 0x8006) << "no instruction after the IN ran";
    EXPECT_TRUE(Machine().Memory.Paused());
    EXPECT_TRUE(Z80.Button(tCommand::Go)->isEnabled());
}

// Right-click on a listing row: its own menu, acting on that row, whatever the
// grids' menu was last set to.
TEST_F(DebuggerUserFixes, TheListingsPopupActsOnTheRowClicked) {
    SwitchOn();
    Z80.Button(tCommand::Hex)->click();
    // A right-click in the hex grid first, as the user may have done before.
    tMemoryGridWidget* hex = Z80.MemoryArea->grdHEX;
    const QPoint cell = hex->CellRect(CellOfAddress(tGridKind::Hex, 0x9000)).center();
    Press(hex, cell, Qt::RightButton);
    QApplication::processEvents();
    Z80.popHEX->hide();
    EXPECT_FALSE(Z80.mnuSaveBlock->isEnabled()) << "no range: nothing to save";
    EXPECT_TRUE(Z80.mnuSetPC->isEnabled());

    // Now the listing: a row that is neither selected nor PC.
    const int row = Listing().SelectedRow + 3;
    const uint16_t aimed = Listing().RowAddress(row).value();
    ASSERT_NE(aimed, Machine().Cpu.PC);
    const QPoint at(100, RowY(row));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, Z80.grdZ80->mapToGlobal(at));
    QApplication::sendEvent(Z80.grdZ80, &menuEvent);
    ASSERT_TRUE(Z80.popListing->isVisible());
    EXPECT_FALSE(Z80.popHEX->isVisible());
    EXPECT_EQ(SelectedAddress(), aimed) << "the clicked row is selected";
    EXPECT_EQ(ActionNamed(Z80.popListing, QStringLiteral("Set PC to address")), nullptr);
    EXPECT_EQ(ActionNamed(Z80.popListing, QStringLiteral("Save block to disk...")), nullptr);
    ASSERT_TRUE(Z80.mnuListingSetNext->isEnabled());
    Z80.mnuListingSetNext->trigger();
    Z80.popListing->hide();
    QApplication::processEvents();
    EXPECT_EQ(Machine().Cpu.PC, aimed);

    // Toggle breakpoint from the menu, on another clicked row.
    const int other = Listing().SelectedRow + 2;
    const uint16_t marked = Listing().RowAddress(other).value();
    const QPoint there(100, RowY(other));
    QContextMenuEvent again(QContextMenuEvent::Mouse, there, Z80.grdZ80->mapToGlobal(there));
    QApplication::sendEvent(Z80.grdZ80, &again);
    Z80.mnuListingBreakpoint->trigger();
    Z80.popListing->hide();
    QApplication::processEvents();
    EXPECT_TRUE(Z80.Debugger().IsBreakpoint(HexWord(marked)));
    EXPECT_EQ(Machine().Cpu.PC, aimed) << "PC unchanged";
}

// The file dialog of "Load" belongs to the debugger: it opens over the debugger,
// and when it closes the debugger has the focus again, not the console.
TEST_F(DebuggerUserFixes, LoadsFileDialogBelongsToTheDebugger) {
    Console.show();
    SwitchOn();
    Z80.activateWindow();
    QApplication::processEvents();
    QWidget* dialogOwner = nullptr;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen) return;
        seen = true;
        dialogOwner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        dialog->reject();
    });
    poll.start(10);
    Z80.RunCommand(tCommand::Load);
    poll.stop();
    ASSERT_TRUE(seen) << "no file dialog came up";
    EXPECT_EQ(dialogOwner, &Z80);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Z80) << "the focus went back to the debugger";
}

// A click on the inactive window: the activation must not move the row under the
// pointer, whether it comes just before the click or just after it.
TEST_F(DebuggerUserFixes, AClickThatActivatesTheWindowSelectsTheRowAimedAt) {
    SwitchOn(0x8000);
    const auto lookAt = [&](uint16_t address) {
        Listing().GotoAddress(address);
        Z80.grdZ80->Changed();
        return Listing().FindRow(address) + 2; // a row below it, as the user sees it
    };
    QEvent activate(QEvent::WindowActivate);

    // The window manager activates first, then the click arrives.
    int row = lookAt(0x00F4);
    uint16_t aimed = Listing().RowAddress(row).value();
    QPoint at(100, RowY(row));
    QApplication::sendEvent(&Z80, &activate);
    Press(Z80.grdZ80, at);
    EXPECT_EQ(SelectedAddress(), aimed) << "activation, then the click";
    Z80.RunCommand(tCommand::ToggleBreakpoint); // F9 right after acts on it
    EXPECT_TRUE(Z80.Debugger().IsBreakpoint(HexWord(aimed)));

    // The click first, then the activation.
    QTest::qWait(TfrmZ80::ClickActivationMs + 50);
    row = lookAt(0x0200);
    aimed = Listing().RowAddress(row).value();
    at = QPoint(100, RowY(row));
    Press(Z80.grdZ80, at);
    QApplication::sendEvent(&Z80, &activate);
    EXPECT_EQ(SelectedAddress(), aimed) << "the click, then activation";

    // An activation without a click shows the PC row, as always.
    QTest::qWait(TfrmZ80::ClickActivationMs + 50);
    lookAt(0x0300);
    QApplication::sendEvent(&Z80, &activate);
    EXPECT_EQ(SelectedAddress(), 0x8000);
}

// Edit mode shows: the Edit button stays down, and the listing's instruction
// column and the memory grids take the edit background instead of white.
TEST_F(DebuggerUserFixes, EditModeShowsOnTheButtonAndInTheViews) {
    SwitchOn();
    Z80.Button(tCommand::Hex)->click();
    QToolButton* edit = Z80.Button(tCommand::Edit);
    ASSERT_TRUE(edit->isCheckable());
    const auto pixel = [](QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); };
    const QPoint instructionCell(tListingGrid::ColumnWidths[0] + tListingGrid::ColumnWidths[1] + 100,
                                 RowY(Listing().SelectedRow + 2));
    const QPoint hexCell = Z80.MemoryArea->grdHEX->CellRect(CellOfAddress(tGridKind::Hex, 0x0005)).topLeft() + QPoint(1, 1);
    EXPECT_EQ(pixel(Z80.grdZ80, instructionCell), QColor(Qt::white));

    edit->click();
    EXPECT_TRUE(edit->isChecked());
    EXPECT_TRUE(Z80.ToggleMode->isChecked());
    EXPECT_TRUE(Z80.Debugger().Editor.EditMode());
    const QColor editColour = QColor::fromRgb(0xFF000000u | EditBackground);
    EXPECT_NE(editColour, QColor(Qt::white));
    EXPECT_EQ(pixel(Z80.grdZ80, instructionCell), editColour);
    EXPECT_EQ(pixel(Z80.MemoryArea->grdHEX, hexCell), editColour);

    Z80.ToggleMode->trigger(); // the popup entry switches it off: the button follows
    EXPECT_FALSE(edit->isChecked());
    EXPECT_FALSE(Z80.Debugger().Editor.EditMode());
}

} // namespace
} // namespace kelvane
