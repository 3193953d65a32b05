// The console's Disks menu, the Expansion Interface switch in Options, new blank
// disks and the drive lights in the status bar. The drives themselves are the
// machine's (machine/disk_drives.h); this only asks and shows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "machine/disk_drives.h"

namespace kelvane {
namespace {

// Description and pattern alternate, separated by '|'; several patterns in one entry are separated
// by ';'.
const char* const DiskFilter = "Disk images (*.dsk *.jv1 *.jv3 *.dmk)|*.dsk;*.jv1;*.jv3;*.dmk|All files (*)|*";

QString FromPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The blank-disk dialog: format, tracks, sides (JV1 has one), formatted or not.
std::optional<tBlankDisk> AskBlankDisk(QWidget* parent) {
    // The widgets below are children of the dialog and are deleted with it when the function
    // returns.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("New blank disk"));
    auto* layout = new QFormLayout(&dialog);
    auto* format = new QComboBox(&dialog);
    format->addItems({QStringLiteral("JV1"), QStringLiteral("JV3"), QStringLiteral("DMK")});
    auto* tracks = new QComboBox(&dialog);
    tracks->addItems({QStringLiteral("35"), QStringLiteral("40"), QStringLiteral("80")});
    // Index 1 makes 40 tracks the default.
    tracks->setCurrentIndex(1);
    auto* sides = new QComboBox(&dialog);
    sides->addItems({QStringLiteral("1"), QStringLiteral("2")});
    auto* formatted = new QCheckBox(QStringLiteral("Formatted (single density, empty sectors)"), &dialog);
    layout->addRow(QStringLiteral("&Format:"), format);
    layout->addRow(QStringLiteral("&Tracks:"), tracks);
    layout->addRow(QStringLiteral("&Sides:"), sides);
    layout->addRow(formatted);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // JV1, at index 0, forces one side and greys out the Sides box.
    const auto followFormat = [format, sides] {
        const bool oneSide = format->currentIndex() == 0;
        if (oneSide) sides->setCurrentIndex(0);
        sides->setEnabled(!oneSide);
    };
    QObject::connect(format, &QComboBox::currentIndexChanged, &dialog, followFormat);
    // Run once by hand because JV1 is already selected before any change signal fires.
    followFormat();
    // A cancelled dialog yields std::nullopt, which mnuNewBlankDiskClick treats as no disk.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    tBlankDisk disk;
    // The combo's item order must match the order of tImageFormat's values.
    disk.Format = static_cast<tImageFormat>(format->currentIndex());
    // The track count comes from the item text, e.g. "80" becomes 80; the side count comes from
    // the index, so index 0 gives 1.
    disk.Tracks = tracks->currentText().toInt();
    disk.Sides = sides->currentIndex() + 1;
    disk.Formatted = formatted->isChecked();
    return disk;
}

} // namespace

// Each drive gets a submenu with Insert, Eject and Write protect. Each lambda captures its drive
// index by value, so the handlers know which drive was chosen.
void TfrmConsole::CreateDiskItems(QMenu* options) {
    options->addSeparator();
    mnuExpansion = options->addAction(QStringLiteral("&Expansion Interface"));
    mnuExpansion->setCheckable(true);
    mnuExpansion->setToolTip(QStringLiteral("48 KB, floppy drives, clock interrupts; from the next power-on"));
    connect(mnuExpansion, &QAction::triggered, this, [this] { mnuExpansionClick(); });

    QMenu* disks = menuBar()->addMenu(QStringLiteral("&Disks")); // Alt+D
    for (int drive = 0; drive < static_cast<int>(DriveItems.size()); ++drive) {
        tDriveItems& items = DriveItems[drive];
        // The title stays empty until RefreshDiskItems names the drive and its disk.
        items.Menu = disks->addMenu(QString());
        items.Insert = items.Menu->addAction(QStringLiteral("&Insert..."));
        items.Eject = items.Menu->addAction(QStringLiteral("&Eject"));
        items.Protect = items.Menu->addAction(QStringLiteral("&Write protect"));
        items.Protect->setCheckable(true);
        connect(items.Insert, &QAction::triggered, this, [this, drive] { mnuInsertDiskClick(drive); });
        connect(items.Eject, &QAction::triggered, this, [this, drive] { mnuEjectDiskClick(drive); });
        connect(items.Protect, &QAction::triggered, this, [this, drive] { mnuProtectDiskClick(drive); });
    }
    disks->addSeparator();
    mnuNewBlankDisk = disks->addAction(QStringLiteral("&New blank disk..."));
    connect(mnuNewBlankDisk, &QAction::triggered, this, [this] { mnuNewBlankDiskClick(); });
    // The items follow the drives each time the menu opens (a DOS may have written).
    connect(disks, &QMenu::aboutToShow, this, [this] { RefreshDiskItems(); });
    // mnuNewBlankDiskClick asks through this member rather than calling the dialog directly.
    ChooseBlankDisk = [this] { return AskBlankDisk(this); };
    // Gives the drive submenus their titles before the menu is first opened.
    RefreshDiskItems();
}

void TfrmConsole::RefreshDiskItems() {
    // The lights are indexed by drive in the same order as DriveItems.
    const auto lights = DriveLights(MachineState);
    for (int drive = 0; drive < static_cast<int>(DriveItems.size()); ++drive) {
        const tDriveItems& items = DriveItems[drive];
        const tDriveLight& light = lights[drive];
        const QString name = light.Present ? QFileInfo(FromPath(light.File)).fileName() : QStringLiteral("empty");
        // For example "Drive &0: game.dsk"; the '&' makes the drive digit the submenu's mnemonic.
        items.Menu->setTitle(QStringLiteral("Drive &%1: %2").arg(drive).arg(name));
        items.Eject->setEnabled(light.Present);
        items.Protect->setChecked(light.Protected);
        // A file that cannot be written stays protected whatever the user wants.
        items.Protect->setEnabled(light.Present && !light.ProtectFixed);
    }
    mnuExpansion->setChecked(MachineState.ExpansionNext);
}

bool TfrmConsole::InsertDiskFile(int drive, const QString& fileName) {
    std::string message;
    // A message is reported whenever one comes back, even when the disk was inserted.
    const bool inserted = InsertDisk(MachineState, drive, fileName.toStdString(), false, message);
    // The menu and the status bar are refreshed whether or not the insert worked.
    if (!message.empty()) Host.ReportError(message);
    RefreshDiskItems();
    RepaintStatusBar();
    return inserted;
}

void TfrmConsole::mnuInsertDiskClick(int drive) {
    tFileDialogRequest request;
    // An empty choice is treated like a cancelled dialog. The status message is shown only when
    // the insert succeeds.
    request.Title = " Insert Disk in Drive " + std::to_string(drive);
    request.Filter = DiskFilter;
    const auto chosen = Host.ChooseOpenFile(request);
    if (!chosen || chosen->empty()) return;
    if (InsertDiskFile(drive, QString::fromStdString(*chosen)))
        ShowStatusMessage(QStringLiteral("Drive %1: ").arg(drive) + QFileInfo(QString::fromStdString(*chosen)).fileName());
}

void TfrmConsole::mnuEjectDiskClick(int drive) {
    // Every write has already reached the file: ejecting only closes it.
    EjectDisk(MachineState, drive);
    RefreshDiskItems();
    RepaintStatusBar();
}

void TfrmConsole::mnuProtectDiskClick(int drive) {
    // The item's check state after the click is the requested protection. RefreshDiskItems then
    // re-reads the drive, so a request the drive did not take shows its old state again.
    SetDiskProtect(MachineState, drive, DriveItems[drive].Protect->isChecked());
    RefreshDiskItems();
    RepaintStatusBar();
}

void TfrmConsole::mnuNewBlankDiskClick() {
    // An unset ChooseBlankDisk counts as cancelled.
    const std::optional<tBlankDisk> disk = ChooseBlankDisk ? ChooseBlankDisk() : std::nullopt;
    if (!disk) return;
    tFileDialogRequest request;
    request.Title = " New Blank Disk";
    request.Filter = DiskFilter;
    // The suggested name follows the chosen format: blank.dmk for DMK, blank.dsk for JV1 and JV3.
    request.FileName = disk->Format == tImageFormat::Dmk ? "blank.dmk" : "blank.dsk";
    const auto chosen = Host.ChooseSaveFile(request);
    if (!chosen || chosen->empty()) return;
    std::string problem;
    // On failure the problem text is reported and no status message is shown.
    if (!WriteBlankDisk(*chosen, *disk, problem)) {
        Host.ReportError(problem);
        return;
    }
    ShowStatusMessage(QStringLiteral("Blank disk written: ") + QFileInfo(QString::fromStdString(*chosen)).fileName());
}

void TfrmConsole::mnuExpansionClick() {
    // Only the setting for the next power-on changes; MachineStatusText shows the difference until
    // then.
    SetExpansionInterface(MachineState, mnuExpansion->isChecked());
    ShowStatusMessage(mnuExpansion->isChecked() ? QStringLiteral("Expansion Interface on from the next power-on")
                                                : QStringLiteral("Expansion Interface off from the next power-on"));
}

bool TfrmConsole::BootDiskFile(const QString& fileName) {
    // Drive 0 is the one the machine boots from here, and the Expansion Interface is switched on
    // so the drives are there at power-on.
    if (!InsertDiskFile(0, fileName)) return false;
    SetExpansionInterface(MachineState, true);
    RefreshDiskItems();
    // A window already activated is running, so the power button is pressed at once.
    if (Activated()) {
        shpBoutonUpMouseUp();
        return true;
    }
    // The first activation starts the machine from 0000h, from a timer queued when the
    // window shows: the power button is pressed once that run has begun.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { shpBoutonUpMouseUp(); }); });
    return true;
}

QString TfrmConsole::MachineStatusText() const {
    // Compares the interface cabled now with the one set for the next power-on.
    const bool now = ExpansionCabled(MachineState), next = MachineState.ExpansionNext;
    // Both on gives "EI" and both off gives nothing; a pending change names the state the next
    // power-on brings.
    if (now == next) return now ? QStringLiteral("EI") : QString();
    return next ? QStringLiteral("EI at power-on") : QStringLiteral("no EI at power-on");
}

// After the panels: the machine's configuration, then one light per drive with a
// disk (red while its motor runs, a bar under a write-protected one).
int TfrmConsole::DrawDiskStatus(QPainter& painter, int left) {
    // Returns the x position after the last thing drawn, so later drawing can continue from there.
    const int height = staBar->height();
    const QString text = MachineStatusText();
    if (!text.isEmpty()) {
        painter.setPen(Qt::black);
        const int width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QRect(left + 4, 0, width + 2, height), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The text rectangle starts 4 pixels in, and the next item starts 8 pixels past the text's
        // width.
        left += width + 8;
    }
    const auto lights = DriveLights(MachineState);
    QStringList tips;
    for (int drive = 0; drive < static_cast<int>(lights.size()); ++drive) {
        const tDriveLight& light = lights[drive];
        // The lit state is recorded for every drive, empty ones included, before empty drives are
        // skipped.
        DriveLit[drive] = light.Lit;
        if (!light.Present) continue;
        // The 12 by 8 lamp is centred vertically: its top sits 4 pixels above the middle of the
        // bar.
        const QRect lamp(left + 4, height / 2 - 4, 12, 8);
        painter.setPen(Qt::black);
        painter.setBrush(light.Lit ? QColor(0xFF, 0x20, 0x20) : QColor(0x50, 0x10, 0x10));
        painter.drawRect(lamp);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(lamp.right() + 2, 0, 10, height), Qt::AlignLeft | Qt::AlignVCenter, QString::number(drive));
        // The protection bar is 2 pixels high, 2 pixels under the lamp.
        if (light.Protected) painter.fillRect(QRect(lamp.left(), lamp.bottom() + 2, lamp.width() + 1, 2), Qt::black);
        QString tip = QStringLiteral("Drive %1: %2, track %3").arg(drive).arg(QFileInfo(FromPath(light.File)).fileName()).arg(light.Track);
        if (light.Protected) tip += QStringLiteral(", write protected");
        tips << tip;
        // Each drive with a disk takes 28 pixels: the lamp, its drive number and a gap.
        left += 28;
    }
    // Each paint replaces the status bar's tooltip with the drive lines, one per line; with no
    // disk in any drive it is empty.
    staBar->setToolTip(tips.join(QLatin1Char('\n')));
    return left;
}

} // namespace kelvane
