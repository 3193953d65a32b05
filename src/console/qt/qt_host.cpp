#include "console/qt/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace kelvane {

tQtHost::tQtHost() : Epoch(std::chrono::steady_clock::now()) {
#ifdef __linux__
    // Short sleeps keep the pace smooth only when the kernel wakes us on time.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
#endif
}

void tQtHost::Attach(tRunControl& control) {
    Control = &control;
    LastCycleCount = control.CycleCount;
}

double tQtHost::NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Epoch).count();
}

void tQtHost::ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    LastEvents = NowSeconds();
}

void tQtHost::RestartPace() {
    Pacer.Restart(NowSeconds());
    PendingCycles = 0;
    if (Control) LastCycleCount = Control->CycleCount;
}

void tQtHost::HandOver() {
    if (!Control) {
        ProcessEvents();
        return;
    }
    // Cycles run since the last hand-over; the regulator clears the count only
    // inside our own event processing, after which we note it again.
    PendingCycles += static_cast<uint32_t>(Control->CycleCount - LastCycleCount);
    LastCycleCount = Control->CycleCount;
    if (PendingCycles < CheckCycles) return; // the cheap path of nearly every batch

    const double now = NowSeconds();
    const double ahead = Pacer.Account(PendingCycles, Control->DelayCount, now);
    PendingCycles = 0;
    CheckCycles = tPacer::CheckCycles(Control->DelayCount);
    if (tPacer::PaceFor(Control->DelayCount) == 0) {
        if (now - LastEvents >= EventInterval) ProcessEvents();
    } else if (ahead >= PacedEventPeriod) {
        // Events, and with them the regulator's measurements, are taken only when
        // the machine is exactly on its pace: then each measurement sees the pace
        // itself, not how far the machine happened to have run ahead.
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, MaxSleep)));
        ProcessEvents();
    } else if (now - LastEvents >= PacedEventLimit) {
        ProcessEvents(); // the pace is out of reach: events must not wait for it
    }
    LastCycleCount = Control->CycleCount;
}

void tQtHost::WaitForEvent() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    RestartPace();
    LastEvents = NowSeconds();
}

QString tQtHost::QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString tQtHost::SelectedFilter(const std::string& filter, int index) {
    const QStringList entries = QtFilter(filter).split(QStringLiteral(";;"));
    return index >= 1 && index <= entries.size() ? entries[index - 1] : QString();
}

QWidget* tQtHost::SetDialogOwner(QWidget* owner) {
    QWidget* before = Owner;
    Owner = owner;
    return before;
}

QWidget* tQtHost::DialogOwner() const {
    if (Owner) return Owner;
    QWidget* active = QApplication::activeWindow();
    if (active && active->windowType() != Qt::Dialog) return active;
    return DialogParent;
}

std::optional<std::string> tQtHost::ChooseFile(tFileDialog dialog, const tFileDialogRequest& request) {
    QString selected = SelectedFilter(request.Filter, request.FilterIndex);
    // Owned by the window that asked, which the window manager keeps the dialog
    // over and gives the focus back to; not always the console.
    const QPointer<QWidget> owner = DialogOwner();
    const QString name = dialog(owner, QString::fromStdString(request.Title),
                                QString::fromStdString(request.FileName), QtFilter(request.Filter), &selected,
                                DialogOptions);
    if (owner) owner->activateWindow();
    RestartPace();
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> tQtHost::ChooseOpenFile(const tFileDialogRequest& request) {
    return ChooseFile(&QFileDialog::getOpenFileName, request);
}

std::optional<std::string> tQtHost::ChooseSaveFile(const tFileDialogRequest& request) {
    return ChooseFile(&QFileDialog::getSaveFileName, request);
}

void tQtHost::ReportError(std::string_view text) {
    QMessageBox::critical(DialogOwner(), QStringLiteral("Kelvane"),
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    RestartPace();
}

} // namespace kelvane
