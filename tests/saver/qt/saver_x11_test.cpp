// The saver modes end to end: the real program on a private X server (Xvfb), with
// windows made and destroyed here as a settings dialog or a screen-saver daemon
// would, and the pixels read back from the server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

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
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class SaverOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = FindXvfb();
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(fs::exists(Program)) << Program;
        // Xvfb picks a free display itself and tells us its number.
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        Server = std::make_unique<tProcess>(
            std::vector<std::string>{xvfb->string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"},
            std::vector<std::string>{}, pipeFds[1]);
        close(pipeFds[1]);
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        Display = ":" + number;
        Connection = xcb_connect(Display.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(Connection), 0);
        Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
        RuntimeDir = fs::temp_directory_path() / ("kelvane-saver-test-" + std::to_string(getpid()));
        fs::create_directories(RuntimeDir);
        fs::permissions(RuntimeDir, fs::perms::owner_all);
    }

    void TearDown() override {
        if (Connection) xcb_disconnect(Connection);
        Server.reset();
        if (!RuntimeDir.empty()) fs::remove_all(RuntimeDir);
    }

    std::unique_ptr<tProcess> Start(const std::vector<std::string>& arguments,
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

    // The pixels of a window as the server holds them; empty when it cannot be read.
    std::vector<uint32_t> Pixels(uint32_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, window), nullptr);
        if (!geometry) return {};
        const uint16_t width = geometry->width, height = geometry->height;
        std::free(geometry);
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            Connection, xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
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
        ASSERT_NE(mapping, nullptr);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        uint8_t keycode = 0;
        for (int k = 0; k < count && !keycode; ++k)
            if (keysyms[k * mapping->keysyms_per_keycode] == keysym) keycode = static_cast<uint8_t>(setup->min_keycode + k);
        std::free(mapping);
        ASSERT_NE(keycode, 0);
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

    std::unique_ptr<tProcess> Server;
    std::string Display;
    xcb_connection_t* Connection = nullptr;
    xcb_screen_t* Screen = nullptr;
    fs::path RuntimeDir;
};

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

TEST_F(SaverOnX11, FullScreenRunsTheDemonstrationsAndEndsOnAKey) {
    auto saver = Start({"/S"});
    std::vector<uint32_t> windows;
    ASSERT_TRUE(Eventually([&] { return !(windows = FullScreenWindows()).empty(); }, 10s));
    EXPECT_TRUE(Animates(Screen->root));
    EXPECT_TRUE(saver->Running());

    SendKey(windows.front(), 0x61); // "a"
    EXPECT_EQ(saver->WaitExit(5s), 0);
}

TEST_F(SaverOnX11, PreviewDrawsIntoTheWindowUntilItGoesAway) {
    struct tCase {
        const char* Name;
        std::function<void(uint32_t window)> TakeAway;
    };
    const tCase cases[] = {
        {"destroyed", [&](uint32_t window) { xcb_destroy_window(Connection, window); }},
        {"unmapped", [&](uint32_t window) { xcb_unmap_window(Connection, window); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const uint32_t window = CreateWindow(152, 112);
        auto preview = Start({"/p", std::to_string(window)});
        EXPECT_TRUE(Animates(window));
        c.TakeAway(window);
        xcb_flush(Connection);
        EXPECT_EQ(preview->WaitExit(3s), 0);
    }
}

TEST_F(SaverOnX11, PreviewEndedBySignalsLeavesNoLockBehind) {
    const uint32_t window = CreateWindow(200, 150);
    for (int signal : {SIGTERM, SIGKILL}) {
        auto preview = Start({"/P", Hex(window)});
        ASSERT_TRUE(Animates(window)) << "signal " << signal;
        preview->Signal(signal);
        EXPECT_EQ(preview->WaitExit(3s), signal == SIGTERM ? 0 : -SIGKILL);
    }
    // A third instance is not turned away by a lock left by the ones before.
    auto last = Start({"/P", Hex(window)});
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(last->Running());
    xcb_destroy_window(Connection, window);
    xcb_flush(Connection);
    EXPECT_EQ(last->WaitExit(3s), 0);
}

TEST_F(SaverOnX11, PreviewRefusesWhatIsNotAShownWindow) {
    const uint32_t hidden = CreateWindow(100, 100, false);
    struct tCase {
        std::string Handle;
        std::chrono::milliseconds Limit;
    };
    const tCase cases[] = {
        {"no-number", 2s},
        {"", 2s},
        {Hex(Screen->root + 0x123456), 3s}, // a number that names no window
        {std::to_string(hidden), 8s},       // never shown: given up after 5 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("handle \"" + c.Handle + "\"");
        auto preview = Start({"/P", c.Handle});
        EXPECT_EQ(preview->WaitExit(c.Limit), 2);
    }
}

TEST_F(SaverOnX11, DaemonSaverDrawsIntoItsWindowUntilTerminated) {
    struct tCase {
        std::vector<std::string> Arguments;
        bool FromEnvironment;
    };
    const tCase cases[] = {{{"--saver", "-window-id"}, false}, {{"--saver", "-root"}, true}};
    for (const auto& c : cases) {
        const uint32_t window = CreateWindow(320, 200);
        std::vector<std::string> arguments = c.Arguments;
        std::vector<std::string> environment;
        if (c.FromEnvironment)
            environment.push_back("XSCREENSAVER_WINDOW=" + Hex(window));
        else
            arguments.push_back(Hex(window));
        SCOPED_TRACE(arguments.back());
        auto saver = Start(arguments, environment);
        EXPECT_TRUE(Animates(window));
        saver->Signal(SIGTERM);
        EXPECT_EQ(saver->WaitExit(3s), 0);
        xcb_destroy_window(Connection, window);
    }
}

} // namespace
