// The debugger window's memory tools under the offscreen platform: the search
// dialog driven as a user drives it, loading a memory image at a typed address,
// a drag in the hex grid filling the counter, and a byte typed in edit mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>

#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "debugger/qt/frm_z80.h"
#include "debugger/qt/listing_grid.h"
#include "debugger/qt/memory_dialogs.h"
#include "debugger/qt/memory_grids.h"
#include "machine/temp_dir.h"

namespace kelvane {
namespace {

// Stands in for the real host. The Load command's file dialog returns OpenFile unchanged, so a
// test chooses the file without any window opening, and an empty OpenFile acts as a cancelled
// dialog.
class tFileHost : public tQtHost {
public:
    std::optional<std::string> OpenFile;
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest&) override { return OpenFile; }
};

// Answers the modal windows as they come up, one step per window.
class tModalScript {
public:
    std::deque<std::function<void(QWidget* modal)>> Steps;
    std::vector<QString> Messages; // texts of message boxes, which are closed with OK

    // The timer fires from whichever event loop is running. That includes the loop of a modal
    // dialog opened by RunCommand, so Poll gets to answer the dialog while the command is still
    // blocked inside it.
    tModalScript() {
        QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
        Timer.start(10);
    }

private:
    // Handles each active modal widget once, compared by pointer against Last. A message box
    // always has its text recorded and is accepted, even when steps are left. Any other modal
    // takes the front step. With no step left, the test fails and the modal is rejected.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == Last) return;
        Last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Messages.push_back(box->text());
            box->accept();
        } else if (!Steps.empty()) {
            auto step = Steps.front();
            Steps.pop_front();
            step(modal);
        } else {
            ADD_FAILURE() << "an unexpected dialog: " << modal->windowTitle().toStdString();
            static_cast<QDialog*>(modal)->reject();
        }
        // The same dialog opened again is a new step.
        QTimer::singleShot(0, [this] { Last = nullptr; });
    }

    QTimer Timer;
    // The modal handled by the last poll. While it is set, later polls skip that widget.
    QWidget* Last = nullptr;
};

class MemoryWindow : public ::testing::Test {
protected:
    // The debugger switch starts or stops the Z80 window. PC is set to 8000h before the Debugger
    // menu is triggered, so the window opens at 8000h. The later checks of ListingAddress against
    // 8000h rely on this.
    MemoryWindow() : Console(Host, Options()), Z80(Console.Machine()) {
        Console.SetDebuggerSwitch([this](bool on) {
            if (on) Z80.SwitchOn();
            else Z80.SwitchOff();
        });
        Machine().Cpu.PC = 0x8000;
        Console.mnuDebugger->trigger();
    }
    // The machine is not started together with the console.
    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false;
        return options;
    }
    tMachine& Machine() { return Console.Machine(); }
    tMemoryTools& Tools() { return Z80.MemoryTools(); }
    // Gives the address of the listing's selected row, or DEAD when that row has no address. No
    // test expects DEAD, so a row without an address fails the comparison.
    uint16_t ListingAddress() {
        tListing& listing = Z80.Debugger().Listing;
        return listing.RowAddress(listing.SelectedRow).value_or(0xDEAD);
    }
    // An ASSERT inside this void helper ends only the helper. The calling test goes on after a
    // failed check, with its own result still marked failed.
    void ShowHex() {
        Z80.Button(tCommand::Hex)->click();
        ASSERT_TRUE(Z80.MemoryArea->isVisible());
    }
    // The event's button is the one that changed: Left for a press or release, none for a move.
    // The buttons argument is the set still held, so a drag sends LeftButton on each move and
    // NoButton on the release.
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    // Aims at the middle of the cell that shows the address, so the press lands on that byte
    // whatever size the cells are.
    QPoint CellCentre(tMemoryGridWidget* grid, tGridKind kind, uint16_t address) {
        return grid->CellRect(CellOfAddress(kind, address)).center();
    }

    // Members are built in declaration order. The console needs Host, and the Z80 window needs the
    // console's machine. Script comes last, so its timer starts only once the windows exist.
    tFileHost Host;
    TfrmConsole Console;
    TfrmZ80 Z80;
    tModalScript Script;
};

