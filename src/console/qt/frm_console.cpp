/*
 * Runs the emulator's main window. It owns the machine state, its keyboard mapping and key queue,
 * and the speed regulator, and it builds the control panel, status bar and menus over a central
 * screen widget. A 1 ms precise timer drives everything: each tick refreshes video memory, lets
 * the regulator measure and steer speed, delivers queued keys, advances pasting and flushes dirty
 * screen areas, no more than sixty times a second unless forced. Resizes go through FormResize,
 * which refits the cell geometry and lays the controls out again. The power button, closing and
 * the load dialog steer the running machine through pause, reset, yield and quit flags in its
 * memory and control blocks, and a program load runs the CPU nested inside the menu's queued
 * handler.
 */
#include "console/qt/frm_console.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "common/strings.h"
#include "console/qt/console_widgets.h"
#include "console/qt/qt_host.h"
#include "console/qt/qt_keys.h"
#include "console/screen_geometry.h"
#include "machine/loader.h"

namespace kelvane {
namespace {

// The cap is drawn over the socket, slightly offset from it, so the button looks raised; a press
// moves the cap onto the socket.
constexpr QPoint SocketPosition{8, 14};
constexpr QPoint CapPosition{9, 16};
constexpr int ThrottleTop = 10;
// At about 16.7 ms, this caps screen repaints near sixty per second even though the refresh timer
// fires every millisecond.
constexpr double ScreenFlushPeriod = 1.0 / 60;
constexpr tColour ConsoleFontColour = ColourWhite;
// The screen saver's demonstrations run at this multiple of the real speed.
constexpr int SaverTargetSpeed = 5;

// QColor::fromRgb takes 0xAARRGGBB, so setting the top byte forces the alpha to 255 and makes the
// colour opaque.
QColor ToQColor(tColour colour) { return QColor::fromRgb(0xFF000000u | colour); }

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    // Labels never take focus, so keystrokes stay with the screen area.
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

// The debugger button's glyph: a small chip with its pins.
QIcon DebuggerGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawRect(4, 3, 8, 10);
    painter.setBrush(QColor(0x90, 0x90, 0x90));
    // Three pairs of pins, at y = 4, 7 and 10, stick out on both sides of the body, which spans x
    // 4 to 11.
    for (int y = 4; y < 13; y += 3) {
        painter.drawRect(1, y, 3, 1);
        painter.drawRect(12, y, 3, 1);
    }
    painter.setBrush(QColor(0x00, 0xA0, 0x00));
    painter.drawRect(6, 5, 2, 2);
    return QIcon(pixmap);
}

} // namespace

TfrmConsole::TfrmConsole(tQtHost& host, tConsoleOptions options, QWidget* parent)
    : QMainWindow(parent), Host(host), Options(std::move(options)), MachineState(Host, &ConsoleCanvas),
      KeyMapping(MachineState.Keyboard, MachineState.Memory.NoYield), KeyQueue(KeyMapping),
      SpeedRegulator(MachineState.Control) {
    setWindowTitle(QStringLiteral("Kelvane"));
    // With compression off, each press and release arrives as its own event, and the key queue
    // stamps each one with the machine's cycle count.
    setAttribute(Qt::WA_KeyCompression, false);

    tMachine& machine = MachineState;
    Host.Attach(machine.Control);
    Host.SetDialogParent(this);

    CreateControls();
    CreateMenus();

    machine.Control.QuitRequested = false;
    machine.Control.DebuggerActive = false;
    machine.Control.SaverMode = Options.SaverMode;
    ConsoleCanvas.SetFillColour(ConsoleFontColour);
    machine.Memory.ConsoleFontColour = ConsoleFontColour;
    KeyMapping.KeyboardMode = HostLayoutMode;
    // A status panel shows the pause state, so every pause change repaints the bar.
    machine.Memory.OnPausedChanged = [this] { RepaintStatusBar(); };

    tVideoGeometry& geometry = machine.Memory.Geometry;
    // The control panel and the status bar are children of the screen widget and lie over it, so
    // the machine's picture is kept clear of their heights.
    geometry.TopMargin = pnlControl->height();
    geometry.BottomMargin = BottomMarginFor(staBar->height());
    machine.Control.BatchSize = 50;
    machine.Control.DelayCount = 0;
    geometry.CellWidth = StandardCellWidth;
    geometry.CellHeight = StandardCellHeight;
    // The client area gets the standard size at once, before any layout runs.
    const int menuHeight = menuBar()->sizeHint().height();
    // The screen is placed just below the menu bar, and the window then gets the screen's size
    // plus the menu bar's height.
    Screen->setGeometry(0, menuHeight, ClientWidthFor(geometry.CellWidth), ClientHeightFor(geometry));
    resize(Screen->width(), Screen->height() + menuHeight);
    // No size increments for the window manager: with them it cannot maximise the
    // window to fill the screen. The resize handler snaps a normal window instead.
    if (const QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());

    Init = InitMachine(machine, Options.RomFiles);

    // Saver mode runs at five times real speed; otherwise the target is the throttle scale's
    // maximum, so the handle starts at the right end.
    SpeedRegulator.TargetSpeed = Options.SaverMode ? SaverTargetSpeed : prgSpeed->maximum();
    // Besides fitting the geometry, this places the throttle handle at the target speed through
    // SpeedToThrottle.
    FormResize();

    timVideoRefresh = new QTimer(this);
    timVideoRefresh->setTimerType(Qt::PreciseTimer);
    // A 1 ms interval makes the timer fire as often as the event loop allows; screen flushes are
    // rationed separately by ScreenFlushPeriod.
    timVideoRefresh->setInterval(1);
    connect(timVideoRefresh, &QTimer::timeout, this, &TfrmConsole::timVideoRefreshTimer);
    timVideoRefresh->start();
}

