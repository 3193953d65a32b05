#pragma once
// The desktop's answer to the machine's host seam. The processor runs on the
// user-interface thread: a hand-over processes the window system's events, and
// the pace chosen by DelayCount is kept by sleeping, never by spinning.
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <chrono>

#include "common/host.h"
#include "console/pacer.h"
#include "z80/run_control.h"

namespace kelvane {

class tQtHost : public tHost {
public:
    tQtHost();

    // The run flags whose cycle count and DelayCount the hand-overs pace by.
    void Attach(tRunControl& control);
    // The window that file dialogs belong to when no other window is active.
    void SetDialogParent(QWidget* parent) { DialogParent = parent; }
    // The window that opens the next dialogs (the debugger for its Load); returns
    // the one set before, to be put back.
    QWidget* SetDialogOwner(QWidget* owner);
    // The window a dialog opens over and gives the focus back to: the one set by
    // SetDialogOwner, else the active window, else the dialog parent.
    QWidget* DialogOwner() const;

    void HandOver() override;
    void WaitForEvent() override;
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override;
    void ReportError(std::string_view text) override;
    double NowSeconds() override;

    // Forget the pace interval so far (after time spent outside the machine).
    void RestartPace();

    // Events are processed at least this often while the machine runs flat out.
    static constexpr double EventInterval = 0.0005;
    // A paced machine runs this far ahead, then sleeps until its pace catches up
    // and processes events.
    static constexpr double PacedEventPeriod = 0.001;
    // A paced machine that cannot keep its pace still processes events this often.
    static constexpr double PacedEventLimit = 0.010;
    // A sleep never lasts longer, so that events are not kept waiting.
    static constexpr double MaxSleep = 0.002;

    // The file-dialog filter "Name (*.a)|*.a|..." in Qt's form, and the entry to preselect.
    static QString QtFilter(const std::string& filter);
    static QString SelectedFilter(const std::string& filter, int index);
    // Filter entries are shown by their own names, which already list their patterns.
    static constexpr QFileDialog::Options DialogOptions{QFileDialog::HideNameFilterDetails};

protected:
    void ProcessEvents();

private:
    // QFileDialog's getOpenFileName or getSaveFileName.
    using tFileDialog = QString (*)(QWidget*, const QString&, const QString&, const QString&, QString*,
                                   QFileDialog::Options);
    std::optional<std::string> ChooseFile(tFileDialog dialog, const tFileDialogRequest& request);

    tRunControl* Control = nullptr;
    QPointer<QWidget> DialogParent;
    QPointer<QWidget> Owner;
    tPacer Pacer;
    std::chrono::steady_clock::time_point Epoch;
    int32_t LastCycleCount = 0;
    int64_t PendingCycles = 0;
    int64_t CheckCycles = 0;
    double LastEvents = 0;
};

} // namespace kelvane
