/*
 * Draws the debugger's hex and ASCII memory grids and the view that places them side by side. Each
 * tMemoryGridWidget paints rows from the shared tMemoryTools grid state (top row, selection,
 * highlight, edit mode, nibble), reading bytes from the machine's memory. It hands mouse, wheel
 * and key input to Tools.Grid and then calls OnChanged. tMemoryView owns both grids over one
 * tMemoryTools, forwards their callbacks and keeps the single scroll bar in step with TopRow. Rows
 * are counted from 1: row 0 is the header, and data row r shows addresses (r-1)*16 to (r-1)*16+15.
 */
#include "debugger/qt/memory_grids.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "common/strings.h"
#include "debugger/listing_style.h"

namespace kelvane {
namespace {

// Fill colour for highlighted cells and for the digit cursor.
const QColor Navy(0x00, 0x00, 0x80);
// Each 120-unit wheel notch scrolls this many rows.
constexpr int WheelRows = 3;
constexpr char Backspace = 0x08;

// Block graphics: a 6 x 12 box of 3 x 4 blocks centred in the cell.
constexpr int BlockBoxWidth = 6, BlockBoxHeight = 12, BlockWidth = 3, BlockHeight = 4;

// Maps navigation keys to grid moves; for any other key, known is false and the returned Left
// carries no meaning.
tGridMove MoveOf(int key, bool& known) {
    known = true;
    switch (key) {
    case Qt::Key_Left: return tGridMove::Left;
    case Qt::Key_Right: return tGridMove::Right;
    case Qt::Key_Up: return tGridMove::Up;
    case Qt::Key_Down: return tGridMove::Down;
    case Qt::Key_PageUp: return tGridMove::PageUp;
    case Qt::Key_PageDown: return tGridMove::PageDown;
    case Qt::Key_Home: return tGridMove::Home;
    case Qt::Key_End: return tGridMove::End;
    default: known = false; return tGridMove::Left;
    }
}

} // namespace

// Lays out every cell text once, so painting only draws prepared QStaticText objects.
tMemoryGridWidget::tMemoryGridWidget(tMemoryTools& tools, tGridKind kind, QWidget* parent)
    : QWidget(parent), Tools(tools), Kind(kind) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    CellFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    CellFont.setPixelSize(11);
    // ByteTexts is indexed by byte value: in the hex grid it holds two hex digits, in the ASCII
    // grid one character, with '.' for values outside 20h..7Fh.
    for (int value = 0; value < 256; ++value) {
        const bool hex = kind == tGridKind::Hex;
        const QString text = hex ? QString::fromStdString(HexByte(static_cast<uint8_t>(value)))
                                 : QString(QChar(value >= 0x20 && value < 0x80 ? value : '.'));
        ByteTexts[static_cast<size_t>(value)].setText(text);
        ByteTexts[static_cast<size_t>(value)].prepare(QTransform(), CellFont);
    }
    for (int digit = 0; digit < 16; ++digit) {
        DigitTexts[static_cast<size_t>(digit)].setText(QString::number(digit, 16).toUpper());
        DigitTexts[static_cast<size_t>(digit)].prepare(QTransform(), CellFont);
    }
}

tGridCell tMemoryGridWidget::CellAt(QPoint point) const {
    // Any point in the header band gives row 0; otherwise, for example, y=40 with TopRow 5 gives 5
    // + (40-16)/16 = 6.
    const int row = point.y() < RowHeight ? 0 : Tools.Grid.TopRow() + (point.y() - RowHeight) / RowHeight;
    if (Kind == tGridKind::Hex)
        return {point.x() < AddressWidth ? 0 : 1 + (point.x() - AddressWidth) / HexWidth, row};
    // The ASCII grid has no address column, and a negative x is clamped to column 0.
    return {std::max(0, point.x()) / AsciiWidth, row};
}

QRect tMemoryGridWidget::CellRect(tGridCell cell) const {
    // Inverse of CellAt: the row equal to TopRow starts at y=16, just under the header.
    const int y = cell.Row == 0 ? 0 : RowHeight * (cell.Row - Tools.Grid.TopRow() + 1);
    if (Kind == tGridKind::Hex) {
        if (cell.Col == 0) return {0, y, AddressWidth, RowHeight};
        return {AddressWidth + HexWidth * (cell.Col - 1), y, HexWidth, RowHeight};
    }
    return {AsciiWidth * cell.Col, y, AsciiWidth, RowHeight};
}