TfrmConsole::~TfrmConsole() {
    // Stopping the timer first keeps a tick from running while the window's members are being
    // destroyed.
    timVideoRefresh->stop();
    // The screen widget outlives the canvas it shows and the key queue: closing
    // the window moves the focus off it after those are gone.
    Screen->OnResize = nullptr;
    Screen->OnFocusOut = nullptr;
}

void TfrmConsole::CreateControls() {
    // The screen area paints straight from the canvas's image, which it holds by reference.
    Screen = new tScreenArea(this, ConsoleCanvas.Image());
    setCentralWidget(Screen);
    Screen->OnResize = [this] { FormResize(); };
    Screen->OnFocusOut = [this] { LoseKeys(); };

    // The panel is a child of the screen widget, which is why the top margin of the geometry
    // equals its height.
    pnlControl = new QWidget(Screen);
    pnlControl->setAutoFillBackground(true);
    pnlControl->setGeometry(0, 0, 656, ControlPanelHeight);
    QFont small = font();
    small.setPointSize(8);
    pnlControl->setFont(small);

    // Both circles are 21×15 pixels; the cap is created second, so it lies above the socket.
    shpBoutonDown = new tCircleShape(pnlControl);
    shpBoutonDown->setGeometry(QRect(SocketPosition, QSize(21, 15)));
    shpBoutonUp = new tCircleShape(pnlControl);
    shpBoutonUp->setGeometry(QRect(CapPosition, QSize(21, 15)));
    shpBoutonUp->setCursor(Qt::PointingHandCursor);
    shpBoutonUp->setToolTip(QStringLiteral("Power: restart the machine"));
    shpBoutonUp->setAccessibleName(QStringLiteral("Power"));
    shpBoutonUp->setAccessibleDescription(QStringLiteral("Restarts the machine"));
    shpBoutonUp->OnMouseDown = [this] { shpBoutonUpMouseDown(); };
    shpBoutonUp->OnMouseUp = [this] { shpBoutonUpMouseUp(); };

    lblActualSpeed = MakeLabel(pnlControl, QStringLiteral("1x"), QRect(44, 15, 35, 16));
    lblActualSpeed->setAlignment(Qt::AlignCenter);
    lblActualSpeed->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblActualSpeed->setAutoFillBackground(true);
    QPalette speedColours = lblActualSpeed->palette();
    speedColours.setColor(QPalette::Window, ToQColor(ColourNavy));
    speedColours.setColor(QPalette::WindowText, Qt::white);
    lblActualSpeed->setPalette(speedColours);

    prgSpeed = new QProgressBar(pnlControl);
    // The scale and the handle start as the throttle's standard geometry has them.
    prgSpeed->setGeometry(ThrottleGeometry.ScaleLeft, 16, ThrottleGeometry.ScaleWidth, 14);
    prgSpeed->setRange(ThrottleGeometry.ScaleMin, ThrottleGeometry.ScaleMax);
    // The bar starts at 1 to match the "1x" label until the first measurement arrives.
    prgSpeed->setValue(1);
    prgSpeed->setTextVisible(false);
    prgSpeed->setFocusPolicy(Qt::NoFocus);

    lblMax = MakeLabel(pnlControl, QStringLiteral("100x"), QRect(518, 16, 30, 14));

    cmdDebug = new QToolButton(pnlControl);
    cmdDebug->setGeometry(552, 10, DebugButtonWidth, 26);
    cmdDebug->setCheckable(true);
    cmdDebug->setIcon(DebuggerGlyph());
    cmdDebug->setToolTip(QStringLiteral("Toggle debugger screen"));
    cmdDebug->setFocusPolicy(Qt::NoFocus);
    // The button stays disabled until SetDebuggerSwitch supplies a handler.
    cmdDebug->setEnabled(false);
    connect(cmdDebug, &QToolButton::clicked, this, [this] { cmdDebugClick(); });

    pnlThrotle = new tThrottleHandle(pnlControl);
    // The x of 145 is only a starting value; FormResize moves the handle to the target speed.
    pnlThrotle->setGeometry(145, ThrottleTop, ThrottleGeometry.HandleWidth, 30);
    pnlThrotle->OnDragOver = [this](QPoint global) {
        // The handle follows the mouse over the window's client area, not over
        // the status bar or outside the window.
        const QPoint onScreen = Screen->mapFromGlobal(global);
        // The status bar is also a child of the screen widget, so its geometry is in the same
        // coordinates as onScreen.
        if (!Screen->rect().contains(onScreen) || staBar->geometry().contains(onScreen)) return;
        // The handle is a child of the control panel, so the mouse is converted to panel
        // coordinates for the handle's new left edge.
        pnlThrotleDragOver(pnlControl->mapFromGlobal(global).x());
    };
    pnlThrotle->OnEndDrag = [this] { pnlThrotleEndDrag(); };

    pnlInfoSpeed = MakeLabel(pnlControl, QStringLiteral("100x"), QRect(115, 31, 31, 13));
    pnlInfoSpeed->setAlignment(Qt::AlignCenter);
    pnlInfoSpeed->setAutoFillBackground(true);
    QPalette tipColours = pnlInfoSpeed->palette();
    tipColours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    tipColours.setColor(QPalette::WindowText, Qt::black);
    pnlInfoSpeed->setPalette(tipColours);
    // This label serves as a speed tip while dragging: it appears while the handle moves and is
    // hidden when the drag ends.
    pnlInfoSpeed->hide();

    staBar = new tStatusBar(Screen);
    staBar->setGeometry(0, 0, 656, StatusBarHeight);
    // The panels' widths were made for a narrow sans-serif face.
    QFont statusFont(QStringLiteral("Liberation Sans"));
    statusFont.setPixelSize(11);
    staBar->setFont(statusFont);
    staBar->OnDrawPanels = [this](QPainter& painter) { DrawStatusPanels(painter); };
    // Only double clicks are forwarded, so the handler always receives true.
    staBar->OnDoubleClick = [this](int x) { staBarMouseDown(true, x); };

    // Only the screen is black; the panels keep the desktop's colours.
    QPalette standard = palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Mid})
        standard.setColor(role, standard.color(role)); // explicit, so not inherited from the screen
    QPalette black = standard;
    black.setColor(QPalette::Window, Qt::black);
    Screen->setPalette(black);
    pnlControl->setPalette(standard);
    staBar->setPalette(standard);
    // The screen widget does not handle keys itself, so the key events it ignores propagate to
    // this window's keyPressEvent.
    Screen->setFocus();
}

