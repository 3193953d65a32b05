/*
 * Defines the custom widgets' behaviour: each paints itself and passes mouse, resize and focus
 * events to std::function callbacks set by its owner, and an event with no callback set does
 * nothing. The throttle handle keeps its own drag flag: a left press sets it, moves report the
 * global mouse position only while it is set, and a left release clears it before the end-of-drag
 * callback. The screen area paints from an image it holds by reference, so that image must outlive
 * it.
 */
#include "console/qt/console_widgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelvane {

tCircleShape::tCircleShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void tCircleShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(Qt::black);
    // A half-pixel inset keeps the antialiased outline inside the widget instead of letting its
    // edges be clipped.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void tCircleShape::mousePressEvent(QMouseEvent*) {
    if (OnMouseDown) OnMouseDown();
}

void tCircleShape::mouseReleaseEvent(QMouseEvent*) {
    if (OnMouseUp) OnMouseUp();
}

tThrottleHandle::tThrottleHandle(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeHorCursor);
}

void tThrottleHandle::paintEvent(QPaintEvent*) {
    // A slider knob: raised grey body with a groove down the middle.
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    painter.setPen(Qt::white);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.setPen(QColor(0x80, 0x80, 0x80));
    const int mid = r.center().x();
    // The groove stops 4 pixels short of the top and bottom edges.
    painter.drawLine(mid, r.top() + 4, mid, r.bottom() - 4);
}

void tThrottleHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    IsDragging = true;
    // The press position is reported at once, before any move.
    if (OnDragOver) OnDragOver(event->globalPosition().toPoint());
}

void tThrottleHandle::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a left press first are ignored, even with another button held.
    if (IsDragging && OnDragOver) OnDragOver(event->globalPosition().toPoint());
}

void tThrottleHandle::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one with no drag in progress, leaves the state untouched.
    if (!IsDragging || event->button() != Qt::LeftButton) return;
    IsDragging = false;
    if (OnEndDrag) OnEndDrag();
}

tStatusBar::tStatusBar(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void tStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled first, so the owner draws only its panels on top.
    painter.fillRect(rect(), palette().window());
    if (OnDrawPanels) OnDrawPanels(painter);
}

void tStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // The x position is rounded to whole pixels for the owner's hit-test.
    if (OnDoubleClick) OnDoubleClick(qRound(event->position().x()));
}

tScreenArea::tScreenArea(QWidget* parent, const QImage& image) : QWidget(parent), Image(image) {
    // Qt skips clearing the background because paintEvent itself covers every exposed pixel, with
    // image or black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void tScreenArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area, Image, area);
    // Whatever the image does not cover (while a resize is under way) stays black.
    const QRegion outside = QRegion(area) - QRegion(Image.rect());
    for (const QRect& r : outside) painter.fillRect(r, Qt::black);
}

void tScreenArea::resizeEvent(QResizeEvent*) {
    if (OnResize) OnResize();
}

// Returning false stops Qt from moving the focus, so Tab and Backtab reach the key handlers.
bool tScreenArea::focusNextPrevChild(bool) { return false; }

void tScreenArea::focusOutEvent(QFocusEvent* event) {
    // The base handler runs before the callback.
    QWidget::focusOutEvent(event);
    if (OnFocusOut) OnFocusOut();
}

} // namespace kelvane
