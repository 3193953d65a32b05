#include "saver/qt/saver_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>

#include "common/strings.h"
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
// A daemon's window is compared whole with what it was sent: less often.
constexpr double MirrorPeriod = 1.0 / 30;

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

// Sends what the console draws to the daemon's window, and follows that window.
// The console's canvas is compared with what was sent last, so that nothing the
// console does with its own repaints matters here.
class tX11Mirror final : public QObject {
public:
    tX11Mirror(tX11Window& window, TfrmConsole& console) : Window(window), Console(console) {
        auto* send = new QTimer(this);
        send->setInterval(static_cast<int>(MirrorPeriod * 1000));
        connect(send, &QTimer::timeout, this, [this] { Send(); });
        send->start();
        auto* follow = new QTimer(this);
        follow->setInterval(static_cast<int>(VisibilityCheckPeriod * 1000));
        connect(follow, &QTimer::timeout, this, [this] { Follow(); });
        follow->start();
    }

private:
    void Send() {
        const QImage& image = Console.Canvas().Image();
        if (Sent.size() != image.size()) {
            Sent = image.copy();
            Window.Put(image, image.rect());
            Window.Flush();
            return;
        }
        const int width = image.width();
        int top = -1, bottom = -1, left = width, right = -1;
        for (int y = 0; y < image.height(); ++y) {
            const auto* now = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            auto* before = reinterpret_cast<uint32_t*>(Sent.scanLine(y));
            if (std::memcmp(now, before, static_cast<size_t>(width) * 4) == 0) continue;
            int first = 0, last = width - 1;
            while (now[first] == before[first]) ++first;
            while (now[last] == before[last]) --last;
            left = std::min(left, first);
            right = std::max(right, last);
            if (top < 0) top = y;
            bottom = y;
            std::memcpy(before, now, static_cast<size_t>(width) * 4);
        }
        if (top < 0) return;
        Window.Put(image, QRect(QPoint(left, top), QPoint(right, bottom)));
        Window.Flush();
    }

    void Follow() {
        const tX11Window::tChanges changes = Window.ReadEvents();
        if (Window.Gone()) {
            Console.close();
            return;
        }
        if (changes.Resized) Console.resize(Window.Width(), Window.Height());
        if (changes.Exposed) Sent = QImage(); // everything again at the next sending
    }

    tX11Window& Window;
    TfrmConsole& Console;
    QImage Sent; // the pixels the window was last sent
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
    if (TrimBlanks(windowHandle).empty()) return Fail("the preview needs a window id: /P:ID or /P ID");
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