void TfrmConsole::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuLoad = file->addAction(QStringLiteral("&Run cmd file..."));
    mnuReset = file->addAction(QStringLiteral("R&eset")); // R belongs to "&Run cmd file..."
    // This separator marks where CreateEditItems inserts its items into the File menu.
    QAction* fileItemsEnd = file->addSeparator();
    mnuQuit = file->addAction(QStringLiteral("&Quit"));
    // The load runs the machine from inside the command: start it once the menu
    // has finished with its own events.
    connect(mnuLoad, &QAction::triggered, this, [this] { mnuLoadClick(); }, Qt::QueuedConnection);
    // Quitting goes through close(), so the shutdown steps in closeEvent always run.
    connect(mnuQuit, &QAction::triggered, this, [this] { close(); });
    connect(mnuReset, &QAction::triggered, this, [this] {
        // Reset plays a full press and release of the power button, with the same animation and
        // request flags.
        shpBoutonUpMouseDown();
        shpBoutonUpMouseUp();
    });

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    mnuDebugger = options->addAction(QStringLiteral("Debugger"));
    mnuDebugger->setCheckable(true);
    // Debugger, BASIC and Printer stay disabled until their setters supply handlers.
    mnuDebugger->setEnabled(false);
    connect(mnuDebugger, &QAction::triggered, this, [this] { mnuDebuggerClick(); });
    mnuBasic = options->addAction(QStringLiteral("BASIC"));
    mnuBasic->setEnabled(false);
    connect(mnuBasic, &QAction::triggered, this, [this] {
        if (ShowBasic) ShowBasic();
    });
    options->addSeparator();
    KeyboardItems = new QActionGroup(this);
    KeyboardItems->setExclusive(true);
    mnuTrs80Key = options->addAction(QStringLiteral("Trs-80 Original Keyboard"));
    mnuWindowsKey = options->addAction(QStringLiteral("Host Keyboard Layout"));
    for (QAction* item : {mnuTrs80Key, mnuWindowsKey}) {
        item->setCheckable(true);
        KeyboardItems->addAction(item);
    }
    // The checked item matches the HostLayoutMode that the constructor sets.
    mnuWindowsKey->setChecked(true);
    connect(KeyboardItems, &QActionGroup::triggered, this, [this](QAction* item) { mnuKeyboardClick(item); });
    options->addSeparator();
    mnuPrinter = options->addAction(QStringLiteral("&Printer"));
    mnuPrinter->setEnabled(false);
    connect(mnuPrinter, &QAction::triggered, this, [this] {
        if (ShowPrinter) ShowPrinter();
    });
    options->addSeparator();
    QMenu* processor = options->addMenu(QStringLiteral("Processor"));
    ProcessorItems = new QActionGroup(this);
    ProcessorItems->setExclusive(true);
    mnuCpuSpecified = processor->addAction(QStringLiteral("As specified"));
    mnuCpuComplete = processor->addAction(QStringLiteral("Complete Z80"));
    for (QAction* item : {mnuCpuSpecified, mnuCpuComplete}) {
        item->setCheckable(true);
        ProcessorItems->addAction(item);
    }
    mnuCpuSpecified->setChecked(true);
    connect(ProcessorItems, &QActionGroup::triggered, this, [this](QAction* item) { mnuProcessorClick(item); });
    CreateEditItems(file, fileItemsEnd, options);
    CreateDiskItems(options);
}

