// The console window under the offscreen platform: size and layout, keys from real
// key events, the power button, the File menu load, the throttle and the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "console/screen_geometry.h"

// Offers a key press to the application's shortcuts, as the window system does
// before delivering it; true when a shortcut took it (QtGui, used by QtTest).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace kelvane {
namespace {

// A desktop host whose hand-overs also run a script, and whose file dialog
// answers from the test.
class tScriptedQtHost : public tQtHost {
public:
    std::function<void(int handOver)> Script;
    std::optional<std::string> OpenFileAnswer;
    std::vector<tFileDialogRequest> OpenRequests;
    int HandOvers = 0;

    void HandOver() override {
        tQtHost::HandOver();
        if (Script) Script(++HandOvers);
    }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override {
        OpenRequests.push_back(request);
        return OpenFileAnswer;
    }
    std::vector<std::string> Errors;
    void ReportError(std::string_view text) override { Errors.emplace_back(text); }
};

class ConsoleWindow : public ::testing::Test {
protected:
    ConsoleWindow() : Console(Host, Options()) {}

    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false; // the tests run the machine themselves
        return options;
    }

    tMachine& Machine() { return Console.Machine(); }
    QSize Client() const { return Console.centralWidget()->size(); }

    void Resize(int clientWidth, int clientHeight) {
        Console.resize(Console.width() + clientWidth - Client().width(),
                       Console.height() + clientHeight - Client().height());
        QCoreApplication::processEvents();
    }

    // A key event at a person's pace: the machine has run for a while before it.
    void Key(QEvent::Type type, int key, quint32 scanCode, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        Machine().Control.CycleCount += static_cast<int32_t>(tKeyEventQueue::HoldCycles);
        TimeMs += 150;
        SendKey(type, key, scanCode, text, modifiers, autoRepeat);
    }
    // A key event as the host delivers it, at the host time TimeMs.
    void SendKey(QEvent::Type type, int key, quint32 scanCode, const QString& text,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text, autoRepeat);
        event.setTimestamp(TimeMs);
        QCoreApplication::sendEvent(&Console, &event);
    }
    // A key event the way the window system hands it over: shortcuts and menu
    // mnemonics first, then the widget that has the keyboard.
    void DesktopKey(QEvent::Type type, int key, quint32 scanCode, const QString& text,
                    Qt::KeyboardModifiers modifiers) {
        TimeMs += 150;
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (!target) target = &Console;
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(target, TimeMs, key, modifiers, text))
            return;
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        event.setTimestamp(TimeMs);
        QCoreApplication::sendEvent(target, &event);
    }
    void ShowActive() {
        Console.show();
        Console.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Console.isActiveWindow());
    }
    // Runs the machine's time forward in small steps until the key events have
    // all gone through; returns how often the keys of row and bit went down.
    int PressesSeen(uint8_t row, uint8_t bit) {
        int presses = 0;
        bool down = false;
        for (int step = 0; step < 1000 && (Console.KeyEvents().Pending() > 0 || down); ++step) {
            const bool now = (Row(row) & bit) != 0;
            presses += now && !down;
            down = now;
            Machine().Control.CycleCount += static_cast<int32_t>(tKeyEventQueue::GapCycles / 4);
            Console.timVideoRefreshTimer();
        }
        return presses;
    }
    uint32_t TimeMs = 1000;
    void Press(int key, quint32 scan, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Key(QEvent::KeyPress, key, scan, text, m);
    }
    void Release(int key, quint32 scan, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Key(QEvent::KeyRelease, key, scan, text, m);
    }
    uint8_t Row(uint8_t row) { return Machine().Keyboard.MatrixValue(static_cast<uint16_t>(0x3800 | row)); }

    // Places code at address straight into memory.
    void Poke(uint16_t address, std::initializer_list<uint8_t> code) {
        for (uint8_t byte : code) Machine().Memory.Ram[address++] = byte;
    }

    void Click(QWidget* widget, QEvent::Type type) {
        const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
        QMouseEvent event(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    tScriptedQtHost Host;
    TfrmConsole Console;
};

TEST_F(ConsoleWindow, OpensAtTheStandardSize) {
    Console.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Console.windowTitle(), "Kelvane");
    EXPECT_EQ(Client(), QSize(648, 600));
    const tVideoGeometry& g = Machine().Memory.Geometry;
    EXPECT_EQ(g.CellWidth, 10);
    EXPECT_EQ(g.CellHeight, 33);
    EXPECT_EQ(g.BlockWidth, 5);
    EXPECT_EQ(g.BlockHeight, 11);
    EXPECT_EQ(Console.pnlControl->height(), 45);
    EXPECT_EQ(Console.staBar->geometry(), QRect(0, 600 - 19, 648, 19));
    // The grid lies between the panel and the status bar with a 4-pixel border.
    EXPECT_EQ(g.CellY(0x3C00), 45 + 4);
    EXPECT_EQ(g.CellY(0x3FFF) + g.CellHeight + 4, Console.staBar->y());
    // Font: the largest size at which "W" fits a cell, less one point.
    tQtCanvas& canvas = Console.Canvas();
    EXPECT_LE(canvas.TextWidth("W"), 10);
    EXPECT_LE(canvas.TextHeight("W"), 33);
    canvas.SetFontSize(canvas.FontSize() + 1);
    EXPECT_LE(canvas.TextWidth("W"), 10);
    canvas.SetFontSize(canvas.FontSize() + 1);
    EXPECT_TRUE(canvas.TextWidth("W") > 10 || canvas.TextHeight("W") > 33);
}

