#pragma once
// The small custom controls of the console window. Each only reports mouse and
// paint events through callbacks; the console decides what they mean.
#include <QImage>
#include <QWidget>
#include <functional>

namespace kelvane {

// A circle shape: black fill, grey outline (the power button's socket and cap).
class tCircleShape : public QWidget {
    Q_OBJECT
public:
    explicit tCircleShape(QWidget* parent);
    std::function<void()> OnMouseDown;
    std::function<void()> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The throttle handle. A press starts dragging; moves and the release are reported
// with the mouse position on the screen.
class tThrottleHandle : public QWidget {
    Q_OBJECT
public:
    explicit tThrottleHandle(QWidget* parent);
    std::function<void(QPoint globalPosition)> OnDragOver;
    std::function<void()> OnEndDrag;
    bool Dragging() const { return IsDragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool IsDragging = false;
};

// The status bar: owner-drawn panels; the console paints them and hit-tests clicks.
class tStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit tStatusBar(QWidget* parent);
    std::function<void(QPainter& painter)> OnDrawPanels;
    std::function<void(int x)> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The client area: shows the off-screen image the machine's screen is drawn into.
class tScreenArea : public QWidget {
    Q_OBJECT
public:
    tScreenArea(QWidget* parent, const QImage& image);
    std::function<void()> OnResize;
    std::function<void()> OnFocusOut; // the keyboard went elsewhere (window, menu, dialog)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override; // Tab is a key of the machine

private:
    const QImage& Image;
};

} // namespace kelvane