void TfrmConsole::SetPrinterShow(std::function<void()> showPrinter) {
    ShowPrinter = std::move(showPrinter);
    // Passing an empty function disables the item again; the same holds for the other two setters.
    mnuPrinter->setEnabled(static_cast<bool>(ShowPrinter));
}

void TfrmConsole::SetBasicShow(std::function<void()> showBasic) {
    ShowBasic = std::move(showBasic);
    mnuBasic->setEnabled(static_cast<bool>(ShowBasic));
}

void TfrmConsole::SetDebuggerSwitch(std::function<void(bool on)> debuggerSwitch) {
    DebuggerSwitch = std::move(debuggerSwitch);
    cmdDebug->setEnabled(static_cast<bool>(DebuggerSwitch));
    mnuDebugger->setEnabled(static_cast<bool>(DebuggerSwitch));
}

bool TfrmConsole::ScreenHasRoom() const {
    const QScreen* display = screen();
    // With no screen this returns false, and FormResize then does not snap the size.
    return display && display->availableGeometry().width() >= frameGeometry().width();
}

// Maximised or full screen, or given the whole screen by the window manager
// (which reports the new size before the new state): the size stays as it is.
bool TfrmConsole::FillsScreen() const {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
    const QScreen* display = screen();
    // A hidden window, or one with no screen, never counts as filling the screen.
    if (!display || !isVisible()) return false;
    const QRect available = display->availableGeometry();
    return frameGeometry().width() >= available.width() && frameGeometry().height() >= available.height();
}