// Maximised and full screen the window keeps the size it was given and the
// machine's screen fills it in its own shape; each way back returns the size before.
TEST_F(ConsoleWindow, MaximisedAndFullScreenScaleTheScreenAndRestoreTheSizeBefore) {
    Console.show();
    QCoreApplication::processEvents();
    Resize(780, 700); // a size of the user's, snapped
    const QSize before = Console.size();
    const tVideoGeometry& g = Machine().Memory.Geometry;
    const QRect available = Console.screen()->availableGeometry();
    const QRect whole = Console.screen()->geometry();
    const auto expectScaledScreen = [&](const char* state) {
        SCOPED_TRACE(state);
        // The machine's screen in the standard cell's shape, within the client area, centred.
        EXPECT_EQ(g.CellHeight, (g.CellWidth * 33 + 5) / 10 / 3 * 3);
        EXPECT_GE(g.ScreenLeft, 0);
        EXPECT_GE(g.ScreenTop, 0);
        EXPECT_LE(std::abs(Client().width() - ClientWidthFor(g.CellWidth) - 2 * g.ScreenLeft), 1);
        EXPECT_LE(std::abs(Client().height() - ClientHeightFor(g) - 2 * g.ScreenTop), 1);
        EXPECT_EQ(Console.staBar->width(), Client().width());
    };

    Console.showMaximized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Console.isMaximized()) << "the state is kept";
    EXPECT_EQ(Console.frameGeometry().size(), available.size()) << "not shrunk to the grid";
    expectScaledScreen("maximised");

    Console.mnuFullScreen->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Console.isFullScreen());
    EXPECT_TRUE(Console.mnuFullScreen->isChecked());
    EXPECT_EQ(Console.mnuFullScreen->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    EXPECT_EQ(Console.size(), whole.size());
    expectScaledScreen("full screen");

    Console.mnuFullScreen->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Console.isFullScreen());
    EXPECT_TRUE(Console.isMaximized()) << "back to maximised, as it was";
    EXPECT_FALSE(Console.mnuFullScreen->isChecked());

    Console.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Console.size(), before) << "restored to the size before";
    EXPECT_EQ(g.CellWidth, 12);
    EXPECT_EQ(g.ScreenLeft, 0);

    // From a normal window, full screen and back returns the size before as well.
    Console.mnuFullScreen->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Console.isFullScreen());
    Console.mnuFullScreen->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Console.windowState(), Qt::WindowNoState);
    EXPECT_EQ(Console.size(), before);
}

