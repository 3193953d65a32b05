#pragma once
// The debugger window "BASIC": the program's listing with the current line and
// the breakpoints, the variables (arrays expandable, values editable), the
// run buttons and a status line. It forwards the user's actions to
// tBasicDebugger and shows what it holds.
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

#include "debugger/basic_debugger.h"

class QLabel;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane {

class TfrmBasic : public QWidget, public tBasicView {
    Q_OBJECT
public:
    explicit TfrmBasic(tDebugger& z80, QWidget* parent = nullptr);

    tBasicDebugger& Basic() { return Core; }
    // Shows the window with fresh contents.
    void ShowWindow();
    // The "Z80" button: shows the Z80 debugger.
    std::function<void()> ShowZ80;

    // tBasicView
    void BasicChanged() override;

    enum class tAction { Go, Pause, StepLine, RunToLine, ToggleBreakpoint };
    // Runs a toolbar command as its button does.
    void Command(tAction action);
    // The line of the selected listing row.
    std::optional<uint16_t> SelectedLine() const;

    QToolButton* cmdGo = nullptr;
    QToolButton* cmdPause = nullptr;
    QToolButton* cmdStepLine = nullptr;
    QToolButton* cmdRunToLine = nullptr;
    QToolButton* cmdToggle = nullptr;
    QToolButton* cmdZ80 = nullptr;
    QTreeWidget* grdListing = nullptr;   // marker, line
    QTreeWidget* grdVariables = nullptr; // name, type, value
    QLabel* lblStatus = nullptr;

private:
    void FillListing();
    void FillVariables();
    void ValueEdited(QTreeWidgetItem* item, int column);

    tBasicDebugger Core;
    QTimer* RefreshTimer = nullptr;
    std::set<std::string> Expanded; // arrays shown open
    bool Filling = false;
};

} // namespace kelvane