void TfrmConsole::FormResize() {
    // The resize() below leads back here through the screen's resize callback; the flag stops that
    // re-entry from running a second fit while the first is still in progress.
    if (Resizing) return;
    Resizing = true;
    tVideoGeometry& geometry = MachineState.Memory.Geometry;
    tClientSize wanted{Screen->width(), Screen->height()};
    // Only in the scaled case does wanted keep the current size, so the window is not resized. In
    // saver mode, FitScreenGeometry is used even when the window fills the screen.
    if (!Options.SaverMode && FillsScreen()) {
        FitScaledScreenGeometry(geometry, Screen->width(), Screen->height());
    } else {
        const bool snap = ScreenHasRoom() && !Options.SaverMode;
        wanted = FitScreenGeometry(geometry, Screen->width(), Screen->height(), snap);
    }
    FitFont(ConsoleCanvas, geometry);
    if (wanted.Width != Screen->width() || wanted.Height != Screen->height())
        resize(width() + wanted.Width - Screen->width(), height() + wanted.Height - Screen->height());

    // The panel spans the top of the screen and the status bar spans its bottom, each at full
    // width.
    pnlControl->setGeometry(0, 0, Screen->width(), pnlControl->height());
    staBar->setGeometry(0, Screen->height() - staBar->height(), Screen->width(), staBar->height());
    // The canvas takes the new size, the memory redraws the whole picture into it, and the entire
    // screen widget is repainted.
    ConsoleCanvas.Resize(Screen->width(), Screen->height());
    MachineState.Memory.RedrawScreen();
    Screen->update();

    const tControlLayout layout = LayoutControls(Screen->width());
    cmdDebug->move(layout.DebugButtonLeft, cmdDebug->y());
    lblMax->move(layout.MaxLabelLeft, lblMax->y());
    // The maximum with 1 keeps the bar from getting a zero or negative width when the layout
    // leaves no room.
    prgSpeed->resize(std::max(layout.ScaleWidth, 1), prgSpeed->height());
    for (QWidget* control : std::initializer_list<QWidget*>{cmdDebug, lblMax, prgSpeed, pnlThrotle})
        control->setVisible(layout.ShowScale);
    // The new scale width is stored before the handle is placed, so the handle's position follows
    // the new scale.
    ThrottleGeometry.ScaleWidth = layout.ScaleWidth;
    SpeedToThrottle(SpeedRegulator.TargetSpeed);
    if (!Options.SaverMode) SpeedRegulator.NotePeak();
    Resizing = false;
}

void TfrmConsole::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The machine starts once the window is up, from the event loop, not from
    // inside the event that shows the window.
    if (!IsActivated && Options.StartMachine) QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmConsole::FormActivate() {
    // Activation runs only once, even if several events queue the call.
    if (IsActivated) return;
    IsActivated = true;
    // Restarting the pace and the measurement time means the time before activation is not counted
    // against the machine's speed.
    Host.RestartPace();
    SpeedRegulator.LastMeasureTime = Host.NowSeconds();
    FirstActivation(MachineState, Options.ProgramFile);
    // If the first activation returns with a quit request set, the application ends immediately.
    if (MachineState.Control.QuitRequested) QCoreApplication::quit();
}

void TfrmConsole::closeEvent(QCloseEvent* event) {
    // Stopping the timer first keeps ticks from driving a machine that is shutting down.
    timVideoRefresh->stop();
    tMachine& machine = MachineState;
    // The pause, yield and quit flags are all set before the event loop is told to quit, so a
    // machine running in a nested call stops and returns.
    machine.Memory.SetPaused(true);
    machine.Memory.YieldRequest = true;
    machine.Control.QuitRequested = true;
    machine.Cassette.EndTapeOperation(); // a save still open is completed, or its failure shown
    event->accept();
    // Ends the event loop once the running machine, if any, has returned into it.
    QCoreApplication::quit();
}

void TfrmConsole::keyPressEvent(QKeyEvent* event) {
    // The event is accepted up front, so the early returns below keep it consumed; only a key the
    // queue refuses is ignored.
    event->accept();
    // The screen saver sees key presses first and can swallow them, but it never sees releases.
    if (SaverKeyDown && SaverKeyDown(*event)) return;
    if (PasteTakesKey(*event, true)) return;
    if (!KeyQueue.KeyDown(HostKeyEventFrom(*event), MachineCycles())) {
        event->ignore(); // the desktop's: menus and shortcuts
        return;
    }
    // Keys go to the machine at once instead of waiting for the next timer tick.
    DeliverKeys();
}

void TfrmConsole::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (PasteTakesKey(*event, false)) return;
    KeyQueue.KeyUp(HostKeyEventFrom(*event), MachineCycles());
    DeliverKeys();
}