TEST_F(ConsoleWindow, MenusCarryTheirTextsAndStartStates) {
    const auto menus = Console.menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "&File"); // Alt+F, Alt+E, Alt+O
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&Options");
    EXPECT_EQ(menus[3]->text(), "&Disks"); // Alt+D
    EXPECT_EQ(Console.mnuLoad->text(), "&Run cmd file...");
    EXPECT_EQ(Console.mnuQuit->text(), "&Quit");
    EXPECT_EQ(Console.mnuDebugger->text(), "Debugger");
    EXPECT_EQ(Console.mnuTrs80Key->text(), "Trs-80 Original Keyboard");
    EXPECT_EQ(Console.mnuWindowsKey->text(), "Host Keyboard Layout");
    EXPECT_EQ(Console.mnuReset->text(), "R&eset");
    // Every item of a menu has a letter of its own: Alt+F, R runs "Run cmd file...".
    for (QAction* menu : menus) {
        QSet<QChar> letters;
        for (const QAction* item : menu->menu()->actions()) {
            const qsizetype at = item->text().indexOf(QLatin1Char('&'));
            if (item->isSeparator() || at < 0) continue;
            const QChar letter = item->text().at(at + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << item->text().toStdString() << " in " << menu->text().toStdString();
            letters.insert(letter);
        }
    }
    EXPECT_EQ(Console.shpBoutonUp->toolTip(), "Power: restart the machine");
    EXPECT_FALSE(Console.shpBoutonUp->accessibleName().isEmpty());
    EXPECT_TRUE(Console.mnuWindowsKey->isChecked());
    EXPECT_EQ(Console.Keyboard().KeyboardMode, HostLayoutMode);
    EXPECT_EQ(Console.cmdDebug->toolTip(), "Toggle debugger screen");
    EXPECT_EQ(Console.Regulator().TargetSpeed, 100);
}

TEST_F(ConsoleWindow, ResizingSnapsToTheGridAndNarrowingHidesTheScale) {
    Console.show();
    QCoreApplication::processEvents();
    Resize(780, 700);
    const tVideoGeometry& g = Machine().Memory.Geometry;
    EXPECT_EQ(g.CellWidth, 12);
    EXPECT_EQ(g.CellHeight, 39);
    EXPECT_EQ(Client(), QSize(12 * 64 + 8, 45 + 27 + 39 * 16));
    EXPECT_EQ(Console.prgSpeed->width(), Client().width() + 8 - 38 - 34 - 7 - 86);
    EXPECT_EQ(Console.cmdDebug->x(), Client().width() + 8 - 38);

    QList<QWidget*> scale{Console.prgSpeed, Console.pnlThrotle, Console.lblMax, Console.cmdDebug};
    Resize(200, 300);
    for (QWidget* control : scale) EXPECT_FALSE(control->isVisible()) << control->metaObject()->className();
    EXPECT_EQ(g.CellWidth, 2);
    Resize(648, 600);
    for (QWidget* control : scale) EXPECT_TRUE(control->isVisible()) << control->metaObject()->className();
    EXPECT_EQ(Client(), QSize(648, 600));
}

TEST_F(ConsoleWindow, TrsLayoutKeysActByTheirPosition) {
    Console.mnuTrs80Key->trigger();
    ASSERT_EQ(Console.Keyboard().KeyboardMode, TrsLayoutMode);
    // Shift + A: both keys held, as on the machine's own keyboard.
    Press(Qt::Key_Shift, 50);
    Press(Qt::Key_A, 38, "A", Qt::ShiftModifier);
    EXPECT_EQ(Row(0x01), 0x02);
    EXPECT_EQ(Row(0x80), 0x01);
    Release(Qt::Key_A, 38, "A", Qt::ShiftModifier);
    Release(Qt::Key_Shift, 50);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);

    // A French keyboard's key at the US minus position types ")": the machine sees ":".
    Press(Qt::Key_ParenRight, 20, ")");
    EXPECT_EQ(Row(0x20), 0x04);
    Release(Qt::Key_ParenRight, 20, ")");
    // The numeric pad types its digits.
    Press(Qt::Key_7, 79, "7", Qt::KeypadModifier);
    EXPECT_EQ(Row(0x10), 0x80);
    Release(Qt::Key_7, 79, "7", Qt::KeypadModifier);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
    // Tab does not move the focus: it is a key (one the machine lacks), and counts.
    Press(Qt::Key_Tab, 23, "\t");
    EXPECT_EQ(Machine().Keyboard.KeysDown, 1);
    Release(Qt::Key_Tab, 23, "\t");
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
}