void tMemoryGridWidget::resizeEvent(QResizeEvent*) {
    // Only the hex grid sets the visible row count; tMemoryView gives both grids the same height.
    if (Kind == tGridKind::Hex) Tools.Grid.SetVisibleRows(std::max(1, (height() - RowHeight) / RowHeight));
}

void tMemoryGridWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // In edit mode, EditBackground is used with its alpha byte forced to fully opaque.
    const QColor background =
        Tools.Grid.EditMode ? QColor::fromRgb(0xFF000000u | EditBackground) : palette().color(QPalette::Base);
    painter.fillRect(rect(), background);
    const QColor lines = palette().color(QPalette::Mid);

    // Header row: the hex grid names its columns; the ASCII one lies under its caption.
    painter.fillRect(0, 0, width(), RowHeight, palette().color(QPalette::Button));
    if (Kind == tGridKind::Hex) {
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString title = QStringLiteral("Adresse");
        // The caption is centred by measuring it in the widget's own font, which is still active
        // until CellFont is set below.
        painter.drawText(QRect((AddressWidth - painter.fontMetrics().horizontalAdvance(title)) / 2, 0,
                               AddressWidth, RowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.setFont(CellFont);
        for (int c = 1; c <= 16; ++c)
            painter.drawStaticText(CellRect({c, 0}).left() + 4, 2, DigitTexts[static_cast<size_t>(c - 1)]);
    }

    painter.setFont(CellFont);
    const int top = Tools.Grid.TopRow();
    // Stops at the widget's bottom edge or after row MemoryGridRows; a partly visible last row is
    // still painted.
    for (int i = 0, y = RowHeight; y < height() && top + i <= MemoryGridRows; ++i, y += RowHeight) {
        if (Kind == tGridKind::Hex) PaintHex(painter, top + i, y);
        else PaintAscii(painter, top + i, y, background);
    }

    // Lines between the cells: all of them in the hex grid, rows only in the ASCII grid.
    painter.setPen(lines);
    // Grid lines fall on each row's bottom pixel (15, 31, ...) and are drawn after the cells, so
    // they stay on top.
    for (int y = RowHeight - 1; y < height(); y += RowHeight) painter.drawLine(0, y, width(), y);
    if (Kind == tGridKind::Hex) {
        for (int c = 0; c <= 16; ++c) {
            const int x = CellRect({c, 0}).right();
            painter.drawLine(x, 0, x, height());
        }
    }
}

void tMemoryGridWidget::PaintHex(QPainter& painter, int row, int y) {
    const tMemoryGrid& grid = Tools.Grid;
    const tMemory& memory = Tools.Debugger.Machine.Memory;
    // First address of the row, e.g. row 3 starts at 20h.
    const int first = (row - 1) * 16;
    painter.fillRect(0, y, AddressWidth, RowHeight, palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(QRect(0, y, AddressWidth - 1, RowHeight), Qt::AlignCenter,
                     QString::fromStdString(HexWord(static_cast<uint16_t>(first))));
    for (int c = 0; c < 16; ++c) {
        const auto address = static_cast<uint16_t>(first + c);
        const int x = AddressWidth + HexWidth * c;
        const uint8_t value = memory.ReadByte(address);
        // The byte being edited is drawn in two halves; Nibble 0 means the high digit is the one
        // the next key replaces. The continue means this cursor takes the place of any highlight.
        if (grid.EditMode && address == grid.Selected()) {
            // The digit cursor: the digit the next key replaces is white on navy.
            const bool high = grid.Nibble == 0;
            painter.fillRect(x, y, 8, RowHeight - 1, high ? Navy : QColor(Qt::white));
            painter.fillRect(x + 7, y, HexWidth - 8, RowHeight - 1, high ? QColor(Qt::white) : Navy);
            painter.setPen(high ? Qt::white : Qt::black);
            painter.drawStaticText(x + 1, y + 1, DigitTexts[value >> 4]);
            painter.setPen(high ? Qt::black : Qt::white);
            painter.drawStaticText(x + 8, y + 1, DigitTexts[value & 0x0F]);
            continue;
        }
        const bool marked = grid.Highlighted(address);
        if (marked) painter.fillRect(x, y, HexWidth, RowHeight, Navy);
        painter.setPen(marked ? Qt::white : Qt::black);
        painter.drawStaticText(x + 1, y + 1, ByteTexts[value]);
    }
}

void tMemoryGridWidget::PaintAscii(QPainter& painter, int row, int y, const QColor& background) {
    const tMemoryGrid& grid = Tools.Grid;
    const tMemory& memory = Tools.Debugger.Machine.Memory;
    const int first = (row - 1) * 16;
    for (int c = 0; c < 16; ++c) {
        const auto address = static_cast<uint16_t>(first + c);
        const int x = AsciiWidth * c;
        const bool marked = grid.Highlighted(address);
        const QColor bg = marked ? Navy : background;
        const QColor fg = marked ? QColor(Qt::white) : QColor(Qt::black);
        const uint8_t value = memory.ReadByte(address);
        // AsciiCellShape decides per byte whether the cell stays blank, shows block graphics or
        // shows a character.
        const tAsciiCellShape shape = AsciiCellShape(value);
        if (marked) painter.fillRect(x, y, AsciiWidth, RowHeight - 1, bg);
        switch (shape.Kind) {
        case tAsciiCellShape::tKind::Blank: break;
        case tAsciiCellShape::tKind::Blocks: {
            // Centres the 6 x 12 box: (10-6)/2 = 2 pixels in and (16-12)/2 = 2 pixels down.
            const int x0 = x + (AsciiWidth - BlockBoxWidth) / 2;
            const int y0 = y + (RowHeight - BlockBoxHeight) / 2;
            // Six bits form two columns and three rows: bit k sits at column k%2, row k/2, so bit
            // 3 is the right block of the middle row.
            for (int k = 0; k < 6; ++k)
                if (shape.Blocks & (1 << k))
                    painter.fillRect(x0 + BlockWidth * (k % 2), y0 + BlockHeight * (k / 2), BlockWidth, BlockHeight,
                                     fg);
            break;
        }
        case tAsciiCellShape::tKind::Character:
            painter.setPen(fg);
            painter.drawStaticText(x + 1, y + 1, ByteTexts[static_cast<unsigned char>(shape.Character)]);
            break;
        }
    }
}

void tMemoryGridWidget::Changed() {
    if (OnChanged) OnChanged();
}

void tMemoryGridWidget::mousePressEvent(QMouseEvent* event) {
    const tGridCell cell = CellAt(event->position().toPoint());
    // Clicks on the header or the address column are ignored and do not take the focus.
    if (!IsDataCell(Kind, cell)) return;
    setFocus(Qt::MouseFocusReason);
    const bool right = event->button() == Qt::RightButton;
    Tools.Grid.MouseDown(Kind, cell, right);
    // A drag starts only with the left button and only outside edit mode.
    Dragging = !right && event->button() == Qt::LeftButton && !Tools.Grid.EditMode;
    Changed();
    // The popup opens after the repaint request, with the address of the clicked cell.
    if (right && OnPopup) OnPopup(event->globalPosition().toPoint(), static_cast<uint16_t>(CellAddress(Kind, cell)));
}

void tMemoryGridWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging || !(event->buttons() & Qt::LeftButton)) return;
    QPoint point = event->position().toPoint();
    // Past the right edge the drag stays in the last column.
    point.setX(std::min(point.x(), width() - 10));
    // Requests a repaint only when MouseMove reports that the selection changed.
    if (Tools.Grid.MouseMove(Kind, CellAt(point))) Changed();
}

void tMemoryGridWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Dragging) return;
    Dragging = false;
    // MouseUp returns true when the drag made a range; the repaint comes before OnDragEnded.
    if (Tools.Grid.MouseUp()) {
        Changed();
        if (OnDragEnded) OnDragEnded();
    }
}

void tMemoryGridWidget::wheelEvent(QWheelEvent* event) {
    // Integer division: a delta under 120 (fine touchpad scrolling) gives 0 steps. Wheel up gives
    // positive steps, which lower TopRow.
    const int steps = event->angleDelta().y() / 120;
    Tools.Grid.SetTopRow(Tools.Grid.TopRow() - steps * WheelRows);
    Changed();
}

void tMemoryGridWidget::keyPressEvent(QKeyEvent* event) {
    bool known = false;
    const tGridMove move = MoveOf(event->key(), known);
    // Navigation keys are checked first, so they never reach the typing path.
    if (known) {
        Tools.Grid.KeyDown(Kind, move);
        Changed();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Tools.Grid.EnterKey(Kind);
        Changed();
        return;
    }
    char key = 0;
    // Backspace reaches TypeHex/TypeAscii as the character 08h.
    if (event->key() == Qt::Key_Backspace) {
        key = Backspace;
    } else {
        const QString text = event->text();
        // Anything that is not one printable ASCII character goes to the base class unhandled.
        if (text.size() != 1 || text[0].unicode() >= 0x80 || text[0].unicode() < 0x20) {
            QWidget::keyPressEvent(event);
            return;
        }
        key = static_cast<char>(text[0].unicode());
    }
    // Repaints only if the grid accepted the character.
    const bool typed = Kind == tGridKind::Hex ? Tools.Grid.TypeHex(key) : Tools.Grid.TypeAscii(key);
    if (typed) Changed();
}