void TfrmConsole::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Losing activation releases every held key, so none stays down in the machine while another
    // window has the keyboard.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) LoseKeys();
    if (event->type() == QEvent::WindowStateChange) WindowStateChanged();
}

void TfrmConsole::LoseKeys() { KeyQueue.LoseKeys(); }

int64_t TfrmConsole::MachineCycles() { return CycleTotal.Read(MachineState.Control.CycleCount); }

void TfrmConsole::DeliverKeys() {
    // A machine that does not run (halted, or held by a dialog or the debugger)
    // scans no keys: held back, they would only reach whatever runs next.
    const bool stopped = MachineState.Memory.Paused() || MachineState.Cpu.Halted;
    if (stopped)
        KeyQueue.PassAll(MachineCycles());
    else
        KeyQueue.Deliver(MachineCycles());
}

// Moving the cap onto the socket makes the button look pressed.
void TfrmConsole::shpBoutonUpMouseDown() { shpBoutonUp->move(shpBoutonDown->pos()); }

void TfrmConsole::shpBoutonUpMouseUp() {
    // The cap goes back, offset by one pixel each way, and the reset takes effect when the running
    // machine yields.
    shpBoutonUp->move(shpBoutonDown->pos() + QPoint(1, 1));
    shpBoutonUp->update();
    MachineState.Memory.ResetRequest = true;
    MachineState.Memory.YieldRequest = true;
}

void TfrmConsole::cmdDebugClick() {
    // Without a handler, the button cannot stay checked.
    if (!DebuggerSwitch) {
        cmdDebug->setChecked(false);
        return;
    }
    // The button, the menu's check mark, the File menu and the status bar change together.
    const bool on = cmdDebug->isChecked();
    mnuDebugger->setChecked(on);
    // Loading is disabled while the debugger is on, which matches the DebuggerActive check in
    // mnuLoadClick.
    mnuLoad->setEnabled(!on);
    DebuggerSwitch(on);
    RepaintStatusBar();
}

void TfrmConsole::mnuDebuggerClick() {
    // The menu's own toggle is overwritten by the button's flipped state, and then the button's
    // handler does the rest, so both paths share one handler.
    cmdDebug->setChecked(!cmdDebug->isChecked());
    mnuDebugger->setChecked(cmdDebug->isChecked());
    cmdDebugClick();
}

void TfrmConsole::mnuKeyboardClick(QAction* item) {
    item->setChecked(true);
    KeyMapping.KeyboardMode = item == mnuTrs80Key ? TrsLayoutMode : HostLayoutMode;
    // The status bar shows the keyboard mode, so it is repainted.
    RepaintStatusBar();
}

void TfrmConsole::mnuLoadClick() {
    tMachine& machine = MachineState;
    // The debugger owns execution: no second loop starts beside its own.
    if (machine.Control.DebuggerActive) return;
    // While the dialog is open, the machine is paused and DebuggerActive is set, so a second load
    // reached from the dialog's nested event loop returns at the check above.
    machine.Memory.SetPaused(true);
    machine.Control.DebuggerActive = true;
    RepaintStatusBar();

    const std::optional<std::string> chosen = Host.ChooseOpenFile(LoadIntoMemoryRequest(LastProgramFile));
    if (SetLoadAddressCaption) SetLoadAddressCaption("Adresse de lecture");
    machine.Memory.SetPaused(false);
    machine.Control.DebuggerActive = false;

    // An empty name or one made only of blanks counts as a cancel.
    if (chosen && !TrimBlanks(*chosen).empty()) {
        LoadAndRun(*chosen);
        return;
    }
    // Cancelled: nothing is loaded and the interrupted program goes on.
    RepaintStatusBar();
}

void TfrmConsole::LoadAndRun(const std::string& fileName) {
    // The name is remembered even when it turns out to be unusable, so the next dialog starts from
    // it.
    LastProgramFile = fileName;
    if (const std::string problem = ProgramFileProblem(fileName); !problem.empty()) {
        // Nothing to run: the interrupted program goes on, as after a cancel.
        Host.ReportError(problem);
        RepaintStatusBar();
        return;
    }
    LoadProgramFile(MachineState, fileName);
    // The pace is restarted so the time spent in the dialog does not count against the run's
    // speed.
    Host.RestartPace();
    MachineState.Cpu.Run();
    // The run ended because the program closes or the debugger took over: both
    // keep their flags, and the interrupted run returns on them too.
}

// The choice waits for the power button: memory stays as it is.
void TfrmConsole::mnuProcessorClick(QAction* item) {
    tZ80& cpu = MachineState.Cpu;
    cpu.NextMode = item == mnuCpuComplete ? tCpuMode::Complete : tCpuMode::Specified;
    const QString name = item->text();
    // The message mentions the next power-on only when the choice differs from the running mode.
    // For example, choosing "Complete Z80" while in Specified mode shows "Processor: Complete Z80
    // from the next power-on".
    ShowStatusMessage(cpu.NextMode == cpu.Mode() ? QStringLiteral("Processor: ") + name
                                                 : QStringLiteral("Processor: ") + name +
                                                       QStringLiteral(" from the next power-on"));
}

// The title names the processor once a power-on has brought the complete mode.
void TfrmConsole::ShowProcessorMode() {
    const tCpuMode mode = MachineState.Cpu.Mode();
    // This is called on every timer tick, so the title changes on the first tick after a power-on
    // changes the mode, and at no other time.
    if (mode == ShownMode) return;
    ShownMode = mode;
    setWindowTitle(mode == tCpuMode::Complete ? QStringLiteral("Kelvane - Complete Z80") : QStringLiteral("Kelvane"));
    // The confirming message appears only when the running mode is also the chosen one.
    if (MachineState.Cpu.NextMode == mode) ShowStatusMessage(QStringLiteral("Processor: ") +
                                                             (mode == tCpuMode::Complete ? mnuCpuComplete : mnuCpuSpecified)->text());
}

void TfrmConsole::timVideoRefreshTimer() {
    tMachine& machine = MachineState;
    ShowProcessorMode();
    machine.Memory.BackgroundRefreshStep();
    MachineCycles(); // counts the cycles before the regulator clears them
    // The key delivery, pasting and the flush come after the refresh and the regulator, so the
    // flush that ends the tick includes this tick's drawing.
    const auto step = SpeedRegulator.Step(machine.Memory.Geometry.RefreshIndex, Host.NowSeconds());
    DeliverKeys();
    AdvancePaste();
    ForgetUsedTape();
    if (step.ShowSpeed) ShowMeasuredSpeed();
    FlushScreen(false);
}

void TfrmConsole::FlushScreen(bool force) {
    const double now = Host.NowSeconds();
    // For example, a call 10 ms after the last flush does nothing unless it is forced, because the
    // period is about 16.7 ms.
    if (!force && now - LastFlush < ScreenFlushPeriod) return;
    LastFlush = now;
    const QRect dirty = ConsoleCanvas.TakeDirty();
    if (!dirty.isEmpty()) Screen->update(dirty);
}

void TfrmConsole::ShowMeasuredSpeed() {
    const int speed = SpeedRegulator.MeasuredSpeed;
    lblActualSpeed->setText(QString::number(speed) + QLatin1Char('x'));
    RepaintStatusBar();
    // A measured speed above the scale's maximum fills the bar, while the label still shows the
    // real figure.
    prgSpeed->setValue(std::clamp(speed, prgSpeed->minimum(), prgSpeed->maximum()));
}

// The mapping is the inverse of SpeedToThrottle: the handle's left edge is turned back into a
// speed.
int TfrmConsole::ThrottleToSpeed() const { return ThrottleGeometry.ThrottleToSpeed(pnlThrotle->x()); }

void TfrmConsole::SpeedToThrottle(int speed) {
    // The target speed and the handle position change together, so they always agree.
    SpeedRegulator.TargetSpeed = speed;
    pnlThrotle->move(ThrottleGeometry.HandleLeftForSpeed(speed), pnlThrotle->y());
}

void TfrmConsole::pnlThrotleDragOver(int panelX) {
    // During the drag only the handle and the tip move; the target speed changes only when the
    // drag ends.
    pnlThrotle->move(ThrottleGeometry.DragHandleLeft(panelX), pnlThrotle->y());
    // The tip sits 30 pixels to the left of the handle.
    pnlInfoSpeed->move(pnlThrotle->x() - 30, pnlInfoSpeed->y());
    pnlInfoSpeed->setText(QString::number(ThrottleToSpeed()) + QLatin1Char('x'));
    pnlInfoSpeed->show();
    pnlInfoSpeed->raise();
}