TEST_F(ConsoleWindow, HostLayoutKeysTypeTheirCharacters) {
    // "!" with the host's Shift, released after Shift: nothing sticks.
    Press(Qt::Key_Shift, 50);
    Press(Qt::Key_Exclam, 10, "!", Qt::ShiftModifier);
    EXPECT_EQ(Row(0x10), 0x02);
    EXPECT_EQ(Row(0x80), 0x01);
    Release(Qt::Key_Shift, 50, {}, Qt::ShiftModifier);
    Release(Qt::Key_1, 10, "1");
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
    EXPECT_EQ(Row(0x10), 0);
    EXPECT_EQ(Row(0x80), 0);

    // ":" typed with the host's Shift reaches the machine without SHIFT.
    Press(Qt::Key_Shift, 50);
    Press(Qt::Key_Colon, 47, ":", Qt::ShiftModifier);
    EXPECT_EQ(Row(0x20), 0x04);
    EXPECT_EQ(Row(0x80), 0x00);
    Release(Qt::Key_Shift, 50, {}, Qt::ShiftModifier);
    Release(Qt::Key_Semicolon, 47, ";");
    EXPECT_EQ(Row(0x20), 0x00);

    // Lower case alone; minus gives the machine's "-".
    Press(Qt::Key_A, 38, "a");
    EXPECT_EQ(Row(0x01), 0x02);
    EXPECT_EQ(Row(0x80), 0x00);
    Release(Qt::Key_A, 38, "a");
    Press(Qt::Key_Minus, 20, "-");
    EXPECT_EQ(Row(0x20), 0x20);
    Release(Qt::Key_Minus, 20, "-");
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
}

TEST_F(ConsoleWindow, AutoRepeatDoesNotChurnTheMatrix) {
    Press(Qt::Key_A, 38, "a");
    for (int i = 0; i < 4; ++i) {
        Key(QEvent::KeyRelease, Qt::Key_A, 38, "a", Qt::NoModifier, true);
        EXPECT_EQ(Row(0x01), 0x02) << "repeat " << i;
        Key(QEvent::KeyPress, Qt::Key_A, 38, "a", Qt::NoModifier, true);
    }
    EXPECT_EQ(Machine().Keyboard.KeysDown, 1);
    Release(Qt::Key_A, 38, "a");
    EXPECT_EQ(Row(0x01), 0x00);
}

TEST_F(ConsoleWindow, AltAndCtrlKeysGoToTheMenusNotTheMachine) {
    ShowActive();
    QMenu* file = Console.menuBar()->actions()[0]->menu();
    // Alt+F opens the File menu and types nothing; Q in it quits.
    DesktopKey(QEvent::KeyPress, Qt::Key_Alt, 64, {}, Qt::AltModifier);
    DesktopKey(QEvent::KeyPress, Qt::Key_F, 41, "f", Qt::AltModifier);
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(Row(0x01), 0x00);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
    DesktopKey(QEvent::KeyRelease, Qt::Key_F, 41, "f", Qt::AltModifier);
    DesktopKey(QEvent::KeyRelease, Qt::Key_Alt, 64, {}, Qt::AltModifier);
    DesktopKey(QEvent::KeyPress, Qt::Key_Q, 24, "q", Qt::NoModifier);
    EXPECT_TRUE(Machine().Control.QuitRequested);
    EXPECT_EQ(Row(0x04), 0x00) << "Q reached the machine";
}

TEST_F(ConsoleWindow, KeysHeldWithAltOrCtrlNeverReachTheMatrix) {
    Console.mnuTrs80Key->trigger();
    Press(Qt::Key_Shift, 50);
    // Ctrl+C and Alt+X, released in either order: SHIFT alone stays held.
    Press(Qt::Key_Control, 37, {}, Qt::ShiftModifier | Qt::ControlModifier);
    Press(Qt::Key_C, 54, "\x03", Qt::ShiftModifier | Qt::ControlModifier);
    Release(Qt::Key_Control, 37, {}, Qt::ShiftModifier | Qt::ControlModifier);
    Release(Qt::Key_C, 54, "c", Qt::ShiftModifier);
    Press(Qt::Key_Alt, 64, {}, Qt::ShiftModifier | Qt::AltModifier);
    Press(Qt::Key_X, 53, "X", Qt::ShiftModifier | Qt::AltModifier);
    Release(Qt::Key_X, 53, "X", Qt::ShiftModifier | Qt::AltModifier);
    Release(Qt::Key_Alt, 64, {}, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 1);
    EXPECT_EQ(Row(0x80), 0x01);
    EXPECT_EQ(Row(0x01), 0x00); // C
    EXPECT_EQ(Row(0x08), 0x00); // X
}

TEST_F(ConsoleWindow, LosingTheKeyboardReleasesEveryKey) {
    ShowActive();
    // Shift held, then another window takes the keyboard; Shift is released there.
    Press(Qt::Key_Shift, 50);
    SendKey(QEvent::KeyPress, Qt::Key_A, 38, "A", Qt::ShiftModifier); // still waiting for the machine
    SendKey(QEvent::KeyRelease, Qt::Key_A, 38, "A", Qt::ShiftModifier);
    ASSERT_EQ(Row(0x80), 0x01);
    ASSERT_GT(Console.KeyEvents().Pending(), 0u);
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_FALSE(Console.isActiveWindow());
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
    EXPECT_EQ(Row(0x80), 0x00);
    EXPECT_EQ(Console.KeyEvents().Pending(), 0u);
    EXPECT_EQ(PressesSeen(0x01, 0x02), 0) << "A typed before the switch arrived after it";

    // Back in the console, "2" types 2, not '"'.
    ShowActive();
    Press(Qt::Key_2, 11, "2");
    EXPECT_EQ(Row(0x10), 0x04);
    EXPECT_EQ(Row(0x80), 0x00);
    Release(Qt::Key_2, 11, "2");

    // A menu opened with the mouse takes the keyboard too.
    Press(Qt::Key_Shift, 50);
    ASSERT_EQ(Row(0x80), 0x01);
    QMenu* file = Console.menuBar()->actions()[0]->menu();
    file->popup(Console.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(Row(0x80), 0x00);
    file->close();
}

TEST_F(ConsoleWindow, FastTapsOfOneKeyAreNotTakenForAutoRepeat) {
    // "11" from a typing tool: the host sees release and press 1 ms apart and
    // calls them auto-repeat. The key was not held: both presses count.
    SendKey(QEvent::KeyPress, Qt::Key_1, 10, "1");
    TimeMs += 1;
    SendKey(QEvent::KeyRelease, Qt::Key_1, 10, "1", Qt::NoModifier, true);
    SendKey(QEvent::KeyPress, Qt::Key_1, 10, "1", Qt::NoModifier, true);
    TimeMs += 1;
    SendKey(QEvent::KeyRelease, Qt::Key_1, 10, "1");
    EXPECT_EQ(PressesSeen(0x10, 0x02), 2);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);

    // A key held down: the host's repeats start late and change nothing.
    SendKey(QEvent::KeyPress, Qt::Key_1, 10, "1");
    for (int repeat = 0; repeat < 5; ++repeat) {
        TimeMs += repeat == 0 ? 500 : 33;
        SendKey(QEvent::KeyRelease, Qt::Key_1, 10, "1", Qt::NoModifier, true);
        SendKey(QEvent::KeyPress, Qt::Key_1, 10, "1", Qt::NoModifier, true);
    }
    TimeMs += 20;
    SendKey(QEvent::KeyRelease, Qt::Key_1, 10, "1");
    EXPECT_EQ(PressesSeen(0x10, 0x02), 1);
}

TEST_F(ConsoleWindow, AKeyTappedFasterThanTheMachinePollsIsHeldUntilItRan) {
    // Press and release in one hand-over: the release waits for the machine.
    SendKey(QEvent::KeyPress, Qt::Key_A, 38, "a");
    SendKey(QEvent::KeyRelease, Qt::Key_A, 38, "a");
    EXPECT_EQ(Row(0x01), 0x02);
    Console.timVideoRefreshTimer();
    EXPECT_EQ(Row(0x01), 0x02) << "no cycles ran";
    Machine().Control.CycleCount += static_cast<int32_t>(tKeyEventQueue::HoldCycles / 2);
    Console.timVideoRefreshTimer(); // the regulator may clear the count
    Machine().Control.CycleCount += static_cast<int32_t>(tKeyEventQueue::HoldCycles / 2 + 1);
    Console.timVideoRefreshTimer();
    EXPECT_EQ(Row(0x01), 0x00);
    EXPECT_EQ(Machine().Keyboard.KeysDown, 0);
    EXPECT_EQ(Console.KeyEvents().Pending(), 0u);

    // A halted or paused machine scans nothing: keys are not held back for it.
    for (int stop = 0; stop < 2; ++stop) {
        Machine().Cpu.Halted = stop == 0;
        Machine().Memory.SetPaused(stop == 1);
        SendKey(QEvent::KeyPress, Qt::Key_A, 38, "a");
        SendKey(QEvent::KeyRelease, Qt::Key_A, 38, "a");
        EXPECT_EQ(Row(0x01), 0x00) << stop;
        EXPECT_EQ(Console.KeyEvents().Pending(), 0u) << stop;
    }
}

TEST_F(ConsoleWindow, PowerButtonRestartsAtZeroAndLeavesTheRestAlone) {
    tZ80& cpu = Machine().Cpu;
    Poke(0x0000, {0x18, 0xFE});             // JR $
    Poke(0x4000, {0x3C, 0x03, 0x18, 0xFC}); // INC A ; INC BC ; JR 4000h
    cpu.PC = 0x4000;
    cpu.DE = 0x5678;
    cpu.HL = 0x9ABC;
    cpu.SP = 0xFF00;
    cpu.IX = 0x1111;

    struct tSnapshot {
        uint16_t AF, BC, DE, HL, SP, IX;
        std::vector<uint8_t> Ram;
    };
    std::optional<tSnapshot> atReset;
    Host.Script = [&](int handOver) {
        if (handOver == 20) {
            Click(Console.shpBoutonUp, QEvent::MouseButtonPress);
            EXPECT_EQ(Console.shpBoutonUp->pos(), Console.shpBoutonDown->pos());
            EXPECT_FALSE(Machine().Memory.ResetRequest); // pressing alone only moves the cap
            Click(Console.shpBoutonUp, QEvent::MouseButtonRelease);
            EXPECT_EQ(Console.shpBoutonUp->pos(), Console.shpBoutonDown->pos() + QPoint(1, 1));
            atReset = tSnapshot{cpu.AF, cpu.BC, cpu.DE, cpu.HL, cpu.SP, cpu.IX,
                                {Machine().Memory.Ram.begin(), Machine().Memory.Ram.end()}};
        }
        if (handOver == 40) Machine().Control.QuitRequested = true;
    };
    cpu.Run();
    ASSERT_TRUE(atReset);
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_EQ(uint16_t(cpu.AF), atReset->AF);
    EXPECT_EQ(uint16_t(cpu.BC), atReset->BC);
    EXPECT_NE(atReset->BC, 0); // the program did run before the reset
    EXPECT_EQ(uint16_t(cpu.DE), atReset->DE);
    EXPECT_EQ(uint16_t(cpu.HL), atReset->HL);
    EXPECT_EQ(cpu.SP, atReset->SP);
    EXPECT_EQ(uint16_t(cpu.IX), atReset->IX);
    EXPECT_TRUE(std::equal(atReset->Ram.begin(), atReset->Ram.end(), Machine().Memory.Ram.begin()));
}

TEST_F(ConsoleWindow, FileMenuResetDoesWhatThePowerButtonDoes) {
    Machine().Memory.ResetRequest = false;
    Console.mnuReset->trigger();
    EXPECT_TRUE(Machine().Memory.ResetRequest);
    EXPECT_TRUE(Machine().Memory.YieldRequest);
    EXPECT_EQ(Console.shpBoutonUp->pos(), Console.shpBoutonDown->pos() + QPoint(1, 1)); // released again
}

// A load module: "K" into the top-left cell, then JR $ at 5005h.
void WriteProgram(const std::string& path) {
    const uint8_t module[] = {0x01, 0x09, 0x00, 0x50, 0x3E, 0x4B, 0x32, 0x00, 0x3C, 0x18, 0xFE,
                              0x02, 0x02, 0x00, 0x50};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(module), sizeof module);
}

TEST_F(ConsoleWindow, FileMenuLoadsAndRunsAProgram) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/hello.cmd").toStdString();
    WriteProgram(path);
    Host.OpenFileAnswer = path;
    // The debugger is switched on while the loaded program runs.
    Host.Script = [&](int) {
        if (Machine().Cpu.PC == 0x5005) {
            Machine().Memory.SetPaused(true);
            Machine().Control.DebuggerActive = true;
        }
    };
    Console.mnuLoadClick();

    ASSERT_EQ(Host.OpenRequests.size(), 1u);
    EXPECT_EQ(Host.OpenRequests[0].Title, " Load Into Memory");
    EXPECT_EQ(Host.OpenRequests[0].Filter,
              "All files (*.*)|*.*|Memory Image (*.mem)|*.mem|Disk Program (*.cmd, *.trs)|*.cmd;*.trs");
    EXPECT_EQ(Host.OpenRequests[0].FilterIndex, 3);
    EXPECT_EQ(Machine().Memory.Ram[0x3C00], 0x4B);
    EXPECT_EQ(Machine().Cpu.PC, 0x5005);
    // The debugger keeps what it switched on.
    EXPECT_TRUE(Machine().Control.DebuggerActive);
    EXPECT_TRUE(Machine().Memory.Paused());

    // The dialog opens on the file chosen before; cancelling it loads nothing.
    Machine().Control.DebuggerActive = false;
    Machine().Memory.SetPaused(false);
    Machine().Memory.Ram[0x3C00] = 0x20;
    Host.OpenFileAnswer = std::nullopt;
    Host.Script = [&](int) { Machine().Control.QuitRequested = true; };
    Console.mnuLoadClick();
    ASSERT_EQ(Host.OpenRequests.size(), 2u);
    EXPECT_EQ(Host.OpenRequests[1].FileName, path);
    EXPECT_EQ(Machine().Memory.Ram[0x3C00], 0x20);
}

