#pragma once
// The debugger window "Z80": toolbar, listing, flag panels and register boxes.
// It forwards the user's actions to tDebugger and shows what it holds.
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "debugger/debugger.h"
#include "debugger/memory_tools.h"
#include "debugger/registers.h"
#include "debugger/toolbar.h"

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QShortcut;

namespace kelvane {

class tListingGrid;
class tMemoryView;
class tQtMemoryDialogs;
class TfrmAdresse;
class TfrmSearch;

// A flag panel: press, drag off and back, release inside to flip the flag.
class tFlagPanelWidget : public QFrame {
    Q_OBJECT
public:
    tFlagPanelWidget(QWidget* parent, uint8_t mask);
    const uint8_t Mask;
    std::function<void(uint8_t mask)> OnToggle;
    int PressedMark = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Inside(QPointF position) const;
};

class TfrmZ80 : public QWidget, public tDebuggerView {
    Q_OBJECT
public:
    explicit TfrmZ80(tMachine& machine, QWidget* parent = nullptr);
    ~TfrmZ80() override;

    static constexpr int NarrowWidth = 386;
    static constexpr int WideWidth = 910;
    static constexpr int ClientHeight = 402;

    tDebugger& Debugger() { return Core; }
    tMemoryTools& MemoryTools() { return *Tools; }
    // The load-address and search dialogs created at start-up; without them the
    // window makes its own.
    void UseDialogs(TfrmAdresse& adresse, TfrmSearch& search);
    TfrmAdresse* frmAdresse() const;
    TfrmSearch* frmSearch() const;

    // The console's debugger switch: on shows the window and hands execution to
    // the debugger; off hides it and runs the console loop from inside the
    // call. Returns true when the program is closing.
    void SwitchOn();
    bool SwitchOff();
    // The window manager asked to close the window: works as the switch.
    std::function<void()> OnCloseRequested;
    // The window it opens beside the first time (the console).
    void OpenBeside(QWidget* anchor) { Anchor = anchor; }

    // Runs a toolbar command as its button does.
    void RunCommand(tCommand command);
    QToolButton* Button(tCommand command) const { return Buttons[static_cast<size_t>(command)]; }

    // tDebuggerView
    void ShowRegisters() override;
    void ListingChanged() override;
    void ButtonsChanged(tCommandSet enabled) override;
    void FocusStepOver() override;
    void MemoryChanged() override;

    // The controls, named as the window's design names them.
    QWidget* pnlNaviguation = nullptr;
    QComboBox* cboOperation = nullptr;
    QLineEdit* txtCompteur = nullptr;
    tListingGrid* grdZ80 = nullptr;
    QWidget* pnlFlags = nullptr;
    QWidget* pnlRegisters = nullptr;
    tMemoryView* MemoryArea = nullptr; // the hex and ASCII grids with their scroll bar
    std::array<QLineEdit*, RegisterBoxCount> RegisterBoxes{};
    std::array<QLabel*, RegisterBoxCount> RegisterLabels{};
    QLabel* lblInterrupts = nullptr; // the complete mode's IFF1, IFF2 and IM, under the panels
    static constexpr int InterruptRowHeight = 20;
    bool WideView = false;
    void FitHeight();
    void LayOutViews();
    std::array<tFlagPanelWidget*, FlagPanelCount> FlagPanelWidgets{};
    QMenu* popHEX = nullptr;     // the memory grids' popup menu
    QAction* ToggleMode = nullptr; // "Edit mode", in both popup menus
    QAction* mnuSaveBlock = nullptr;
    QAction* mnuSetPC = nullptr;
    // The listing's popup menu: commands on the row clicked.
    QMenu* popListing = nullptr;
    QAction* mnuListingSetNext = nullptr;
    QAction* mnuListingBreakpoint = nullptr;
    QAction* mnuListingRunToCursor = nullptr;

    // An activation and a click into the listing that come this close together
    // are one click on the inactive window.
    static constexpr int ClickActivationMs = 300;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolbar();
    void CreateRegisters();
    void CreateFlags();
    void SetEditMode(bool on);
    void SetHexView(bool wide);
    void CreateMemoryTools();
    void UpdateCounter();
    void MemoryPopup(QPoint global, uint16_t address);
    void CreateListingPopup();
    void WindowActivated();
    void ListingPressed();
    void SetWidth(int width);
    // The window became active again because one of its dialogs closed (a
    // search, a load, a message): the views keep what the command showed.
    bool BackFromDialog() const { return PreviousFocusType == Qt::Dialog; }

    tDebugger Core;
    std::unique_ptr<tQtMemoryDialogs> Dialogs;
    std::unique_ptr<tMemoryTools> Tools;
    std::unique_ptr<TfrmAdresse> OwnAdresse;
    std::unique_ptr<TfrmSearch> OwnSearch;
    Qt::WindowType PreviousFocusType = Qt::Widget;
    Qt::WindowType CurrentFocusType = Qt::Widget;
    std::array<QToolButton*, CommandCount> Buttons{};
    std::array<QShortcut*, CommandCount> Shortcuts{};
    QPointer<QWidget> Anchor;
    bool Placed = false;
    // The click that activates the window: the listing as the user saw it.
    QElapsedTimer SinceListingPress;
    QElapsedTimer SinceActivation;
    std::optional<uint16_t> TopAddressBeforeActivation;
};

} // namespace kelvane
