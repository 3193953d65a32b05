// The console's Edit menu (paste through the typist, copy of the screen text),
// screenshots, files dropped on the window and the real-speed switch.
#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "console/dropped_file.h"
#include "console/paste_text.h"
#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "console/screen_geometry.h"
#include "machine/screen_text.h"

namespace kelvane {
namespace {

// mnuPaste swaps between this text and StopPastingText as a paste starts and ends.
const char* const PasteText = "&Paste";
const char* const StopPastingText = "Stop pasting";
const char* const ScreenshotTitle = " Save Screenshot";
const char* const ScreenshotFilter = "PNG image (*.png)|*.png|All files (*.*)|*.*";

// The explicit length makes the conversion cover the whole std::string.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void TfrmConsole::CreateEditItems(QMenu* file, QAction* fileItemsEnd, QMenu* options) {
    mnuScreenshot = new QAction(QStringLiteral("Save &Screenshot..."), this);
    // The screenshot item goes before fileItemsEnd in the File menu, not at its end.
    file->insertAction(fileItemsEnd, mnuScreenshot);
    connect(mnuScreenshot, &QAction::triggered, this, [this] { mnuScreenshotClick(); });

    QMenu* edit = new QMenu(QStringLiteral("&Edit"), this);
    // Edit is placed just before Options in the menu bar.
    menuBar()->insertMenu(options->menuAction(), edit);
    mnuPaste = edit->addAction(QString::fromLatin1(PasteText));
    // Both shortcuts carry Ctrl or Shift+Insert. PasteTakesKey lets Ctrl keys through during a
    // paste, so Ctrl+V still reaches this item and stops it.
    mnuPaste->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    connect(mnuPaste, &QAction::triggered, this, [this] { mnuPasteClick(); });
    mnuCopyScreen = edit->addAction(QStringLiteral("&Copy Screen Text"));
    mnuCopyScreen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(mnuCopyScreen, &QAction::triggered, this, [this] { mnuCopyScreenClick(); });

    options->addSeparator();
    mnuRealSpeed = options->addAction(QStringLiteral("&Real Speed"));
    mnuRealSpeed->setCheckable(true);
    mnuRealSpeed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(mnuRealSpeed, &QAction::triggered, this, [this] { mnuRealSpeedClick(); });

    // Not F11: the debugger's keys (F4, F5, F9, F10, F11) stay the debugger's.
    mnuFullScreen = options->addAction(QStringLiteral("&Full Screen"));
    mnuFullScreen->setCheckable(true);
    mnuFullScreen->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(mnuFullScreen, &QAction::triggered, this, [this] { mnuFullScreenClick(); });

    // A single-shot timer that ShowStatusMessage restarts for each non-empty message.
    StatusMessageTimer = new QTimer(this);
    StatusMessageTimer->setSingleShot(true);
    StatusMessageTimer->setInterval(StatusMessageMs);
    connect(StatusMessageTimer, &QTimer::timeout, this, [this] {
        // A paste in progress keeps its progress in view.
        if (!Pasting()) ShowStatusMessage({});
    });

    setAcceptDrops(true);
}

// ------------------------------------------------------------------ paste

void TfrmConsole::mnuPasteClick() {
    // The same item stops a paste that is running.
    if (Pasting()) {
        StopPasting();
        return;
    }
    PasteFromText(QGuiApplication::clipboard()->text());
}

void TfrmConsole::PasteFromText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const tPasteKeys paste = PasteKeys(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    // Kept for the end text, which AdvancePaste writes once the typist is done.
    PasteSkipped = paste.Skipped;
    if (paste.Keys.empty()) {
        // With nothing typable the paste ends at once; two skipped emoji, for example, give
        // "Pasted 0 keys; 2 characters without a key skipped".
        ShowStatusMessage(FromUtf8(PasteEndText(0, 0, paste.Skipped)));
        return;
    }
    // The typist owns the keyboard while it types: keys the user holds now let go.
    LoseKeys();
    // The typist is started at the current machine cycle count.
    Typist.Type(paste.Keys, MachineCycles());
    PasteRunning = true;
    mnuPaste->setText(QString::fromLatin1(StopPastingText));
    // One advance right away puts the progress text in the status bar without waiting.
    AdvancePaste();
}

bool TfrmConsole::Pasting() const { return !Typist.Done(); }

void TfrmConsole::StopPasting() {
    // Cancel is followed by an advance so that the end text appears now.
    Typist.Cancel(MachineState.Keyboard, MachineCycles());
    AdvancePaste();
}

void TfrmConsole::AdvancePaste() {
    Typist.Advance(MachineCycles(), MachineState.Keyboard);
    // Advance runs even when no paste is shown. PasteRunning makes the end text appear only once
    // per paste.
    if (!PasteRunning) return;
    if (Pasting()) {
        ShowStatusMessage(FromUtf8(PasteProgressText(Typist.Typed(), Typist.Total())));
        return;
    }
    PasteRunning = false;
    mnuPaste->setText(QString::fromLatin1(PasteText));
    ShowStatusMessage(FromUtf8(PasteEndText(Typist.Typed(), Typist.Total(), PasteSkipped)));
}


// While pasting, Escape stops it and other keys are kept from the machine; Alt
// and Ctrl keys still reach the menus.
bool TfrmConsole::PasteTakesKey(const QKeyEvent& event, bool press) {
    if (!Pasting()) return false;
    const bool desktopKey = (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) ||
                            event.key() == Qt::Key_Alt || event.key() == Qt::Key_Control;
    if (desktopKey) return false;
    // Only a fresh Escape press stops the paste; its release and auto-repeats are swallowed like
    // any other key.
    if (press && event.key() == Qt::Key_Escape && !event.isAutoRepeat()) StopPasting();
    return true;
}

// ------------------------------------------------------------------ screen

void TfrmConsole::mnuCopyScreenClick() {
    QGuiApplication::clipboard()->setText(FromUtf8(CopiedScreenText(MachineState.Memory)));
    ShowStatusMessage(QStringLiteral("Screen text copied"));
}

void TfrmConsole::mnuScreenshotClick() {
    // The screen as it is now, not as it is once the dialog has closed.
    const tGridArea area = GridAreaOf(MachineState.Memory.Geometry);
    // Only the character grid is kept, cropped from the canvas by the current screen geometry.
    const QImage shot = ConsoleCanvas.Image().copy(area.Left, area.Top, area.Width, area.Height);
    tFileDialogRequest request;
    request.Title = ScreenshotTitle;
    request.Filter = ScreenshotFilter;
    request.FilterIndex = 1;
    request.FileName = LastScreenshot;
    const std::optional<std::string> chosen = Host.ChooseSaveFile(request);
    if (!chosen || chosen->empty()) return;
    QString name = QString::fromStdString(*chosen);
    // A name without a suffix gets ".png", e.g. "shot" becomes "shot.png". Any name is saved as
    // PNG because the format is given explicitly.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".png");
    // Remembered before saving, so the next dialog offers the name even if this save fails.
    LastScreenshot = name.toStdString();
    if (!shot.save(name, "PNG")) {
        Host.ReportError("Cannot save the screenshot \"" + LastScreenshot + "\".");
        return;
    }
    ShowStatusMessage(QStringLiteral("Screenshot saved: ") + QFileInfo(name).fileName());
}

// ------------------------------------------------------------------ dropped files

void TfrmConsole::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmConsole::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Only the first dropped URL is used.
    const QUrl& url = urls.front();
    if (!url.isLocalFile()) {
        ShowStatusMessage(FromUtf8(RefusedDropText(url.toString().toStdString())));
        return;
    }
    // Holding Shift while dropping sends a disk to drive 1 instead of drive 0.
    DropFile(url.toLocalFile(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TfrmConsole::DropFile(const QString& fileName, bool shift) {
    const std::string name = fileName.toStdString();
    const QString shown = QFileInfo(fileName).fileName();
    switch (DroppedFileKind(name)) {
    case tDroppedFileKind::Program:
        // A disabled Load item is taken to mean the debugger is on, as the message says.
        if (!mnuLoad->isEnabled()) {
            ShowStatusMessage(QStringLiteral("Switch the debugger off to run ") + shown);
            return;
        }
        ShowStatusMessage(QStringLiteral("Running ") + shown);
        // The program runs from inside the command; start it once the drop is over.
        QTimer::singleShot(0, this, [this, name] { LoadAndRun(name); });
        return;
    case tDroppedFileKind::Tape:
        MachineState.Cassette.InsertedTape = name;
        ShowStatusMessage(QStringLiteral("Tape for the next CLOAD: ") + shown);
        // TapeShown is set after ShowStatusMessage, which clears it, so this order is needed.
        TapeShown = true; // until a load takes it or another message replaces it
        return;
    case tDroppedFileKind::Disk:
        // The drive is 1 with Shift held and 0 without; the status message is shown only if the
        // insert worked.
        if (InsertDiskFile(shift ? 1 : 0, fileName))
            ShowStatusMessage(QStringLiteral("Drive %1: ").arg(shift ? 1 : 0) + shown);
        return;
    case tDroppedFileKind::Refused:
        ShowStatusMessage(FromUtf8(RefusedDropText(shown.toStdString())));
        return;
    }
}

// A tape named in the status bar leaves it once a load has taken it.
void TfrmConsole::ForgetUsedTape() {
    // Nothing happens unless this tape's message is still shown and the tape has already been
    // taken from the cassette.
    if (!TapeShown || MachineState.Cassette.InsertedTape) return;
    TapeShown = false;
    ShowStatusMessage({});
}

// ------------------------------------------------------------------ speed

void TfrmConsole::mnuRealSpeedClick() {
    if (mnuRealSpeed->isChecked()) {
        // The speed before the switch is saved only when it is turned on, and turning it off
        // restores that saved value.
        SpeedBeforeRealSpeed = SpeedRegulator.TargetSpeed;
        SpeedToThrottle(1);
    } else {
        SpeedToThrottle(SpeedBeforeRealSpeed);
    }
}

// ------------------------------------------------------------------ status

void TfrmConsole::ShowStatusMessage(const QString& text) {
    // Any new message replaces a tape message, so ForgetUsedTape will not clear a newer one.
    TapeShown = false;
    // The timer restarts even for a repeated text; an empty text does not start it.
    if (!text.isEmpty()) StatusMessageTimer->start(); // each message has its few seconds
    // An unchanged text skips the tooltip update and the repaint.
    if (StatusMessage == text) return;
    StatusMessage = text;
    staBar->setToolTip(text);
    RepaintStatusBar();
}

// ------------------------------------------------------------------ full screen

void TfrmConsole::mnuFullScreenClick() {
    if (windowState() & Qt::WindowFullScreen) {
        // Leaving full screen restores the saved state without the full-screen bit, e.g. maximized
        // if it was maximized before.
        setWindowState(StateBeforeFullScreen & ~Qt::WindowFullScreen);
    } else {
        StateBeforeFullScreen = windowState();
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    // The check mark follows the state the window actually reports.
    mnuFullScreen->setChecked(windowState() & Qt::WindowFullScreen);
}

void TfrmConsole::WindowStateChanged() {
    // mnuFullScreen is null until CreateEditItems has run, so state changes before that only
    // resize.
    if (mnuFullScreen) mnuFullScreen->setChecked(windowState() & Qt::WindowFullScreen);
    FormResize();
}

} // namespace kelvane