void tMemoryGridWidget::keyReleaseEvent(QKeyEvent* event) {
    // OnEditKeyReleased fires once per real release in edit mode; auto-repeat and the Tab keys are
    // not reported.
    if (event->isAutoRepeat() || !Tools.Grid.EditMode || event->key() == Qt::Key_Tab ||
        event->key() == Qt::Key_Backtab) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (OnEditKeyReleased) OnEditKeyReleased();
}

void tMemoryGridWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Records which grid last had the focus in the shared tools.
    Tools.LastView = Kind == tGridKind::Hex ? tFocusView::HexGrid : tFocusView::AsciiGrid;
}

tMemoryView::tMemoryView(tMemoryTools& tools, QWidget* parent) : QWidget(parent), Tools(tools) {
    grdHEX = new tMemoryGridWidget(tools, tGridKind::Hex, this);
    grdHEX->setObjectName(QStringLiteral("grdHEX"));
    grdHEX->setGeometry(0, 0, 324, 360);
    grdASCII = new tMemoryGridWidget(tools, tGridKind::Ascii, this);
    grdASCII->setObjectName(QStringLiteral("grdASCII"));
    grdASCII->setGeometry(324, 0, 196, 360);
    // Visible rows for the starting height: (360-16)/16 = 21.
    tools.Grid.SetVisibleRows((360 - tMemoryGridWidget::RowHeight) / tMemoryGridWidget::RowHeight);
    AsciiCaption = new QLabel(QStringLiteral("ASCII"), this);
    // The caption is laid over the ASCII grid's header row, which that grid leaves without text.
    AsciiCaption->setGeometry(326, 2, 176, 16);
    AsciiCaption->setAlignment(Qt::AlignCenter);
    AsciiCaption->setFrameStyle(QFrame::Panel | QFrame::Raised);
    AsciiCaption->setAutoFillBackground(true);
    scrASCII = new QScrollBar(Qt::Vertical, this);
    scrASCII->setObjectName(QStringLiteral("scrASCII"));
    scrASCII->setGeometry(503, 2, 16, 357);
    SyncScrollBar();
    connect(scrASCII, &QScrollBar::valueChanged, this, [this](int value) {
        // A value equal to TopRow needs no repaint.
        if (value == Tools.Grid.TopRow()) return;
        Tools.Grid.SetTopRow(value);
        grdHEX->update();
        grdASCII->update();
    });
    // Both grids share one set of handlers, so a change in either repaints both and moves the
    // scroll bar.
    for (tMemoryGridWidget* grid : {grdHEX, grdASCII}) {
        grid->OnChanged = [this] { Changed(); };
        grid->OnDragEnded = [this] {
            if (OnDragEnded) OnDragEnded();
        };
        grid->OnPopup = [this](QPoint global, uint16_t address) {
            if (OnPopup) OnPopup(global, address);
        };
        grid->OnEditKeyReleased = [this] {
            if (OnEditKeyReleased) OnEditKeyReleased();
        };
    }
}

// Taller, both grids show more rows; the widths stay.
void tMemoryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the heights follow the view; the hex grid's own resizeEvent then updates the visible
    // row count.
    grdHEX->resize(grdHEX->width(), height());
    grdASCII->resize(grdASCII->width(), height());
    scrASCII->resize(scrASCII->width(), height() - 3);
    // A new height changes the page step and possibly the largest top row.
    SyncScrollBar();
}

void tMemoryView::SyncScrollBar() {
    // The last top row leaves row FFF0h at the bottom of the grids.
    const QSignalBlocker blocker(scrASCII);
    // The range starts at 1 because row 0 is the header.
    scrASCII->setRange(1, Tools.Grid.MaxTopRow());
    scrASCII->setPageStep(Tools.Grid.VisibleRows());
    scrASCII->setValue(Tools.Grid.TopRow());
}

void tMemoryView::Changed() {
    SyncScrollBar();
    grdHEX->update();
    grdASCII->update();
}

} // namespace kelvane