TEST_F(ConsoleWindow, FileMenuSaysSoWhenTheFileIsNoDiskProgram) {
    QTemporaryDir dir;
    const std::string image = (dir.path() + "/screen.mem").toStdString();
    WriteProgram(image);
    Host.OpenFileAnswer = image;
    Console.mnuLoadClick();
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("screen.mem is not a disk program (.cmd, .trs)"), std::string::npos)
        << Host.Errors[0];
    EXPECT_NE(Machine().Memory.Ram[0x3C00], 0x4B); // nothing was loaded
    EXPECT_FALSE(Machine().Memory.Paused());
    EXPECT_FALSE(Machine().Control.DebuggerActive);
}

TEST_F(ConsoleWindow, CancellingTheFileMenuResumesTheProgram) {
    QTemporaryDir dir;
    const std::string earlier = (dir.path() + "/hello.cmd").toStdString();
    WriteProgram(earlier);
    tZ80& cpu = Machine().Cpu;
    Poke(0x4000, {0x23, 0x18, 0xFD}); // INC HL ; JR 4000h
    cpu.PC = 0x4000;
    cpu.HL = 0;
    uint16_t atCancel = 0;
    bool pausedDuringDialog = false;
    Host.Script = [&](int handOver) {
        if (handOver == 10) {
            Host.OpenFileAnswer = std::nullopt;
            Console.mnuLoadClick();
            pausedDuringDialog = Host.OpenRequests.size() == 1;
            atCancel = cpu.HL;
            EXPECT_FALSE(Machine().Memory.Paused());
            EXPECT_FALSE(Machine().Control.DebuggerActive);
        }
        if (handOver == 30) Machine().Control.QuitRequested = true;
    };
    cpu.Run();
    EXPECT_TRUE(pausedDuringDialog);
    EXPECT_GT(cpu.HL, atCancel); // went on where it was
    EXPECT_TRUE(cpu.PC >= 0x4000 && cpu.PC <= 0x4002);
    EXPECT_NE(Machine().Memory.Ram[0x3C00], 0x4B); // nothing was loaded
}

TEST_F(ConsoleWindow, ThrottleDragSetsTheTargetSpeed) {
    Console.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Console.ThrottleToSpeed(), 100); // the handle starts at the target
    Console.pnlThrotleDragOver(-50);
    EXPECT_TRUE(Console.pnlInfoSpeed->isVisible());
    EXPECT_EQ(Console.pnlInfoSpeed->text(), "1x");
    EXPECT_EQ(Console.pnlInfoSpeed->x(), Console.pnlThrotle->x() - 30);
    Console.pnlThrotleEndDrag();
    EXPECT_FALSE(Console.pnlInfoSpeed->isVisible());
    EXPECT_EQ(Console.Regulator().TargetSpeed, 1);

    Console.pnlThrotleDragOver(Console.width() + 50);
    EXPECT_EQ(Console.pnlInfoSpeed->text(), "100x");
    Console.pnlThrotleEndDrag();
    EXPECT_EQ(Console.Regulator().TargetSpeed, 100);

    // Dragging the handle itself with the mouse.
    tThrottleHandle* handle = Console.pnlThrotle;
    const QPoint start = handle->mapToGlobal(QPoint(4, 15));
    const QPoint middle = Console.prgSpeed->mapToGlobal(QPoint(Console.prgSpeed->width() / 2, 5));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 15), start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(middle)), middle, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(handle->mapFromGlobal(middle)), middle,
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    EXPECT_NEAR(Console.Regulator().TargetSpeed, 50, 1);
}

