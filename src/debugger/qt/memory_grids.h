#pragma once
// The debugger's memory views: the hex grid and the ASCII grid side by side,
// with the "ASCII" caption over the second one's header and one scroll bar for
// both. They draw what tMemoryTools holds and forward mouse and keys to it.
#include <QStaticText>
#include <QWidget>
#include <array>
#include <functional>

#include "debugger/memory_tools.h"

class QLabel;
class QScrollBar;

namespace kelvane {

class tMemoryGridWidget : public QWidget {
    Q_OBJECT
public:
    tMemoryGridWidget(tMemoryTools& tools, tGridKind kind, QWidget* parent);

    static constexpr int RowHeight = 16;
    static constexpr int AddressWidth = 48; // the hex grid's address column
    static constexpr int HexWidth = 16;
    static constexpr int AsciiWidth = 10;

    // The cell under a point of the widget (row 0: the header).
    tGridCell CellAt(QPoint point) const;
    QRect CellRect(tGridCell cell) const;

    std::function<void()> OnChanged;                       // selection or scrolling moved: repaint both
    std::function<void()> OnDragEnded;                     // a drag made a range: update the counter
    std::function<void(QPoint global, uint16_t address)> OnPopup; // right button on a data cell
    std::function<void()> OnEditKeyReleased;              // a key went up in edit mode

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void PaintHex(QPainter& painter, int row, int y);
    void PaintAscii(QPainter& painter, int row, int y, const QColor& background);
    void Changed();

    tMemoryTools& Tools;
    const tGridKind Kind;
    bool Dragging = false;
    QFont CellFont;
    std::array<QStaticText, 256> ByteTexts;  // "00".."FF", and the characters 20h..7Fh
    std::array<QStaticText, 16> DigitTexts;  // "0".."F"
};

class tMemoryView : public QWidget {
    Q_OBJECT
public:
    tMemoryView(tMemoryTools& tools, QWidget* parent);

    // Memory or the selection changed elsewhere: repaint both grids, move the scroll bar.
    void Changed();

    tMemoryGridWidget* grdHEX = nullptr;
    tMemoryGridWidget* grdASCII = nullptr;
    QLabel* AsciiCaption = nullptr;
    QScrollBar* scrASCII = nullptr;

    std::function<void()> OnDragEnded;
    std::function<void(QPoint global, uint16_t address)> OnPopup;
    std::function<void()> OnEditKeyReleased;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SyncScrollBar();

    tMemoryTools& Tools;
};

} // namespace kelvane
