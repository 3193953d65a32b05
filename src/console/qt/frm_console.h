#pragma once
// The main window: the machine's screen, the power button, the speed throttle,
// the status bar and the File and Options menus. It turns Qt events into calls on
// the machine and shows what the machine drew; the logic lives in the core.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/key_event_queue.h"
#include "console/keyboard_mapping.h"
#include "console/qt/qt_canvas.h"
#include "console/speed_regulator.h"
#include "console/status_panels.h"
#include "console/throttle.h"
#include "disk/blank_disk.h"
#include "machine/key_typist.h"
#include "machine/machine.h"

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace kelvane {

class tCircleShape;
class tQtHost;
class tScreenArea;
class tStatusBar;
class tThrottleHandle;

struct tConsoleOptions {
    std::string ProgramFile;                      // loaded and run at the first activation
    std::vector<std::filesystem::path> RomFiles;  // ROM image files to try, in order
    bool SaverMode = false;
    // Run the machine from the first activation. Tests and tools that drive the
    // machine themselves turn this off.
    bool StartMachine = true;
};

class TfrmConsole : public QMainWindow {
    Q_OBJECT
public:
    TfrmConsole(tQtHost& host, tConsoleOptions options, QWidget* parent = nullptr);
    ~TfrmConsole() override;

    // Hooks for the parts that build on the console. Until a debugger switch is
    // given, the debugger button and menu item stay disabled.
    void SetDebuggerSwitch(std::function<void(bool on)> debuggerSwitch);
    // Shows the printer window; until given, the Options menu's printer item is disabled.
    void SetPrinterShow(std::function<void()> showPrinter);
    // The Options menu's "BASIC" entry: shows the BASIC debugger.
    void SetBasicShow(std::function<void()> showBasic);
    // Full-screen saver: sees every key press first; true when it took the key.
    std::function<bool(QKeyEvent& event)> SaverKeyDown;
    // "&Run cmd file..." relabels the load-address dialog as the debugger's Load does.
    std::function<void(const char* caption)> SetLoadAddressCaption;

    tMachine& Machine() { return MachineState; }
    tKeyboardMapping& Keyboard() { return KeyMapping; }
    const tKeyEventQueue& KeyEvents() const { return KeyQueue; }
    tSpeedRegulator& Regulator() { return SpeedRegulator; }
    tQtCanvas& Canvas() { return ConsoleCanvas; }
    const tInitReport& InitReport() const { return Init; }
    const tThrottleGeometry& Throttle() const { return ThrottleGeometry; }
    bool Activated() const { return IsActivated; }

    // Event handlers with the machine's meaning (also driven directly by tests).
    void FormActivate();
    void FormResize();
    void shpBoutonUpMouseDown();
    void shpBoutonUpMouseUp();
    void mnuLoadClick();
    void mnuKeyboardClick(QAction* item);
    void mnuProcessorClick(QAction* item);
    void ShowProcessorMode();
    void timVideoRefreshTimer();
    void pnlThrotleDragOver(int panelX);
    void pnlThrotleEndDrag();
    void SpeedToThrottle(int speed);
    int ThrottleToSpeed() const;
    void staBarMouseDown(bool doubleClick, int x);
    void RepaintStatusBar();

    // The Edit menu, screenshots, dropped files and the real-speed switch.
    void mnuPasteClick();
    void PasteFromText(const QString& text);
    bool Pasting() const;
    void StopPasting();
    const tKeyTypist& PasteTypist() const { return Typist; }
    void mnuCopyScreenClick();
    void mnuScreenshotClick();
    // A disk image goes into drive 0, with Shift held into drive 1.
    void DropFile(const QString& fileName, bool shift = false);
    void mnuRealSpeedClick();
    // The Disks menu, the Expansion Interface switch and the drive lights (console_disks.cpp).
    // Each shows its message (the file named, the reason) and leaves the drive as it was
    // when it fails.
    bool InsertDiskFile(int drive, const QString& fileName);
    void mnuInsertDiskClick(int drive);
    void mnuEjectDiskClick(int drive);
    void mnuProtectDiskClick(int drive);
    void mnuNewBlankDiskClick();
    void mnuExpansionClick();
    // Inserts into drive 0 and powers the machine on with the Expansion Interface
    // (kelvane FILE.dsk).
    bool BootDiskFile(const QString& fileName);
    // The blank disk chosen in the dialog; tests answer in its place.
    std::function<std::optional<tBlankDisk>()> ChooseBlankDisk;
    struct tDriveItems {
        QMenu* Menu = nullptr;
        QAction* Insert = nullptr;
        QAction* Eject = nullptr;
        QAction* Protect = nullptr;
    };
    std::array<tDriveItems, 4> DriveItems{};
    QAction* mnuExpansion = nullptr;
    QAction* mnuNewBlankDisk = nullptr;
    // The lights as last drawn, and the status bar's words on the machine.
    std::array<bool, 4> DriveLit{};
    QString MachineStatusText() const;
    // The text shown in the status bar beside the panels.
    const QString& StatusText() const { return StatusMessage; }
    // Full screen on or off (Options menu, Ctrl+Shift+F); off returns to the
    // state before, maximised or normal at its size.
    void mnuFullScreenClick();

    // The controls, named as the window's design names them.
    QWidget* pnlControl = nullptr;
    tCircleShape* shpBoutonDown = nullptr;
    tCircleShape* shpBoutonUp = nullptr;
    QLabel* lblActualSpeed = nullptr;
    QProgressBar* prgSpeed = nullptr;
    tThrottleHandle* pnlThrotle = nullptr;
    QLabel* pnlInfoSpeed = nullptr;
    QLabel* lblMax = nullptr;
    QToolButton* cmdDebug = nullptr;
    tStatusBar* staBar = nullptr;
    tScreenArea* Screen = nullptr;
    QTimer* timVideoRefresh = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuReset = nullptr;
    QAction* mnuQuit = nullptr;
    QAction* mnuDebugger = nullptr;
    QAction* mnuTrs80Key = nullptr;
    QAction* mnuWindowsKey = nullptr;
    QAction* mnuPrinter = nullptr;
    QAction* mnuCpuSpecified = nullptr; // Options > Processor > "As specified"
    QAction* mnuCpuComplete = nullptr;  // Options > Processor > "Complete Z80"
    QAction* mnuBasic = nullptr;
    QAction* mnuScreenshot = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuCopyScreen = nullptr;
    QAction* mnuRealSpeed = nullptr;
    QAction* mnuFullScreen = nullptr;
    // How long a status message stays before it goes.
    static constexpr int StatusMessageMs = 6000;

    // The status panels' spans as last drawn.
    std::array<tPanelSpan, 4> PanelSpans{};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void DrawStatusPanels(QPainter& painter);
    void ShowMeasuredSpeed();
    void FlushScreen(bool force);
    void cmdDebugClick();
    void mnuDebuggerClick();
    bool ScreenHasRoom() const;
    bool FillsScreen() const;
    void WindowStateChanged();
    int64_t MachineCycles();
    void DeliverKeys();
    void LoseKeys();
    tStatusState StatusState() const;
    void LoadAndRun(const std::string& fileName);
    void CreateDiskItems(QMenu* options);
    void RefreshDiskItems();
    int DrawDiskStatus(QPainter& painter, int left);

    // console_edit.cpp
    void CreateEditItems(QMenu* file, QAction* fileItemsEnd, QMenu* options);
    void AdvancePaste();
    bool PasteTakesKey(const QKeyEvent& event, bool press);
    void ForgetUsedTape();
    void ShowStatusMessage(const QString& text);

    std::function<void(bool on)> DebuggerSwitch;
    std::function<void()> ShowPrinter;
    std::function<void()> ShowBasic;
    tQtHost& Host;
    tConsoleOptions Options;
    tQtCanvas ConsoleCanvas;
    // The machine and what works on it; each refers only to what is declared before it.
    tMachine MachineState;
    tKeyboardMapping KeyMapping;
    tKeyEventQueue KeyQueue;
    tCycleTotal CycleTotal;
    tSpeedRegulator SpeedRegulator;
    tInitReport Init;
    tThrottleGeometry ThrottleGeometry;
    QActionGroup* KeyboardItems = nullptr;
    // Options > Processor: the mode of the next power-on; the title names the running one.
    QActionGroup* ProcessorItems = nullptr;
    tCpuMode ShownMode = tCpuMode::Specified;
    std::string LastProgramFile; // the File menu's dialog opens on it again
    bool IsActivated = false;
    bool Resizing = false;
    double LastFlush = 0;

    tKeyTypist Typist; // types what is pasted
    bool PasteRunning = false;
    std::size_t PasteSkipped = 0;
    std::string LastScreenshot;
    bool TapeShown = false;
    int SpeedBeforeRealSpeed = 100;
    QString StatusMessage;
    QTimer* StatusMessageTimer = nullptr;
    Qt::WindowStates StateBeforeFullScreen = Qt::WindowNoState;
};

} // namespace kelvane
