/*
 * Paints the debugger's disassembly listing and keeps its selection, scroll position and in-place
 * editor in step with the debugger's Listing and Editor. Row 0 is a fixed header, and the rows
 * below show Listing rows from TopRow on. Mouse, wheel and key input change SelectedRow and
 * TopRow, mostly through MoveSelection, which ends in Changed to re-seat the editor and repaint.
 * In edit mode a QLineEdit over the selected row's instruction cell sends each edit to
 * Editor.TextChanged. Leave, Cancel and loss of focus may return an address, which ResetEditor
 * uses to move the listing there and refill the editor.
 */
#include "debugger/qt/listing_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>

#include "common/strings.h"
#include "debugger/listing_style.h"
#include "debugger/qt/upper_case_validator.h"

namespace kelvane {
namespace {

// Sets the alpha byte to fully opaque and takes the other bits from the colour value.
QColor ToQColor(tColour colour) { return QColor::fromRgb(0xFF000000u | colour); }

// Rows scrolled per wheel notch of 120 angle units.
constexpr int WheelRows = 3;

} // namespace

// The grid shares the debugger's Listing and Editor and writes to them; it does not keep its own
// copy of the rows.
tListingGrid::tListingGrid(tDebugger& debugger, QWidget* parent) : QWidget(parent), Debugger(debugger) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CellEditor = new QLineEdit(this);
    CellEditor->setFrame(false);
    // Letters typed become upper case; the assembler reads only those.
    CellEditor->setValidator(new tUpperCaseValidator(CellEditor));
    CellEditor->hide();
    // The filter lets the grid take the editor's navigation keys and focus changes as its own.
    CellEditor->installEventFilter(this);
    connect(CellEditor, &QLineEdit::textEdited, this, [this](const QString& text) { EditorTextEdited(text); });
}

// Example: with RowHeight 16 and TopRow 5, y = 40 gives 5 + (40 - 16) / 16 = 6; any y inside the
// header band gives 0.
int tListingGrid::RowAt(int y) const {
    if (y < RowHeight) return 0;
    return Debugger.Listing.TopRow + (y - RowHeight) / RowHeight;
}

void tListingGrid::resizeEvent(QResizeEvent*) {
    // At least one row, even when the widget is no taller than the header. The editor is re-placed
    // because the visible range changed.
    Debugger.Listing.VisibleRows = std::max(1, (height() - RowHeight) / RowHeight);
    PlaceEditor();
}

void tListingGrid::Changed() {
    // A run, a new PC or a rebuilt cache may have moved the selection: the
    // editor then takes the row now selected.
    const tListing& listing = Debugger.Listing;
    const tListingEditor& editor = Debugger.Editor;
    // Rebuilds the editor's text when the selection moved to another row, or when that row now
    // holds a different address than the one being edited.
    if (editor.EditMode() && !listing.AddrLines.empty() &&
        (listing.SelectedRow != editor.EditRow || Debugger.Listing.RowAddress(listing.SelectedRow) != editor.BackupAddress))
        BeginEdit();
    PlaceEditor();
    update();
}

void tListingGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const tListing& listing = Debugger.Listing;
    // Rows go 0, TopRow, TopRow + 1 and so on until past the bottom, so a partly visible last row
    // is drawn too.
    for (int y = 0, row = 0; y < height(); y += RowHeight) {
        int x = 0;
        for (int column = 0; column < 3; ++column) {
            const QRect cell(x, y, ColumnWidths[column], RowHeight);
            DrawCell(painter, column, row, cell);
            x += ColumnWidths[column];
        }
        row = row == 0 ? listing.TopRow : row + 1;
    }
}