TEST_F(ConsoleWindow, StatusBarShowsStateAndSwitchesKeyboardOnDoubleClick) {
    Console.show();
    QCoreApplication::processEvents();
    (void)Console.staBar->grab(); // paints, which records the panels
    const tPanelSpan keyboard = Console.PanelSpans[KeyboardPanel];
    ASSERT_GT(keyboard.Right, keyboard.Left);
    EXPECT_GE(keyboard.Left, 120 + 85 + 110 - 2);

    const int x = (keyboard.Left + keyboard.Right) / 2;
    Console.staBarMouseDown(false, x); // a single click does nothing
    EXPECT_EQ(Console.Keyboard().KeyboardMode, HostLayoutMode);
    const QPointF at(x, 8);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Console.staBar->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Console.staBar, &twice);
    EXPECT_EQ(Console.Keyboard().KeyboardMode, TrsLayoutMode);
    EXPECT_TRUE(Console.mnuTrs80Key->isChecked());
    Console.staBarMouseDown(true, x);
    EXPECT_EQ(Console.Keyboard().KeyboardMode, HostLayoutMode);
    EXPECT_TRUE(Console.mnuWindowsKey->isChecked());
    // Choosing the item already checked leaves the mode as it is.
    Console.mnuWindowsKey->trigger();
    EXPECT_EQ(Console.Keyboard().KeyboardMode, HostLayoutMode);
}

TEST_F(ConsoleWindow, ScreenShowsWhatVideoMemoryHolds) {
    Console.show();
    QCoreApplication::processEvents();
    tMemory& memory = Machine().Memory;
    memory.WriteByte(0x3C00 + 64 * 3 + 7, 0xBF); // a full graphics cell
    memory.WriteByte(0x3C00 + 64 * 3 + 8, 0x57); // "W"
    const QImage& image = Console.Canvas().Image();
    const tVideoGeometry& g = memory.Geometry;
    const int x = g.CellX(0x3C00 + 64 * 3 + 7), y = g.CellY(0x3C00 + 64 * 3 + 7);
    EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(x + 9, y + 32), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(x + 10, y), qRgb(0, 0, 0) | 0xFF000000u) << "the glyph box starts black";
    int lit = 0;
    for (int dy = 0; dy < 33; ++dy)
        for (int dx = 0; dx < 10; ++dx) lit += image.pixel(x + 10 + dx, y + dy) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 10); // the "W" left some white

    // Another font colour (the screen saver's dim grey) renders the glyphs anew.
    memory.ConsoleFontColour = 0x696969;
    memory.DrawCell(0x3C00 + 64 * 3 + 8, 0x57, Console.Canvas());
    int grey = 0, white = 0;
    for (int dy = 0; dy < 33; ++dy) {
        for (int dx = 0; dx < 10; ++dx) {
            const QRgb pixel = image.pixel(x + 10 + dx, y + dy);
            white += pixel == qRgb(255, 255, 255);
            grey += pixel != qRgb(0, 0, 0);
            EXPECT_LE(qRed(pixel), 0x69);
        }
    }
    EXPECT_EQ(white, 0);
    EXPECT_GT(grey, 10);
}

TEST(SaverConsole, AimsAtFiveTimesTheRealSpeed) {
    tQtHost host;
    tConsoleOptions options;
    options.StartMachine = false;
    options.SaverMode = true;
    TfrmConsole console(host, options);
    EXPECT_EQ(console.Regulator().TargetSpeed, 5);
    EXPECT_EQ(console.ThrottleToSpeed(), 5); // the handle shows it
}

TEST(QtHost, TurnsDialogFiltersIntoQtFilters) {
    const std::string filter =
        "All files (*.*)|*.*|Memory Image (*.mem)|*.mem|Disk Program (*.cmd, *.trs)|*.cmd;*.trs";
    EXPECT_EQ(tQtHost::QtFilter(filter).toStdString(),
              "All files (*.*) (*.*);;Memory Image (*.mem) (*.mem);;Disk Program (*.cmd, *.trs) (*.cmd *.trs)");
    EXPECT_EQ(tQtHost::SelectedFilter(filter, 3).toStdString(), "Disk Program (*.cmd, *.trs) (*.cmd *.trs)");
}

} // namespace
} // namespace kelvane
