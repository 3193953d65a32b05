// The console dressed as the full-screen saver, under the offscreen platform: what
// it hides, and how keys and mouse movement pass the saver before the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>

#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "saver/qt/full_screen_saver.h"

namespace kelvane {
namespace {

class FullScreenSaverWindow : public ::testing::Test {
protected:
    FullScreenSaverWindow() : Console(Host, Options()), Saver(Console, true, 7u) {
        Saver.Dress();
        Console.resize(800, 600);
        Console.show();
        QCoreApplication::processEvents();
    }

    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.SaverMode = true;
        options.StartMachine = false; // the test drives the saver itself
        return options;
    }

    void Key(QEvent::Type type, int key, quint32 scanCode, const QString& text = {}) {
        Console.Machine().Control.CycleCount += static_cast<int32_t>(tKeyEventQueue::HoldCycles);
        QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text);
        QCoreApplication::sendEvent(&Console, &event);
    }
    void MoveMouse(int x) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, 100), Console.Screen->mapToGlobal(QPointF(x, 100)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Console.Screen, &event);
    }
    bool Ended() { return Console.Machine().Control.QuitRequested; }

    tQtHost Host;
    TfrmConsole Console;
    tFullScreenSaver Saver;
};

TEST_F(FullScreenSaverWindow, ShowsOnlyTheScreenAtFiveTimesTheSpeed) {
    EXPECT_FALSE(Console.menuBar()->isVisible());
    EXPECT_FALSE(Console.pnlControl->isVisible());
    EXPECT_FALSE(Console.staBar->isVisible());
    EXPECT_TRUE(Console.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Console.Screen->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(Console.Machine().Memory.Geometry.BottomMargin, 35);
    EXPECT_EQ(Console.Regulator().TargetSpeed, 5);
    EXPECT_TRUE(Saver.Timer1->isActive());
    EXPECT_EQ(Saver.Timer1->interval(), 250);
    EXPECT_EQ(Console.Machine().Memory.ConsoleFontColour, DimGrey);

    // The first tick centres the title on the window's width and moves it a step on.
    Saver.Timer1Timer();
    const int titleWidth = Console.Canvas().TextWidth(TitleText);
    EXPECT_EQ(Saver.Saver.TitleX, (Console.Screen->width() - titleWidth) / 2 + 10);
}

TEST_F(FullScreenSaverWindow, KeysPassTheSaverAndStillReachTheMachine) {
    // SHIFT: the next demonstration, and the machine sees SHIFT held.
    Key(QEvent::KeyPress, Qt::Key_Shift, 50);
    EXPECT_EQ(Saver.Saver.DemoIndex, 2);
    EXPECT_EQ(Console.Machine().Keyboard.KeysDown, 1);
    Key(QEvent::KeyRelease, Qt::Key_Shift, 50);
    EXPECT_EQ(Console.Machine().Keyboard.KeysDown, 0);

    // ALT, then a letter: typed into the machine, the saver stays.
    Key(QEvent::KeyPress, Qt::Key_Alt, 64);
    Key(QEvent::KeyRelease, Qt::Key_Alt, 64);
    EXPECT_TRUE(Saver.Saver.StayMode);
    Key(QEvent::KeyPress, Qt::Key_A, 38, "a");
    EXPECT_EQ(Console.Machine().Keyboard.KeysDown, 1);
    Key(QEvent::KeyRelease, Qt::Key_A, 38, "a");
    EXPECT_FALSE(Ended());

    // ALT again: the next letter ends it.
    Key(QEvent::KeyPress, Qt::Key_Alt, 64);
    Key(QEvent::KeyRelease, Qt::Key_Alt, 64);
    Key(QEvent::KeyPress, Qt::Key_B, 56, "b");
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(Console.isVisible());
}

TEST_F(FullScreenSaverWindow, ABurstOfMouseMovementEndsIt) {
    for (int x = 0; x < 5; ++x) MoveMouse(10 + x);
    EXPECT_FALSE(Ended());
    Saver.Timer1Timer(); // a new quarter second: a new budget
    for (int x = 0; x < 5; ++x) MoveMouse(20 + x);
    EXPECT_FALSE(Ended());
    MoveMouse(40);
    EXPECT_TRUE(Ended());
}

// A held key repeats with auto-repeat presses: only its first press counts.
TEST_F(FullScreenSaverWindow, AHeldKeysAutoRepeatNeitherSwitchesAgainNorEndsIt) {
    const auto repeat = [&](int key, quint32 scanCode) {
        for (int i = 0; i < 3; ++i) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, scanCode, 0, 0, QString(), true);
            QCoreApplication::sendEvent(&Console, &event);
        }
    };
    Key(QEvent::KeyPress, Qt::Key_Shift, 50);
    ASSERT_EQ(Saver.Saver.DemoIndex, 2);
    repeat(Qt::Key_Shift, 50);
    EXPECT_EQ(Saver.Saver.DemoIndex, 2) << "no switch per repeat";
    Key(QEvent::KeyRelease, Qt::Key_Shift, 50);

    Key(QEvent::KeyPress, Qt::Key_Alt, 64);
    repeat(Qt::Key_Alt, 64);
    Key(QEvent::KeyRelease, Qt::Key_Alt, 64);
    EXPECT_TRUE(Saver.Saver.StayMode) << "three repeats did not turn it off again";
    Key(QEvent::KeyPress, Qt::Key_A, 38, "a");
    repeat(Qt::Key_A, 38);
    EXPECT_FALSE(Ended());
}

} // namespace
} // namespace kelvane