TEST_F(MemoryWindow, SearchTwiceThenCancel) {
    tMemory& memory = Machine().Memory;
    // A pattern the ROM does not hold, at two places.
    for (uint16_t at : {uint16_t{0x9000}, uint16_t{0xA000}}) {
        memory.Ram[at] = 0xAB;
        memory.Ram[at + 1] = 0xCD;
        memory.Ram[at + 2] = 0xEF;
    }
    ShowHex();
    ASSERT_TRUE(Z80.Button(tCommand::Find)->isEnabled());
    TfrmSearch* search = Z80.frmSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Search");

    std::vector<uint16_t> shown;
    Script.Steps = {
        [&](QWidget* modal) {
            ASSERT_EQ(modal, search);
            // Typing an instruction assembles it into the byte box, so "ld a,0" gives 3E 00.
            QTest::keyClicks(search->txtInstruction, "ld a,0");
            EXPECT_EQ(search->txtByte->text(), "3E 00") << "the instruction's bytes";
            QTest::keyClicks(search->txtString, "A");
            EXPECT_EQ(search->txtInstruction->text(), "") << "the string box empties the instruction";
            EXPECT_EQ(search->txtByte->text(), "41 ");
            search->txtByte->clear();
            // Lowercase hex typed into the byte box is shown in uppercase.
            QTest::keyClicks(search->txtByte, "ab cd ef");
            EXPECT_EQ(search->txtByte->text(), "AB CD EF");
            search->cmdSearch->click();
        },
        [&](QWidget*) {
            shown.push_back(ListingAddress());
            // The first hit selects the three matched bytes, from 9000h to 9002h.
            EXPECT_EQ(Tools().Grid.SelStart, 0x9000);
            EXPECT_EQ(Tools().Grid.SelEnd, 0x9002);
            // The scroll value is one more than the number of the 16-byte row: 9000h/16 = 900h =
            // 2304, so the value is 2305.
            EXPECT_EQ(Z80.MemoryArea->scrASCII->value(), 0x9000 / 16 + 1);
            EXPECT_EQ(search->txtByte->text(), "AB CD EF") << "the boxes keep their texts";
            search->cmdSearch->click();
        },
        [&](QWidget*) {
            shown.push_back(ListingAddress());
            EXPECT_EQ(Tools().Grid.Selected(), 0xA000);
            search->cmdCancel->click();
        },
    };
    // Returns only once the search dialog has been cancelled, so every step has run before the
    // checks below.
    Z80.RunCommand(tCommand::Find);
    EXPECT_TRUE(Script.Steps.empty());
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x9000, 0xA000}));
    EXPECT_TRUE(Script.Messages.empty()) << "cancelling says nothing";
    EXPECT_EQ(ListingAddress(), 0xA000);

    // A new search starts after the listing's row once the listing had the focus:
    // from A000h on nothing is left, and the message says so.
    Z80.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Z80));
    Z80.grdZ80->setFocus();
    QApplication::processEvents();
    // Giving the listing the focus makes it the view a new search starts from.
    EXPECT_EQ(Tools().LastView, tFocusView::Listing);
    Z80.Debugger().Listing.GotoAddress(0xA000);
    // The only later match, A000h, is the listing's own row. The search therefore finds nothing
    // and raises a message box, which the script records.
    Script.Steps = {[&](QWidget*) { search->cmdSearch->click(); }};
    Z80.RunCommand(tCommand::Find);
    EXPECT_EQ(Script.Messages, std::vector<QString>{"Byte Stream Not Found!"});
}

TEST_F(MemoryWindow, LoadAMemoryImageAtATypedAddress) {
    testing::tTempDir dir;
    Host.OpenFile = dir.Write("image.mem", {0x11, 0x22, 0x33}).string();
    TfrmAdresse* adresse = Z80.frmAdresse();
    ASSERT_NE(adresse, nullptr);
    // The label holds its default text until the Load command opens the dialog and sets it.
    EXPECT_EQ(adresse->lblAdresse->text(), "Load Address:");
    Script.Steps = {[&](QWidget* modal) {
        ASSERT_EQ(modal, adresse);
        EXPECT_EQ(adresse->windowTitle(), "ADDRESS");
        EXPECT_EQ(adresse->lblAdresse->text(), "Adresse de lecture");
        adresse->txtAdresse->clear();
        // Letters other than hex digits and the minus sign are dropped as they are typed.
        QTest::keyClicks(adresse->txtAdresse, "8g0-0a");
        EXPECT_EQ(adresse->txtAdresse->text(), "800A") << "only hexadecimal digits get in";
        adresse->txtAdresse->clear();
        // Input stops at four digits, so the fifth digit, 1, is lost.
        QTest::keyClicks(adresse->txtAdresse, "80001");
        EXPECT_EQ(adresse->txtAdresse->text(), "8000");
        adresse->cmdOK->click();
    }};
    Z80.RunCommand(tCommand::Load);
    EXPECT_TRUE(Script.Steps.empty());
    // The three file bytes land from 8000h on, so Ram[8002h] holds the third byte, 33h.
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0x11);
    EXPECT_EQ(Machine().Memory.Ram[0x8002], 0x33);
    EXPECT_EQ(Machine().Cpu.PC, 0x8000);
    EXPECT_TRUE(Script.Messages.empty());

    // Cancelled file dialog: nothing loaded, no dialog, the listing still at PC.
    Machine().Memory.Ram[0x8000] = 0;
    // ChooseOpenFile now returns nothing. With Steps empty, any dialog other than a message box
    // would fail the test.
    Host.OpenFile.reset();
    Z80.RunCommand(tCommand::Load);
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0);
    EXPECT_EQ(ListingAddress(), 0x8000);
}

TEST_F(MemoryWindow, ADragFillsTheCounterAndTheListDecidesWhatItShows) {
    tMemory& memory = Machine().Memory;
    memory.Ram[0x4010] = 0xFF;
    memory.Ram[0x4011] = 0xFF;
    memory.Ram[0x4012] = 0x2E;
    memory.Ram[0x4013] = 0x00;
    ShowHex();
    // Changed() brings the scroll bar in line with the grid's new start: 4000h/16 + 1 = 1025 =
    // 401h.
    Tools().Grid.ShowAddress(0x4000);
    Z80.MemoryArea->Changed();
    EXPECT_EQ(Z80.MemoryArea->scrASCII->value(), 0x401);
    tMemoryGridWidget* hex = Z80.MemoryArea->grdHEX;
    // A drag from 4010h to 4013h selects four bytes, so the counter reads 4 in decimal and in hex.
    Mouse(hex, QEvent::MouseButtonPress, CellCentre(hex, tGridKind::Hex, 0x4010), Qt::LeftButton);
    Mouse(hex, QEvent::MouseMove, CellCentre(hex, tGridKind::Hex, 0x4012), Qt::LeftButton);
    Mouse(hex, QEvent::MouseMove, CellCentre(hex, tGridKind::Hex, 0x4013), Qt::LeftButton);
    Mouse(hex, QEvent::MouseButtonRelease, CellCentre(hex, tGridKind::Hex, 0x4013), Qt::NoButton);
    EXPECT_EQ(Z80.txtCompteur->text(), "4d, 4h");
    // With the second operation the counter shows 556 = 22Ch, which equals FFh+FFh+2Eh+00h for the
    // four dragged bytes. Setting the index alone does not fire activated, so the signal is
    // emitted here by hand.
    Z80.cboOperation->setCurrentIndex(1);
    emit Z80.cboOperation->activated(1);
    EXPECT_EQ(Z80.txtCompteur->text(), "556d, 22Ch");

    // The ASCII grid ends a drag too; from the right edge it stays in the last column.
    tMemoryGridWidget* ascii = Z80.MemoryArea->grdASCII;
    // The release point lies right of the grid. The selection still ends in the last column of the
    // row of 4010h, at 401Fh, which gives 16 bytes.
    Mouse(ascii, QEvent::MouseButtonPress, CellCentre(ascii, tGridKind::Ascii, 0x4010), Qt::LeftButton);
    Mouse(ascii, QEvent::MouseMove, QPoint(ascii->width() + 30, CellCentre(ascii, tGridKind::Ascii, 0x4010).y()),
          Qt::LeftButton);
    Mouse(ascii, QEvent::MouseButtonRelease, QPoint(ascii->width() + 30, 20), Qt::NoButton);
    EXPECT_EQ(Tools().Grid.SelEnd, 0x401F);
    Z80.cboOperation->setCurrentIndex(0);
    emit Z80.cboOperation->activated(0);
    EXPECT_EQ(Z80.txtCompteur->text(), "16d, 10h");
}

TEST_F(MemoryWindow, ABytePatchedInEditModeShowsInTheListing) {
    tMemory& memory = Machine().Memory;
    memory.Ram[0x8000] = 0x00; // NOP, then NOPs
    ShowHex();
    // Switches the grid to edit mode, so keys typed into the grids write to memory.
    Z80.ToggleMode->trigger();
    ASSERT_TRUE(Tools().Grid.EditMode);
    tMemoryGridWidget* hex = Z80.MemoryArea->grdHEX;
    Tools().Grid.ShowAddress(0x8000);
    // Two hex keys fill one byte, C then 3 giving C3h. After the second key the selection moves on
    // to the next byte.
    QTest::keyClick(hex, Qt::Key_C);
    QTest::keyClick(hex, Qt::Key_3);
    EXPECT_EQ(memory.Ram[0x8000], 0xC3);
    EXPECT_EQ(Tools().Grid.Selected(), 0x8001);
    tListing& listing = Z80.Debugger().Listing;
    ASSERT_EQ(ListingAddress(), 0x8000);
    // Rows count from 1, hence SelectedRow - 1. C3h disassembles as JP.
    EXPECT_EQ(listing.MnemLines[static_cast<size_t>(listing.SelectedRow - 1)].substr(0, 2), "JP");
    EXPECT_EQ(Z80.grdZ80->Editor()->text().left(2), "JP") << "the listing's editor shows the new code";

    tMemoryGridWidget* ascii = Z80.MemoryArea->grdASCII;
    // ASCII keys write their character codes, H = 48h at 8001h and i = 69h at 8002h. JP reads its
    // operand low byte first, so it shows 6948.
    QTest::keyClicks(ascii, "Hi");
    EXPECT_EQ(memory.Ram[0x8001], 'H');
    EXPECT_EQ(memory.Ram[0x8002], 'i');
    EXPECT_EQ(listing.MnemLines[static_cast<size_t>(listing.SelectedRow - 1)], "JP 6948");
}

// Clicks queued before a run are delivered in its hand-overs, when their buttons
// are disabled: they must do nothing (the modal script fails on any dialog).
TEST_F(MemoryWindow, FindOrLoadQueuedBehindARunDoesNothingOnceItsButtonIsDisabled) {
    // The loaded file would put 11h at 8000h. The JR there staying 18h shows that Load did
    // nothing.
    testing::tTempDir dir;
    Host.OpenFile = dir.Write("image.mem", {0x11}).string();
    Machine().Memory.Ram[0x8000] = 0x18; // JR to itself
    Machine().Memory.Ram[0x8001] = 0xFE;
    ASSERT_TRUE(Z80.Button(tCommand::Find)->isEnabled());
    ASSERT_TRUE(Z80.Button(tCommand::Load)->isEnabled());
    bool findEnabledInRun = true;
    // After 100 ms, from inside the run, this records whether Find is enabled and then pauses, so
    // Go returns.
    QTimer::singleShot(100, [&] {
        findEnabledInRun = Z80.Button(tCommand::Find)->isEnabled();
        Z80.RunCommand(tCommand::Pause);
    });
    Z80.Button(tCommand::Go)->click();
    Z80.Button(tCommand::Find)->click();
    Z80.Button(tCommand::Load)->click();
    QApplication::processEvents(); // Go runs, and the two clicks arrive inside it
    QApplication::processEvents();
    EXPECT_FALSE(findEnabledInRun);
    EXPECT_TRUE(Machine().Memory.Paused());
    EXPECT_EQ(Machine().Memory.Ram[0x8000], 0x18) << "nothing loaded";
    EXPECT_TRUE(Script.Messages.empty());
}

TEST_F(MemoryWindow, TheListingKeepsTheSearchHitWhenTheDialogCloses) {
    tMemory& memory = Machine().Memory;
    memory.Ram[0x9000] = 0xAB;
    memory.Ram[0x9001] = 0xCD;
    Z80.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Z80));
    TfrmSearch* search = Z80.frmSearch();
    // The window system makes each dialog active as it opens, and the window
    // active again as it closes.
    const auto activate = [](QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    };
    Script.Steps = {
        [&](QWidget*) {
            activate(search);
            QTest::keyClicks(search->txtByte, "ab cd");
            search->cmdSearch->click();
        },
        [&](QWidget*) {
            activate(search);
            search->cmdCancel->click();
        },
    };
    Z80.RunCommand(tCommand::Find);
    ASSERT_TRUE(Script.Steps.empty());
    // The search hit moved the listing selection to 9000h.
    ASSERT_EQ(ListingAddress(), 0x9000);
    Z80.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Z80));
    QApplication::processEvents();
    // Bringing the main window back must not put the listing back at PC.
    EXPECT_EQ(ListingAddress(), 0x9000) << "not back at PC (8000h)";
}

TEST_F(MemoryWindow, LeavingTheInstructionBoxWithTextThatDoesNotAssembleSaysSo) {
    TfrmSearch* search = Z80.frmSearch();
    QTest::keyClicks(search->txtInstruction, "ld a,");
    // The focus-out is sent straight to the box, so no other widget or window has to take the
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(search->txtInstruction, &out);
    EXPECT_EQ(search->txtByte->text(), "ASSEMBLER ERROR...");
}

} // namespace
} // namespace kelvane
