// The saver modes end to end: the real program on a private X server.
#include <gtest/gtest.h>

#include "saver/qt/x11_session.h"

namespace kelvane::test {
namespace {

// Each test gets its own Xvfb session from tX11Session; Start returns false only when Xvfb is not
// found, so the test is skipped then, while other start-up failures throw.
class SaverOnX11 : public ::testing::Test, public tX11Session {
protected:
    void SetUp() override {
        if (!Start()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(fs::exists(Program)) << Program;
    }
};

TEST_F(SaverOnX11, FullScreenRunsTheDemonstrationsAndEndsOnAKey) {
    auto saver = StartKelvane({"/S"});
    std::vector<uint32_t> windows;
    // The list is assigned inside the condition so the windows found on the successful poll (every
    // 50 ms, up to 10 s) are kept for the key below.
    ASSERT_TRUE(Eventually([&] { return !(windows = FullScreenWindows()).empty(); }, 10s));
    EXPECT_TRUE(Animates(Screen->root));
    EXPECT_TRUE(saver->Running());

    // SendKey finds a keycode whose first keysym is 0x61, then sends a press and a release to the
    // window; the saver must then exit with status 0.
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
        // 152 by 112 is the same size as the first PreviewGeometry case.
        const uint32_t window = CreateWindow(152, 112);
        auto preview = StartKelvane({"/p", std::to_string(window)});
        EXPECT_TRUE(Animates(window));
        c.TakeAway(window);
        // Without the flush the request could stay buffered and the preview would never see its
        // window go.
        xcb_flush(Connection);
        EXPECT_EQ(preview->WaitExit(3s), 0);
    }
}

// The window stays mapped but is no longer viewable once a window above it is unmapped.
TEST_F(SaverOnX11, PreviewEndsWhenAParentOfItsWindowIsUnmapped) {
    const uint32_t parent = CreateWindow(200, 150);
    // CreateWindow always parents on the root, so the child is made here directly inside the
    // parent at 0,0.
    const uint32_t window = xcb_generate_id(Connection);
    const uint32_t black = Screen->black_pixel;
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 152, 112, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, Screen->root_visual, XCB_CW_BACK_PIXEL, &black);
    xcb_map_window(Connection, window);
    xcb_flush(Connection);
    auto preview = StartKelvane({"/p", std::to_string(window)});
    EXPECT_TRUE(Animates(window));
    // The child stays mapped but is no longer viewable; the preview must treat that as hidden and
    // exit with 0.
    xcb_unmap_window(Connection, parent);
    xcb_flush(Connection);
    EXPECT_EQ(preview->WaitExit(3s), 0);
    xcb_destroy_window(Connection, parent);
    xcb_flush(Connection);
}

TEST_F(SaverOnX11, PreviewEndedBySignalsLeavesNoLockBehind) {
    const uint32_t window = CreateWindow(200, 150);
    // WaitExit reports a signal as its negative, so SIGKILL yields -SIGKILL, while SIGTERM must be
    // handled and give 0.
    for (int signal : {SIGTERM, SIGKILL}) {
        auto preview = StartKelvane({"/P", Hex(window)});
        ASSERT_TRUE(Animates(window)) << "signal " << signal;
        preview->Signal(signal);
        EXPECT_EQ(preview->WaitExit(3s), signal == SIGTERM ? 0 : -SIGKILL);
    }
    // A third instance is not turned away by a lock left by the ones before.
    auto last = StartKelvane({"/P", Hex(window)});
    // A refused instance would have exited within this second, so Running shows it was accepted.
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
        auto preview = StartKelvane({"/P", c.Handle});
        // WaitExit returns no value on timeout, which fails this comparison just as a wrong exit
        // code does.
        EXPECT_EQ(preview->WaitExit(c.Limit), 2);
    }
}

TEST_F(SaverOnX11, DaemonSaverDrawsIntoItsWindowUntilTerminated) {
    struct tCase {
        std::vector<std::string> Arguments;
        bool FromEnvironment;
    };
    // With -window-id the hex id is appended as the next argument; with -root it goes into
    // XSCREENSAVER_WINDOW instead.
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
        auto saver = StartKelvane(arguments, environment);
        EXPECT_TRUE(Animates(window));
        saver->Signal(SIGTERM);
        EXPECT_EQ(saver->WaitExit(3s), 0);
        // A fresh window is made for each case, so this one is removed before the next.
        xcb_destroy_window(Connection, window);
    }
}

} // namespace
} // namespace kelvane::test
