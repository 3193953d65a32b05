/*
 * Shows the BASIC debugger's state in a window and turns clicks and keys into its commands. Core
 * is a tBasicDebugger built on the Z80 debugger passed in. The constructor makes this window
 * Core's view, so Core calls BasicChanged, which rebuilds the listing and the variables tree and
 * enables the buttons from Core.Buttons. A timer asks Core to refresh every 300 ms while the
 * window is visible and memory is not paused. A value edited in the tree goes back through
 * Core.SetValue after the tree's own signal has returned, and the Filling flag keeps the rebuild's
 * own item changes from counting as edits.
 */
#include "debugger/qt/frm_basic.h"

#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvane {
namespace {

// While the program runs the contents follow it this often.
constexpr int RefreshMilliseconds = 300;
const QColor CurrentLineColour(255, 255, 160);
const QColor BreakpointColour(255, 200, 200);

QFont FixedFont() {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Each byte becomes one character, so Core's texts are read as Latin-1.
QString Text(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TfrmBasic::TfrmBasic(tDebugger& z80, QWidget* parent) : QWidget(parent), Core(z80) {
    setWindowTitle(QStringLiteral("BASIC"));
    resize(640, 480);
    Core.View = this;

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    layout->addLayout(toolbar);
    struct tButton {
        QToolButton** Button;
        tAction Action;
        const char* Name;
        const char* Shortcut;
    };
    // The Z80 window's keys for the same commands.
    const tButton buttons[] = {
        {&cmdGo, tAction::Go, "Go", "F5"},
        {&cmdPause, tAction::Pause, "Pause", "Shift+F5"},
        {&cmdStepLine, tAction::StepLine, "Step line", "F10"},
        {&cmdRunToLine, tAction::RunToLine, "Run to line", "F4"},
        {&cmdToggle, tAction::ToggleBreakpoint, "Toggle breakpoint", "F9"},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(b.Name));
        // The tip names the key, for instance "Step line (F10)".
        button->setToolTip(QString::fromLatin1(b.Name) + QStringLiteral(" (") + QString::fromLatin1(b.Shortcut) +
                           QLatin1Char(')'));
        toolbar->addWidget(button);
        *b.Button = button;
        // Commands run the machine inside the call: start them once the click is done.
        connect(button, &QToolButton::clicked, this, [this, a = b.Action] { Command(a); }, Qt::QueuedConnection);
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(b.Shortcut)), this);
        connect(shortcut, &QShortcut::activated, this, [this, a = b.Action] { Command(a); }, Qt::QueuedConnection);
    }
    auto* ctrlBreak = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Pause), this);
    // Connected directly, unlike the buttons and the other keys, so Pause runs inside the
    // shortcut's own signal.
    connect(ctrlBreak, &QShortcut::activated, this, [this] { Command(tAction::Pause); });
    toolbar->addStretch();
    cmdZ80 = new QToolButton(this);
    cmdZ80->setText(QStringLiteral("Z80"));
    cmdZ80->setToolTip(QStringLiteral("The Z80 debugger"));
    toolbar->addWidget(cmdZ80);
    connect(cmdZ80, &QToolButton::clicked, this, [this] {
        // Nothing happens while ShowZ80 is unset.
        if (ShowZ80) ShowZ80();
    });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);
    grdListing = new QTreeWidget(splitter);
    grdListing->setColumnCount(2);
    grdListing->setHeaderLabels({QString(), QStringLiteral("Program")});
    grdListing->setRootIsDecorated(false);
    grdListing->setFont(FixedFont());
    grdListing->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    grdListing->header()->resizeSection(0, 20);
    // A click in the marker column toggles the line's breakpoint.
    connect(grdListing, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0) Command(tAction::ToggleBreakpoint);
    });
    grdVariables = new QTreeWidget(splitter);
    grdVariables->setColumnCount(3);
    grdVariables->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    grdVariables->setFont(FixedFont());
    grdVariables->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(grdVariables, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        ValueEdited(item, column);
    });
    connect(grdVariables, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { Expanded.insert(item->text(0).toStdString()); });
    connect(grdVariables, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { Expanded.erase(item->text(0).toStdString()); });
    lblStatus = new QLabel(this);
    layout->addWidget(lblStatus);

    RefreshTimer = new QTimer(this);
    connect(RefreshTimer, &QTimer::timeout, this, [this] {
        // There is no refresh while the window is hidden or while memory is paused.
        if (isVisible() && !Core.Z80.Machine.Memory.Paused()) Core.Refresh();
    });
    RefreshTimer->start(RefreshMilliseconds);
}

void TfrmBasic::ShowWindow() {
    show();
    raise();
    activateWindow();
    Core.Refresh();
}

std::optional<uint16_t> TfrmBasic::SelectedLine() const {
    const QTreeWidgetItem* item = grdListing->currentItem();
    if (!item) return std::nullopt;
    // A row's index in the tree is its index in Core.Listing, because FillListing keeps one item
    // per row, in order. No current item, or an index past the listing, gives no line.
    const int row = grdListing->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    if (row < 0 || row >= static_cast<int>(Core.Listing.size())) return std::nullopt;
    return Core.Listing[static_cast<size_t>(row)].Line;
}

