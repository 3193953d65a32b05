#pragma once
// A window of another program on the X display (a screen-saver settings dialog's
// preview, a daemon's saver window, the root window), drawn into over our own
// connection. The window may vanish at any moment: every failure of it, of the
// connection or of a request shows up as Gone(), never as a crash.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace kelvane {

class tX11Window {
public:
    tX11Window() = default;
    tX11Window(const tX11Window&) = delete;
    tX11Window& operator=(const tX11Window&) = delete;
    ~tX11Window();

    // Connects to the display named by DISPLAY. False with a reason when it cannot.
    bool Connect(std::string& error);
    uint32_t RootWindow() const { return Root; }

    // Takes on a window: checks that it exists and can be drawn into, reads its
    // size and watches it for exposure, size changes, unmapping and destruction.
    bool Attach(uint32_t window, std::string& error);
    uint32_t Id() const { return Window; }
    int Width() const { return WindowWidth; }
    int Height() const { return WindowHeight; }

    // Asks the server whether the window and all its ancestors are mapped.
    bool Viewable();

    // The window was destroyed, or the display cannot be reached any more.
    bool Gone() const { return IsGone; }

    struct tChanges {
        bool Exposed = false;  // parts were uncovered: draw everything again
        bool Resized = false;  // Width() and Height() changed
        bool Mapped = false;
        bool Unmapped = false;
    };
    // Reads every event that has arrived, without waiting.
    tChanges ReadEvents();

    // Blocks until an event may have arrived, the descriptor extraFd (if >= 0)
    // becomes readable, or the timeout passes.
    void Wait(double timeoutSeconds, int extraFd);

    // Copies rect of image (RGB32, in window coordinates) into the window.
    void Put(const QImage& image, QRect rect);
    void Flush();

private:
    void NoteError(uint8_t code, uint32_t resource);

    xcb_connection_t* Connection = nullptr;
    uint32_t Root = 0;
    uint32_t Window = 0;
    uint32_t Context = 0; // graphics context for the window
    uint8_t Depth = 0;
    int WindowWidth = 0, WindowHeight = 0;
    bool IsGone = false;
    std::vector<uint32_t> Strip;
};

} // namespace kelvane
