/*
 * Draws into a window owned by another client over a private XCB connection. Attach checks that
 * the window can take 32-bit, LSB-first pixels, and asks for its exposure and structure events.
 * Put then copies QImage rectangles into the window, while ReadEvents tracks its size, mapping,
 * exposure and destruction. Connect must come before Attach, and the other calls expect both.
 * IsGone latches on the window's destruction, a BadWindow or BadDrawable naming it, or a broken
 * connection; after that, reading, waiting, drawing and flushing do nothing.
 */
#include "saver/qt/x11_window.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kelvane {

namespace {

// XCB hands replies and events out as malloc'd memory, so tReply releases them with free.
template <typename T>
struct tFree {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using tReply = std::unique_ptr<T, tFree<T>>;

// X protocol error codes, compared with the error_code of failed replies and queued errors.
constexpr uint8_t BadWindow = 3;
constexpr uint8_t BadDrawable = 9;

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// The bits per pixel the server uses for images of a depth.
int BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
    const xcb_format_t* formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == depth) return formats[i].bits_per_pixel;
    // Answers 0 when the server lists no format for the depth, and Attach then refuses the window.
    return 0;
}

} // namespace

tX11Window::~tX11Window() {
    if (!Connection) return;
    // Once the window is gone, its graphics context is not freed explicitly. Disconnecting
    // releases whatever the client still holds on the server.
    if (Context && !IsGone) xcb_free_gc(Connection, Context);
    xcb_disconnect(Connection);
}

bool tX11Window::Connect(std::string& error) {
    int screenNumber = 0;
    // screenNumber receives the screen chosen by DISPLAY. The loop below walks to it and stops
    // early if the iterator runs out.
    Connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(Connection)) {
        const char* display = std::getenv("DISPLAY");
        error = std::string{"cannot open the X display "} + (display ? display : "(DISPLAY is not set)");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    Root = screens.data->root;
    return true;
}

bool tX11Window::Attach(uint32_t window, std::string& error) {
    Window = window;
    xcb_generic_error_t* failure = nullptr;
    // The geometry reply gives depth and size, and the attributes reply gives the window class. If
    // either fails, the window does not exist, and the error is freed here.
    tReply<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), &failure)};
    if (!geometry) {
        std::free(failure);
        error = "there is no window " + Hex(window) + " on this display";
        return false;
    }
    Depth = geometry->depth;
    WindowWidth = geometry->width;
    WindowHeight = geometry->height;
    tReply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, window), &failure)};
    if (!attributes) {
        std::free(failure);
        error = "there is no window " + Hex(window) + " on this display";
        return false;
    }
    if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) {
        error = "the window " + Hex(window) + " cannot be drawn into (it is input-only)";
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(Connection);
    // Put copies 32-bit QImage rows unchanged. The server must therefore use 32 bits per pixel in
    // LSB-first order, at depth 24 or 32.
    if (BitsPerPixel(setup, Depth) != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        (Depth != 24 && Depth != 32)) {
        error = "the window " + Hex(window) + " has a colour depth of " + std::to_string(Depth) +
                " bits, which Kelvane cannot draw (it needs 24 or 32)";
        return false;
    }
    // Event masks are per client: ours does not disturb the window's owner.
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Exposure events tell when everything must be resent. Structure events bring map, unmap,
    // configure and destroy.
    xcb_change_window_attributes(Connection, window, XCB_CW_EVENT_MASK, &events);
    Context = xcb_generate_id(Connection);
    const uint32_t noExposures = 0;
    xcb_create_gc(Connection, Context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // Sends the requests now, so the event mask is in force before the first ReadEvents or Wait.
    Flush();
    return true;
}

bool tX11Window::Viewable() {
    if (IsGone) return false;
    xcb_generic_error_t* failure = nullptr;
    tReply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        Connection, xcb_get_window_attributes(Connection, Window), &failure)};
    // A failed reply is either an error that NoteError may match to the window, or a dropped
    // connection. Both mark the window gone; any other error just answers false.
    if (!attributes) {
        if (failure) NoteError(failure->error_code, failure->resource_id);
        std::free(failure);
        if (xcb_connection_has_error(Connection)) IsGone = true;
        return false;
    }
    // A window that is mapped but has an unmapped ancestor reports XCB_MAP_STATE_UNVIEWABLE, so it
    // is not counted as shown.
    return attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

