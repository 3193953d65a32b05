#pragma once
// The listing grid: three columns (address, bytes, instruction) under a header
// row, drawn from the debugger's listing cache. In edit mode a line editor lies
// over the selected row's instruction cell.
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "debugger/debugger.h"

class QMenu;

namespace kelvane {

class tListingGrid : public QWidget {
    Q_OBJECT
public:
    tListingGrid(tDebugger& debugger, QWidget* parent);

    static constexpr int RowHeight = 16;
    static constexpr int ColumnWidths[3] = {64, 84, 124};

    // Places the editor on the selected row (edit mode) and repaints.
    void Changed();
    // Edit mode switched: the editor appears or goes.
    void EditModeChanged();
    // Row at a y position of the widget; 0 for the header.
    int RowAt(int y) const;
    QLineEdit* Editor() const { return CellEditor; }
    // The editor reset: the listing at address (if any), the editor showing the
    // row's text as memory now holds it.
    void ResetEditor(std::optional<uint16_t> address);
    QMenu* Popup = nullptr;
    std::function<void()> OnMemoryChanged; // bytes were written by an edit
    std::function<void()> OnPressing;      // a mouse button went down, before the row is taken

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawCell(QPainter& painter, int column, int row, const QRect& rect);
    void MoveSelection(int row);
    void SelectClickedRow(int y);
    void PlaceEditor();
    void BeginEdit();
    void EditorTextEdited(const QString& text);
    bool EditorKey(QKeyEvent* event);
    void ListingFocus(bool gained);

    tDebugger& Debugger;
    QLineEdit* CellEditor = nullptr;
    bool HasFocus = false;
    bool Filling = false; // the editor's text is being set by the grid, not typed
};

} // namespace kelvane
