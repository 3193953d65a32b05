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

} // namespace
} // namespace kelvane