void TfrmConsole::pnlThrotleEndDrag() {
    SpeedRegulator.TargetSpeed = ThrottleToSpeed();
    pnlInfoSpeed->hide();
    // "Real speed" is checked only when the target is exactly 1x.
    mnuRealSpeed->setChecked(SpeedRegulator.TargetSpeed == 1);
}

tStatusState TfrmConsole::StatusState() const {
    tStatusState state;
    state.Paused = MachineState.Memory.Paused();
    state.DebuggerActive = MachineState.Control.DebuggerActive;
    state.Halted = MachineState.Cpu.Halted;
    state.MeasuredSpeed = SpeedRegulator.MeasuredSpeed;
    state.KeyboardMode = KeyMapping.KeyboardMode;
    return state;
}

void TfrmConsole::RepaintStatusBar() {
    // This does nothing while staBar is null.
    if (staBar) staBar->update();
}

void TfrmConsole::DrawStatusPanels(QPainter& painter) {
    const tStatusState state = StatusState();
    const int height = staBar->height();
    int left = 0;
    for (int panel = 0; panel < static_cast<int>(StatusPanelWidths.size()); ++panel) {
        const int width = StatusPanelWidths[panel];
        // Each panel sits in a sunken frame; its drawing area is inside the frame.
        const QRect frame(left, 1, width - 2, height - 2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        const QRect area = frame.adjusted(1, 1, -1, -1);
        // The spans are recorded on every paint, so double-click hit-testing matches what is drawn
        // at the current width.
        PanelSpans[panel] = {area.left(), area.right()};

        const tStatusPanelText text = StatusPanelText(panel, state);
        // The label's bytes are read as Latin-1.
        const QString label = QString::fromLatin1(text.Label.data(), static_cast<qsizetype>(text.Label.size()));
        const int labelWidth = painter.fontMetrics().horizontalAdvance(label);
        // Each text is drawn into a 1000-pixel box, and the clip rectangle cuts it off at the
        // panel's area.
        painter.setClipRect(area);
        painter.setPen(Qt::black);
        painter.drawText(QRect(area.left() + 1, area.top() + 1, 1000, height), Qt::AlignLeft | Qt::AlignTop, label);
        int valueRight = area.right();
        // In the keyboard panel, the value stops a fixed gap short of the frame's right edge.
        if (panel == KeyboardPanel) valueRight = frame.right() - KeyboardValueRightGap;
        const int valueLeft = area.left() + labelWidth + 1;
        painter.setClipRect(QRect(QPoint(valueLeft, area.top()), QPoint(valueRight, area.bottom())));
        painter.setPen(ToQColor(text.ValueColour));
        painter.drawText(QRect(valueLeft, area.top() + 1, 1000, height), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text.Value));
        // Clipping is switched off before the next panel's frame is drawn.
        painter.setClipping(false);
        left += width;
    }
    // The disk status follows the fixed panels and returns the x where free room begins.
    left = DrawDiskStatus(painter, left);
    if (!StatusMessage.isEmpty()) {
        // A message too long for the room beside the panels lies over them while
        // it lasts: whole, numbers included. The tooltip holds it too.
        int messageLeft = left + 4;
        const int room = staBar->width() - messageLeft - 2;
        // For example, on a bar 656 wide with panels ending at 500, the message starts at 504 with
        // 150 pixels of room; a message 200 pixels wide instead starts at 2, over a cleared bar.
        if (painter.fontMetrics().horizontalAdvance(StatusMessage) > room) {
            messageLeft = 2;
            painter.fillRect(QRect(0, 0, staBar->width(), height), palette().color(QPalette::Window));
        }
        const int width = staBar->width() - messageLeft - 2;
        painter.setPen(Qt::black);
        painter.drawText(QRect(messageLeft, 0, width, height), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(StatusMessage, Qt::ElideRight, width));
    }
}

void TfrmConsole::staBarMouseDown(bool doubleClick, int x) {
    if (!doubleClick) return;
    const tStatusClick click = StatusBarDoubleClick(x, PanelSpans);
    // The debugger toggle is ignored when no debugger handler is set.
    if (click.ToggleDebugger && DebuggerSwitch) mnuDebuggerClick();
    if (click.ToggleKeyboard) {
        QAction* other = mnuTrs80Key->isChecked() ? mnuWindowsKey : mnuTrs80Key;
        // Triggering the other item checks it in the exclusive group and fires the group's
        // triggered signal, so mnuKeyboardClick updates the mode and the status bar.
        other->trigger();
    }
}

} // namespace kelvane