void TfrmBasic::Command(tAction action) {
    const tBasicButtons allowed = Core.Buttons();
    switch (action) {
    case tAction::Go:
        // Go is passed on when Core allows it, and also whenever the Z80 is already running.
        if (allowed.Go || Core.Z80.Running()) Core.Go();
        break;
    // Pause is never checked against the allowed buttons.
    case tAction::Pause: Core.Pause(); break;
    case tAction::StepLine:
        if (allowed.StepLine) Core.StepLine();
        break;
    case tAction::RunToLine:
        if (const auto line = SelectedLine(); line && allowed.RunToLine) Core.RunToLine(*line);
        break;
    case tAction::ToggleBreakpoint:
        // Toggling needs only a selected line, not an allowed state.
        if (const auto line = SelectedLine()) Core.ToggleBreakpoint(*line);
        break;
    }
}

void TfrmBasic::BasicChanged() {
    // While Filling is set, ValueEdited ignores the itemChanged signals that setText raises during
    // the rebuild.
    Filling = true;
    FillListing();
    FillVariables();
    Filling = false;
    lblStatus->setText(Text(Core.Status));
    const tBasicButtons allowed = Core.Buttons();
    // The toggle button is not touched here and stays enabled in every state.
    cmdGo->setEnabled(allowed.Go);
    cmdPause->setEnabled(allowed.Pause);
    cmdStepLine->setEnabled(allowed.StepLine);
    cmdRunToLine->setEnabled(allowed.RunToLine);
}

void TfrmBasic::FillListing() {
    // The selection is kept by index. With row 4 selected, a new listing of 8 rows selects row 4
    // again; a selected row 9 is lost.
    const int selected = grdListing->currentItem() ? grdListing->indexOfTopLevelItem(grdListing->currentItem()) : -1;
    const auto& rows = Core.Listing;
    // Rows are reused: a running program's listing changes rarely.
    while (grdListing->topLevelItemCount() > static_cast<int>(rows.size()))
        delete grdListing->takeTopLevelItem(grdListing->topLevelItemCount() - 1);
    while (grdListing->topLevelItemCount() < static_cast<int>(rows.size())) new QTreeWidgetItem(grdListing);
    QTreeWidgetItem* current = nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = grdListing->topLevelItem(static_cast<int>(i));
        item->setText(0, rows[i].Breakpoint ? QStringLiteral("\u25CF") : QString());
        item->setForeground(0, Qt::red);
        item->setText(1, Text(rows[i].Text));
        // On a line that is both current and a breakpoint, the current line's colour wins.
        const QBrush background = rows[i].Current      ? QBrush(CurrentLineColour)
                                  : rows[i].Breakpoint ? QBrush(BreakpointColour)
                                                       : QBrush();
        for (int c = 0; c < 2; ++c) item->setBackground(c, background);
        QFont font = grdListing->font();
        font.setBold(rows[i].Current);
        item->setFont(1, font);
        if (rows[i].Current) current = item;
    }
    if (selected >= 0 && selected < grdListing->topLevelItemCount())
        grdListing->setCurrentItem(grdListing->topLevelItem(selected));
    // The current line is scrolled into view on every fill, including the timer's fills while the
    // program runs.
    if (current) grdListing->scrollToItem(current);
}

void TfrmBasic::FillVariables() {
    // The tree is rebuilt from scratch each time. A row's Parent indexes the items made so far, so
    // in Core.Variables each parent must come before its children.
    grdVariables->clear();
    std::vector<QTreeWidgetItem*> items;
    for (const auto& row : Core.Variables) {
        auto* item = row.Parent < 0 ? new QTreeWidgetItem(grdVariables)
                                    : new QTreeWidgetItem(items[static_cast<size_t>(row.Parent)]);
        item->setText(0, Text(row.Name));
        item->setText(1, Text(row.Type));
        item->setText(2, Text(row.Value));
        // Only leaves that have a type can be edited; rows with children or without a type cannot.
        if (row.Children == 0 && !row.Type.empty()) item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.push_back(item);
    }
    // Items are reopened only once every row is in, and only those that received children.
    for (auto* item : items)
        if (item->childCount() && Expanded.contains(item->text(0).toStdString())) item->setExpanded(true);
}

void TfrmBasic::ValueEdited(QTreeWidgetItem* item, int column) {
    if (Filling || column != 2) return;
    std::string value = item->text(2).toStdString();
    // Strings are shown in quotes; the quotes are not part of the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    const std::string name = item->text(0).toStdString();
    // The edit is taken after the item's own signal has returned, as the tree is rebuilt.
    QTimer::singleShot(0, this, [this, name, value] {
        const std::string problem = Core.SetValue(name, value);
        // An empty answer means the value was taken. Otherwise the status line shows the name and
        // the problem.
        if (!problem.empty()) lblStatus->setText(Text(name + ": " + problem));
    });
}

} // namespace kelvane