void tListingGrid::DrawCell(QPainter& painter, int column, int row, const QRect& rect) {
    static const char* const headers[3] = {"Adresse", "Hex", "Instruction"};
    const QColor fixed = palette().color(QPalette::Button);
    const QColor grid = palette().color(QPalette::Base);
    painter.setPen(palette().color(QPalette::Mid));
    const QRect inner = rect.adjusted(0, 0, -1, -1);
    if (row == 0) {
        painter.fillRect(inner, fixed);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString text = QString::fromLatin1(headers[column]);
        // The address header is roughly centred; the other headers sit 2 pixels from the left.
        const int x = column == 0 ? (rect.right() - painter.fontMetrics().horizontalAdvance(text)) / 2 : rect.left() + 2;
        painter.drawText(QRect(x, rect.top() + 1, rect.right() - x, RowHeight - 1), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        return;
    }
    tListing& listing = Debugger.Listing;
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    const QColor own = column == 0 ? fixed : grid;
    // Column 0 is drawn first in each row, so its PrepareRow call readies the row's text for
    // columns 1 and 2. Rows past RowCount, rows that fail to prepare, or an empty listing draw
    // blank.
    if (row > tListing::RowCount || (column == 0 && !listing.PrepareRow(row)) || listing.AddrLines.empty()) {
        painter.fillRect(inner, own);
        return;
    }
    // Listing rows are 1-based and AddrLines is 0-based.
    const auto i = static_cast<size_t>(row - 1);
    if (i >= listing.AddrLines.size()) {
        painter.fillRect(inner, own);
        return;
    }
    const std::string& address = listing.AddrLines[i];
    tRowState state;
    state.Selected = row == listing.SelectedRow;
    // The PC is matched by its hex text against the row's address string.
    state.IsPc = address == HexWord(Debugger.Machine.Cpu.PC);
    state.IsBreakpoint = Debugger.IsBreakpoint(address);
    state.EditMode = Debugger.Editor.EditMode();
    const tCellStyle style = ListingCellStyle(column, state);
    painter.fillRect(inner, style.OwnColours ? own : ToQColor(style.Background));
    painter.setPen(style.OwnColours ? palette().color(column == 0 ? QPalette::ButtonText : QPalette::Text)
                                    : ToQColor(style.Text));
    QString text;
    int x = rect.left() + 2;
    if (column == 0) {
        text = QString::fromStdString(address);
        // Centres the address using the width of a sample four-digit text.
        x = (rect.right() - painter.fontMetrics().horizontalAdvance(QStringLiteral("D0D0"))) / 2;
    } else if (column == 1) {
        text = QString::fromStdString(std::string{TrimBlanks(Debugger.Editor.HexText(row))});
    } else {
        text = QString::fromStdString(std::string{TrimBlanks(listing.MnemLines[i])});
    }
    painter.save();
    painter.setClipRect(inner);
    painter.drawText(QRect(x, rect.top() + 1, rect.right() - x, RowHeight - 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void tListingGrid::MoveSelection(int row) {
    tListing& listing = Debugger.Listing;
    if (listing.AddrLines.empty()) return;
    // Example: with VisibleRows 20 and TopRow 1, selecting row 25 scrolls TopRow to 6, which keeps
    // the row on the last visible line.
    row = std::clamp(row, 1, tListing::RowCount);
    listing.SelectedRow = row;
    if (row < listing.TopRow) listing.TopRow = row;
    if (row > listing.TopRow + listing.VisibleRows - 1) listing.TopRow = row - listing.VisibleRows + 1;
    if (Debugger.Editor.EditMode()) BeginEdit();
    Changed();
}

void tListingGrid::mousePressEvent(QMouseEvent* event) {
    // Called before the selection changes, so the owner sees the listing as it was when pressed.
    if (OnPressing) OnPressing();
    setFocus(Qt::MouseFocusReason);
    // The right button selects the row too: the popup's commands act on it.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    SelectClickedRow(static_cast<int>(event->position().y()));
    // In edit mode the click lands in the editor, which then shows the new row.
    if (Debugger.Editor.EditMode()) CellEditor->setFocus(Qt::MouseFocusReason);
}

void tListingGrid::SelectClickedRow(int y) {
    const int row = RowAt(y);
    if (row < 1 || Debugger.Listing.AddrLines.empty()) return;
    // Leaving a row in edit mode finishes its edit first; a returned address resets the editor
    // there.
    if (Debugger.Editor.EditMode() && row != Debugger.Listing.SelectedRow) {
        if (const auto back = Debugger.Editor.Leave()) ResetEditor(back);
    }
    MoveSelection(row);
}

void tListingGrid::wheelEvent(QWheelEvent* event) {
    tListing& listing = Debugger.Listing;
    // A positive delta scrolls toward row 1. Deltas under one notch round to zero rows.
    const int steps = event->angleDelta().y() / 120;
    listing.TopRow = std::clamp(listing.TopRow - steps * WheelRows, 1, tListing::RowCount);
    Changed();
}

void tListingGrid::keyPressEvent(QKeyEvent* event) {
    tListing& listing = Debugger.Listing;
    switch (event->key()) {
    case Qt::Key_Up: MoveSelection(listing.SelectedRow - 1); return;
    case Qt::Key_Down: MoveSelection(listing.SelectedRow + 1); return;
    case Qt::Key_PageUp: {
        // A page moves both the top row and the selection, so the selection keeps its place on
        // screen.
        const int page = listing.VisibleRows;
        listing.TopRow = std::max(1, listing.TopRow - page);
        MoveSelection(listing.SelectedRow - page);
        return;
    }
    case Qt::Key_PageDown: {
        const int page = listing.VisibleRows;
        listing.TopRow = std::min(tListing::RowCount, listing.TopRow + page);
        MoveSelection(listing.SelectedRow + page);
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        // Not the first or last row: the PC row.
        if (!Debugger.Editor.EditMode()) {
            listing.GotoAddress(Debugger.Machine.Cpu.PC);
            Changed();
            return;
        }
        break;
    default: break;
    }
    // Unhandled keys, Home and End in edit mode among them, go to the base class.
    QWidget::keyPressEvent(event);
}

void tListingGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    ListingFocus(true);
    // In edit mode the grid passes focus on to its editor.
    if (Debugger.Editor.EditMode() && CellEditor->isVisible()) CellEditor->setFocus();
}

void tListingGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    ListingFocus(false);
}

// The grid and its editor count as one view: focus moving between them neither
// enters nor leaves the listing.
void tListingGrid::ListingFocus(bool gained) {
    if (gained) {
        if (!HasFocus) Debugger.Editor.FocusIn();
        HasFocus = true;
        return;
    }
    // The widget taking the focus; a move to the editor or back is not a loss of focus.
    QWidget* next = QApplication::focusWidget();
    if (next == this || next == CellEditor) return;
    HasFocus = false;
    // The edit is left only when focus leaves both the grid and the editor.
    if (const auto back = Debugger.Editor.Leave()) ResetEditor(back);
}

void tListingGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard keeps the current selection.
    if (event->reason() == QContextMenuEvent::Mouse) SelectClickedRow(event->pos().y());
    if (Popup) Popup->popup(event->globalPos());
}

void tListingGrid::EditModeChanged() {
    if (Debugger.Editor.EditMode()) {
        BeginEdit();
        CellEditor->show();
        CellEditor->setFocus();
    } else {
        CellEditor->hide();
        setFocus();
    }
    Changed();
}

void tListingGrid::PlaceEditor() {
    if (!Debugger.Editor.EditMode()) return;
    const tListing& listing = Debugger.Listing;
    // The editor shows only while the selected row is scrolled into view.
    const int visibleRow = listing.SelectedRow - listing.TopRow;
    if (visibleRow < 0 || visibleRow >= listing.VisibleRows || listing.AddrLines.empty()) {
        CellEditor->hide();
        return;
    }
    // Covers the instruction column of that row, one pixel short each way so the grid lines stay
    // visible.
    CellEditor->setGeometry(ColumnWidths[0] + ColumnWidths[1], RowHeight * (visibleRow + 1), ColumnWidths[2] - 1,
                            RowHeight - 1);
    CellEditor->show();
}

void tListingGrid::BeginEdit() {
    // Without text from the Editor the editor field is cleared.
    const auto text = Debugger.Editor.BeginEdit(Debugger.Listing.SelectedRow);
    // Filling marks the editor's own refill so EditorTextEdited ignores it.
    Filling = true;
    CellEditor->setText(text ? QString::fromStdString(*text) : QString());
    Filling = false;
}

void tListingGrid::EditorTextEdited(const QString& text) {
    if (Filling) return;
    const auto change = Debugger.Editor.TextChanged(Debugger.Listing.SelectedRow, text.toStdString());
    // Only an assembled line changed memory, so only then are the other views told.
    if (change == tListingEditor::tChange::Assembled && OnMemoryChanged) OnMemoryChanged();
    if (change != tListingEditor::tChange::None) Changed();
}

// The editor reset: the listing at the edited address, the editor showing the
// row's text as memory now holds it.
void tListingGrid::ResetEditor(std::optional<uint16_t> address) {
    // The listing moves first, then the other views refresh, then the row is prepared so BeginEdit
    // reads the text that memory now holds.
    if (address) Debugger.Listing.GotoAddress(*address);
    if (OnMemoryChanged) OnMemoryChanged();
    Debugger.Listing.PrepareRow(Debugger.Listing.SelectedRow);
    BeginEdit();
    Changed();
}

bool tListingGrid::EditorKey(QKeyEvent* event) {
    switch (event->key()) {
    // Escape restores what Cancel returns and refills the row.
    case Qt::Key_Escape: ResetEditor(Debugger.Editor.Cancel()); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The current row's edit is finished before the selection moves, so a pending change
        // applies to the row it was typed on.
        if (const auto back = Debugger.Editor.Leave()) ResetEditor(back);
        // Enter accepts the row and goes on to the next one, as Down does.
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const int step = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown
                             ? Debugger.Listing.VisibleRows
                             : 1;
        MoveSelection(Debugger.Listing.SelectedRow + (up ? -step : step));
        return true;
    }
    default: return false;
    }
}

bool tListingGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CellEditor) {
        // Returning true keeps the handled key from reaching the line edit.
        if (event->type() == QEvent::KeyPress && EditorKey(static_cast<QKeyEvent*>(event))) return true;
        // The editor's focus changes count as the listing's own.
        if (event->type() == QEvent::FocusIn) ListingFocus(true);
        if (event->type() == QEvent::FocusOut) ListingFocus(false);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvane
