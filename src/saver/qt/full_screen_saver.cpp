#include "saver/qt/full_screen_saver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include "console/qt/console_widgets.h"
#include "console/qt/qt_keys.h"

namespace kelvane {

namespace {

// The full-screen saver keeps less room below the grid: it has no status bar.
constexpr int SaverBottomMargin = 35;

} // namespace

tFullScreenSaver::tFullScreenSaver(TfrmConsole& console, bool ownInput, uint32_t seed)
    : Saver(tSaverKind::FullScreen, console.Machine(), console.Canvas(), *this, seed), Console(console),
      OwnInput(ownInput) {
    Timer1 = new QTimer(this);
    Timer1->setInterval(static_cast<int>(TitleStepSeconds * 1000));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void tFullScreenSaver::Dress() {
    Console.setWindowFlag(Qt::FramelessWindowHint, true);
    Console.menuBar()->hide();
    Console.pnlControl->hide();
    Console.staBar->hide();
    Console.Machine().Memory.Geometry.BottomMargin = SaverBottomMargin;
    if (OwnInput) {
        Console.setCursor(Qt::BlankCursor);
        Console.Screen->setCursor(Qt::BlankCursor);
        Console.Screen->setMouseTracking(true);
        Console.Screen->installEventFilter(this);
        // Every key passes the saver first and then, taken or not, the keyboard mapping.
        Console.SaverKeyDown = [this](QKeyEvent& event) {
            const tKeyCode key = KeyCodeForQtKey(event.key(), event.modifiers());
            Obey(Saver.KeyDown(key, event.isAutoRepeat()));
            return false;
        };
    }
    Saver.SetFontColour(Saver.TextColour);
    Console.FormResize();
    Timer1->start();
}

int tFullScreenSaver::SurfaceWidth() const { return Console.Screen->width(); }

void tFullScreenSaver::Timer1Timer() {
    // The window has its full size by the first tick.
    if (!TitlePlaced) {
        Saver.PlaceTitle(SurfaceWidth());
        TitlePlaced = true;
    }
    Saver.TimerTick(SurfaceWidth());
}

void tFullScreenSaver::ShowFadeStep() {
    // The console's own refresh timer shows what was drawn while events are processed.
    QElapsedTimer frame;
    frame.start();
    while (frame.elapsed() < FadeFrameMilliseconds && !Console.Machine().Control.QuitRequested)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool tFullScreenSaver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) Obey(Saver.MouseMove());
    return QObject::eventFilter(watched, event);
}

void tFullScreenSaver::Obey(tSaver::tVerdict verdict) {
    if (verdict == tSaver::tVerdict::End && !Console.Machine().Control.QuitRequested) Console.close();
}

} // namespace kelvane