void tX11Window::NoteError(uint8_t code, uint32_t resource) {
    // Errors about other resources are ignored, so one failed request does not end the window.
    if ((code == BadWindow || code == BadDrawable) && resource == Window) IsGone = true;
}

tX11Window::tChanges tX11Window::ReadEvents() {
    tChanges changes;
    if (IsGone) return changes;
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
        tReply<xcb_generic_event_t> owned{event};
        // The top bit marks events sent by another client, so they are treated like the server's.
        // Type 0 is an error.
        switch (event->response_type & 0x7F) {
        case 0: {
            const auto* failure = reinterpret_cast<xcb_generic_error_t*>(event);
            NoteError(failure->error_code, failure->resource_id);
            break;
        }
        case XCB_EXPOSE: changes.Exposed = true; break;
        case XCB_MAP_NOTIFY: changes.Mapped = true; break;
        case XCB_UNMAP_NOTIFY:
            // Unmap counts only for the attached window itself, and so does destroy below.
            if (reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == Window) changes.Unmapped = true;
            break;
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == Window) IsGone = true;
            break;
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            // Resized is set only when the size really changes, so a plain move does not resize
            // the console.
            if (configure->window == Window &&
                (configure->width != WindowWidth || configure->height != WindowHeight)) {
                WindowWidth = configure->width;
                WindowHeight = configure->height;
                changes.Resized = true;
            }
            break;
        }
        default: break;
        }
    }
    if (xcb_connection_has_error(Connection)) IsGone = true;
    return changes;
}

void tX11Window::Wait(double timeoutSeconds, int extraFd) {
    if (IsGone) return;
    // Flushes first, so requests queued since the last flush reach the server before the thread
    // blocks.
    Flush();
    pollfd fds[2] = {{xcb_get_file_descriptor(Connection), POLLIN, 0}, {extraFd, POLLIN, 0}};
    const double seconds = std::max(timeoutSeconds, 0.0);
    // For example, 0.25 becomes {0, 250000000}, and a negative timeout becomes zero, an immediate
    // return.
    timespec timeout{static_cast<time_t>(seconds), static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
    // The extra descriptor, such as the signal pipe, also wakes the wait, and a negative one is
    // left out. The callers read the events themselves afterwards.
    ppoll(fds, extraFd >= 0 ? 2 : 1, &timeout, nullptr);
}

void tX11Window::Put(const QImage& image, QRect rect) {
    if (IsGone) return;
    // Clipped to both the image and the window's last known size, so a shrunk window is never
    // drawn past its edge.
    rect &= image.rect() & QRect(0, 0, WindowWidth, WindowHeight);
    if (rect.isEmpty()) return;
    // A request may carry only so many bytes: send the rectangle in strips of rows.
    const auto maxBytes = static_cast<int64_t>(xcb_get_maximum_request_length(Connection)) * 4 - 64;
    const int width = rect.width();
    // For example, 65535 units less 64 bytes leaves 262,076 bytes. For a rectangle 640 pixels wide
    // that is 102 rows per strip. A row wider than the limit still goes as one row per strip.
    const int rowsPerStrip = static_cast<int>(std::clamp<int64_t>(maxBytes / (width * 4), 1, rect.height()));
    // Strip is reused between calls. It packs the rectangle's part of each image row end to end,
    // as put_image expects.
    Strip.resize(static_cast<size_t>(width) * static_cast<size_t>(rowsPerStrip));
    for (int top = rect.top(); top <= rect.bottom(); top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, rect.bottom() + 1 - top);
        for (int row = 0; row < rows; ++row)
            std::memcpy(Strip.data() + static_cast<size_t>(row) * width,
                        reinterpret_cast<const uint32_t*>(image.constScanLine(top + row)) + rect.left(),
                        static_cast<size_t>(width) * 4);
        xcb_put_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, Context, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(rect.left()), static_cast<int16_t>(top), 0,
                      Depth, static_cast<uint32_t>(width * rows * 4), reinterpret_cast<const uint8_t*>(Strip.data()));
    }
}

void tX11Window::Flush() {
    if (Connection && !IsGone) xcb_flush(Connection);
    // Checked after every flush, so a write failure also marks the window gone.
    if (Connection && xcb_connection_has_error(Connection)) IsGone = true;
}

} // namespace kelvane
