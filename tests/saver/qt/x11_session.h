#pragma once
// A private X server (Xvfb) for the saver's end-to-end tests and measurements: the
// real program started on it, windows made and destroyed as a settings dialog or
// a screen-saver daemon would, pixels read back from the server.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;


const fs::path Program = fs::path(KELVANE_BINARY_DIR) / "src" / "app" / "kelvane";

std::optional<fs::path> FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (fs::exists(fs::path(dir) / "Xvfb")) return fs::path(dir) / "Xvfb";
    return std::nullopt;
}

// A child process with its own environment; killed if the test leaves it running.
class tProcess {
public:
    tProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment,
             int keepFd = -1) {
        Pid = fork();
        if (Pid != 0) return;
        for (const auto& setting : environment) putenv(strdup(setting.c_str()));
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        if (keepFd < 0) dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const auto& part : command) argv.push_back(strdup(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~tProcess() {
        if (Pid > 0 && !Status) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    void Signal(int number) const { kill(Pid, number); }
    pid_t Id() const { return Pid; }
    // The exit status once it has ended within the time, -signal if a signal ended it.
    std::optional<int> WaitExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!Status) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid)
                Status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            else if (std::chrono::steady_clock::now() > end)
                break;
            else
                std::this_thread::sleep_for(20ms);
        }
        return Status;
    }
    bool Running() { return !WaitExit(0ms); }

private:
    pid_t Pid = -1;
    std::optional<int> Status;
};

// Waits until a condition holds; false when the time runs out first.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds interval = 50ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// A private X server with a connection to it, and the program started on it.
class tX11Session {
public:
    // Starts Xvfb on a display it picks itself; false when Xvfb is not installed.
    bool Start(int width = 1024, int height = 768) {
        const auto xvfb = FindXvfb();
        if (!xvfb) return false;
        // Xvfb picks a free display itself and tells us its number.
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for Xvfb");
        Server = std::make_unique<tProcess>(
            std::vector<std::string>{xvfb->string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
            std::vector<std::string>{}, pipeFds[1]);
        close(pipeFds[1]);
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        Display = ":" + number;
        Connection = xcb_connect(Display.c_str(), nullptr);
        if (xcb_connection_has_error(Connection)) throw std::runtime_error("cannot connect to Xvfb");
        Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        RuntimeDir = fs::temp_directory_path() / ("kelvane-saver-test-" + std::to_string(getpid()));
        fs::create_directories(RuntimeDir);
        fs::permissions(RuntimeDir, fs::perms::owner_all);
        return true;
    }

    ~tX11Session() {
        if (Connection) xcb_disconnect(Connection);
        Server.reset();
        if (!RuntimeDir.empty()) fs::remove_all(RuntimeDir);
    }

    std::unique_ptr<tProcess> StartKelvane(const std::vector<std::string>& arguments,
                                    std::vector<std::string> environment = {}) {
        std::vector<std::string> command{Program.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        environment.push_back("DISPLAY=" + Display);
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("XDG_RUNTIME_DIR=" + RuntimeDir.string()); // a lock of our own
        return std::make_unique<tProcess>(command, environment);
    }

    uint32_t CreateWindow(int width, int height, bool map = true) {
        const uint32_t window = xcb_generate_id(Connection);
        const uint32_t black = Screen->black_pixel;
        xcb_create_window(Connection, XCB_COPY_FROM_PARENT, window, Screen->root, 10, 10,
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual, XCB_CW_BACK_PIXEL, &black);
        if (map) xcb_map_window(Connection, window);
        xcb_flush(Connection);
        return window;
    }

    // The pixels of a window as the server holds them (rows top to top + rows - 1,
    // all of them when rows is 0); empty when they cannot be read.
    std::vector<uint32_t> Pixels(uint32_t window, int top = 0, int rows = 0) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr);
        if (!geometry) return {};
        const uint16_t width = geometry->width;
        const auto height = static_cast<uint16_t>(rows > 0 ? rows : geometry->height);
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            Connection,
            xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<int16_t>(top), width, height, ~0u),
            nullptr);
        if (!image) return {};
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
        std::vector<uint32_t> pixels(data, data + xcb_get_image_data_length(image) / 4);
        std::free(image);
        for (auto& pixel : pixels) pixel &= 0xFFFFFF;
        return pixels;
    }

    static size_t Lit(const std::vector<uint32_t>& pixels) {
        size_t lit = 0;
        for (uint32_t pixel : pixels) lit += pixel != 0;
        return lit;
    }

    // The window shows something, and later something else: the machine runs in it.
    bool Animates(uint32_t window) {
        std::vector<uint32_t> first;
        if (!Eventually([&] { return Lit(first = Pixels(window)) > 0; }, 10s)) return false;
        return Eventually([&] { return Pixels(window) != first; }, 10s);
    }

    // The mapped top-level windows that cover the whole screen.
    std::vector<uint32_t> FullScreenWindows() {
        std::vector<uint32_t> found;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Screen->root), nullptr);
        if (!tree) return found;
        const uint32_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                Connection, xcb_get_window_attributes(Connection, children[i]), nullptr);
            auto* geometry = xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, children[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->x == 0 &&
                geometry->y == 0 && geometry->width == Screen->width_in_pixels &&
                geometry->height == Screen->height_in_pixels)
                found.push_back(children[i]);
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // A key press and release sent to a window, as the server would deliver them.
    void SendKey(uint32_t window, uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(Connection);
        const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            Connection, xcb_get_keyboard_mapping(Connection, setup->min_keycode, count), nullptr);
        if (!mapping) throw std::runtime_error("no keyboard mapping");
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        uint8_t keycode = 0;
        for (int k = 0; k < count && !keycode; ++k)
            if (keysyms[k * mapping->keysyms_per_keycode] == keysym) keycode = static_cast<uint8_t>(setup->min_keycode + k);
        std::free(mapping);
        if (!keycode) throw std::runtime_error("no key for the keysym");
        for (uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = keycode;
            event.root = Screen->root;
            event.event = window;
            event.child = XCB_NONE;
            event.same_screen = 1;
            event.time = XCB_CURRENT_TIME;
            xcb_send_event(Connection, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(Connection);
            std::this_thread::sleep_for(100ms);
        }
    }

    std::string Display;
    xcb_connection_t* Connection = nullptr;
    xcb_screen_t* Screen = nullptr;

private:
    std::unique_ptr<tProcess> Server;
    fs::path RuntimeDir;
};

} // namespace kelvane::test
