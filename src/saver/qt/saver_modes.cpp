#include "saver/qt/saver_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QSocketNotifier>
#include <chrono>
#include <iostream>
#include <memory>

#include "console/qt/console_widgets.h"
#include "console/qt/qt_canvas.h"
#include "console/qt/qt_host.h"
#include "machine/environment.h"
#include "saver/preview.h"
#include "saver/qt/full_screen_saver.h"
#include "saver/qt/term_signal.h"
#include "saver/qt/x11_window.h"
#include "saver/saver_command.h"

namespace kelvane {

namespace {

constexpr int BadUsage = 2;
// The preview gives up on a window that is not shown within this time.
constexpr double ShowTimeout = 5.0;
// How often the window's state is asked for, beyond its events (an ancestor
// being unmapped sends us none).
constexpr double VisibilityCheckPeriod = 0.25;
// How often drawn pixels are sent to the window.
constexpr double FlushPeriod = 1.0 / 60;

int Fail(const std::string& message) {
    std::cerr << "kelvane: " << message << '\n';
    return BadUsage;
}

uint32_t ClockSeed() {
    return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Neither the preview nor a daemon's saver has a window of its own: Qt only draws
// into images, and the pixels go to the X window over our own connection.
void UseWindowlessQt() { qputenv("QT_QPA_PLATFORM", "offscreen"); }

// The preview's window: the host window, our canvas, and SIGTERM.
class tX11PreviewWindow final : public tPreviewWindow {
public:
    tX11PreviewWindow(tX11Window& window, tQtCanvas& canvas, const tTermSignal& signal)
        : Window(window), Canvas(canvas), Signal(signal) {}

    bool Visible() override { return !Hidden; }

    void ProcessEvents() override {
        const double now = Now();
        if (now - LastLook < FlushPeriod) return;
        LastLook = now;
        const tX11Window::tChanges changes = Window.ReadEvents();
        if (changes.Unmapped || Window.Gone() || Signal.Raised()) Hidden = true;
        if (now - LastVisibilityCheck >= VisibilityCheckPeriod) {
            LastVisibilityCheck = now;
            if (!Window.Viewable()) Hidden = true;
        }
        if (Hidden) return;
        const QRect dirty = Canvas.TakeDirty();
        Window.Put(Canvas.Image(), changes.Exposed ? Canvas.Image().rect() : dirty);
        Window.Flush();
    }

    void WaitUntil(double seconds) override {
        // Relative to our own clock, which NowSeconds shares.
        const double wait = seconds - NowSeconds();
        if (wait > 0) Window.Wait(wait, Signal.Fd());
    }

    double NowSeconds() override { return Now(); }

    void ShowFadeStep() override {
        LastLook = 0;
        ProcessEvents();
    }

private:
    tX11Window& Window;
    tQtCanvas& Canvas;
    const tTermSignal& Signal;
    double LastLook = 0;
    double LastVisibilityCheck = 0;
    bool Hidden = false;
};

// Waits, blocked on events, until the window is shown. False when it is not shown
// in time, vanishes, or a signal ends the wait.
bool WaitUntilShown(tX11Window& window, const tTermSignal& signal, std::string& error) {
    const double deadline = Now() + ShowTimeout;
    while (!window.Viewable()) {
        if (window.Gone()) {
            error = "the preview window went away before it was shown";
            return false;
        }
        if (signal.Raised()) return false;
        const double left = deadline - Now();
        if (left <= 0) {
            error = "the preview window was not shown within 5 seconds";
            return false;
        }
        // Its own mapping wakes us; an ancestor's does not, hence the bounded wait.
        window.Wait(std::min(left, VisibilityCheckPeriod), signal.Fd());
        window.ReadEvents();
    }
    return true;
}

// Sends what the console paints to the daemon's window, and follows that window.
class tX11Mirror final : public QObject {
public:
    tX11Mirror(tX11Window& window, TfrmConsole& console) : Window(window), Console(console) {
        console.Screen->installEventFilter(this);
        Poll = new QTimer(this);
        Poll->setInterval(static_cast<int>(VisibilityCheckPeriod * 1000));
        connect(Poll, &QTimer::timeout, this, [this] { Follow(); });
        Poll->start();
    }

    void Follow() {
        const tX11Window::tChanges changes = Window.ReadEvents();
        if (Window.Gone()) {
            Console.close();
            return;
        }
        if (changes.Resized) Console.resize(Window.Width(), Window.Height());
        if (changes.Exposed) Window.Put(Console.Canvas().Image(), Console.Canvas().Image().rect());
        Window.Flush();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Window.Put(Console.Canvas().Image(), static_cast<QPaintEvent*>(event)->rect());
            Window.Flush();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    tX11Window& Window;
    TfrmConsole& Console;
    QTimer* Poll = nullptr;
};

// Closes the console when a signal arrives.
void CloseOnSignal(const tTermSignal& signal, TfrmConsole& console) {
    auto* notifier = new QSocketNotifier(signal.Fd(), QSocketNotifier::Read, &console);
    QObject::connect(notifier, &QSocketNotifier::activated, &console, [&console, notifier] {
        notifier->setEnabled(false);
        console.close();
    });
}

} // namespace

int RunFullScreenSaver(TfrmConsole& console) {
    tTermSignal signal;
    CloseOnSignal(signal, console);
    tFullScreenSaver saver(console, true, ClockSeed());
    saver.Dress();
    // The screen's size at once: without a window manager nobody else would give it.
    if (const QScreen* screen = console.screen()) console.setGeometry(screen->geometry());
    console.showFullScreen();
    return QApplication::exec();
}

int RunPreview(int argc, char* argv[], std::string_view windowHandle) {
    const auto id = ParseWindowId(windowHandle);
    if (!id) return Fail("the preview needs a window: " + NotAWindowIdMessage(windowHandle));
    UseWindowlessQt();
    QGuiApplication application(argc, argv);
    tTermSignal signal;
    tX11Window window;
    std::string error;
    if (!window.Connect(error) || !window.Attach(*id, error)) return Fail(error);
    if (!WaitUntilShown(window, signal, error)) return error.empty() ? 0 : Fail(error);

    tQtCanvas canvas;
    canvas.Resize(window.Width(), window.Height());
    tQtHost host;
    tMachine machine(host);
    tX11PreviewWindow previewWindow(window, canvas, signal);
    tPreview preview(machine, canvas, previewWindow, window.Width(), window.Height(), ClockSeed());
    preview.Run();
    return 0;
}

int RunDaemonSaver(int argc, char* argv[], std::span<const std::string> arguments, tConsoleOptions options) {
    const tDaemonTarget target = ParseDaemonArguments(arguments, ProcessEnvironment());
    if (!target.Error.empty()) return Fail(target.Error);
    UseWindowlessQt();
    QApplication application(argc, argv);
    tTermSignal signal;
    tX11Window window;
    std::string error;
    if (!window.Connect(error) || !window.Attach(target.Root ? window.RootWindow() : target.Window, error))
        return Fail(error);

    options.SaverMode = true;
    tQtHost host;
    TfrmConsole console(host, options);
    for (const auto& problem : console.InitReport().Problems) std::cerr << "kelvane: " << problem << '\n';
    CloseOnSignal(signal, console);
    tFullScreenSaver saver(console, false, ClockSeed());
    saver.Dress();
    tX11Mirror mirror(window, console);
    console.resize(window.Width(), window.Height());
    console.show();
    return QApplication::exec();
}

} // namespace kelvane
