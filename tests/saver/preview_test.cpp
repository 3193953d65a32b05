// The preview's geometry and loop against a simulated window and clock, and the
// command-line forms: window ids and the screen-saver daemons' arguments.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/recording_canvas.h"
#include "console/speed_regulator.h"
#include "machine/machine.h"
#include "machine/scripted_host.h"
#include "saver/preview.h"
#include "saver/saver_command.h"

namespace kelvane {
namespace {

TEST(PreviewGeometry, FitsTheGridIntoTheWindow) {
    struct tCase {
        int Width, Height;
        int CellWidth, CellHeight, ScreenLeft, ScreenTop;
    };
    const tCase cases[] = {
        {152, 112, 2, 6, 7, 8},    // the settings dialog's small monitor
        {8, 8, 2, 3, -65, -20},    // smaller than the smallest grid: cells keep their minimum
        {656, 528, 10, 33, 3, 0},  // the console's own cell size
        {1226, 1000, 18, 60, 32, 20}, // 19 pixels a cell made even, 62 made a multiple of 3
    };
    for (const auto& c : cases) {
        const tVideoGeometry g = PreviewGeometry(c.Width, c.Height);
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        EXPECT_EQ(g.CellWidth, c.CellWidth);
        EXPECT_EQ(g.CellHeight, c.CellHeight);
        EXPECT_EQ(g.ScreenLeft, c.ScreenLeft);
        EXPECT_EQ(g.ScreenTop, c.ScreenTop);
        EXPECT_EQ(g.BlockWidth, c.CellWidth / 2);
        EXPECT_EQ(g.BlockHeight, c.CellHeight / 3);
        EXPECT_EQ(g.TopMargin, 0);
    }
}

// A window that stays visible for a given number of title steps, on a clock that
// only moves when the preview waits (as if the host were infinitely fast) or
// processes events.
class tSimulatedWindow : public tPreviewWindow {
public:
    std::function<bool()> StillVisible;
    double Now = 100.0;
    double EventCost = 0.0; // seconds each event processing takes
    double Waited = 0.0;
    int Events = 0;
    int FadeSteps = 0;

    bool Visible() override { return StillVisible(); }
    void ProcessEvents() override {
        ++Events;
        Now += EventCost;
    }
    void WaitUntil(double seconds) override {
        if (seconds > Now) {
            Waited += seconds - Now;
            Now = seconds;
        }
    }
    double NowSeconds() override { return Now; }
    void ShowFadeStep() override { ++FadeSteps; }
};

class Preview : public ::testing::Test {
protected:
    testing::tScriptedHost Host;
    test::tRecordingCanvas Canvas{152, 112};
    tMachine Machine{Host};
    tSimulatedWindow Window;
};

TEST_F(Preview, DrawsTheBootingRomIntoItsCanvasWithTheEmbeddedRom) {
    tPreview preview(Machine, Canvas, Window, 152, 112, 1u);
    EXPECT_TRUE(Machine.Control.PreviewMode);
    EXPECT_EQ(Machine.Memory.Geometry.CellWidth, 2);
    EXPECT_EQ(preview.Saver.TitleX, (152 - Canvas.TextWidth(TitleText)) / 2);
    EXPECT_EQ(preview.Saver.FontColour(), ColourWhite);
    EXPECT_LE(Canvas.TextHeight("W"), Machine.Memory.Geometry.CellHeight);
    // The patched cassette routine shows the ROM was placed and patched.
    EXPECT_EQ(Machine.Memory.Ram[0x0264], 0xD3);

    Canvas.Calls.clear();
    int batches = 0;
    Window.StillVisible = [&] { return ++batches <= 2000; };
    preview.Run();
    EXPECT_FALSE(Canvas.Calls.empty()); // the refresh and the ROM's writes drew
}

TEST_F(Preview, KeepsTheSaversPaceAndItsTitleSteps) {
    tPreview preview(Machine, Canvas, Window, 152, 112, 1u);
    const double start = Window.Now;
    Window.StillVisible = [&] { return Window.Now - start < 16.0; };
    preview.Run();
    // 16 s of simulated time: 64 title steps. The first demonstration started on
    // the third, the next 60 steps later.
    EXPECT_EQ(preview.Saver.DemoIndex, 3);
    EXPECT_EQ(Window.FadeSteps, 2 * FadeSteps);
    // On an infinitely fast host the machine still runs at five times its speed.
    const double speed = static_cast<double>(preview.CyclesRun) * SecondsPerCycle / (Window.Now - start);
    EXPECT_NEAR(speed, PreviewSpeed, 0.05);
}

TEST_F(Preview, AfterTheHostStallsItGoesOnAtItsPaceInsteadOfCatchingUp) {
    tPreview preview(Machine, Canvas, Window, 152, 112, 1u);
    const double start = Window.Now;
    bool stalled = false;
    Window.StillVisible = [&] {
        if (!stalled && Window.Now - start >= 1.0) {
            Window.Now += 1.0; // the host stalls for a second
            stalled = true;
        }
        return Window.Now - start < 4.0;
    };
    preview.Run();
    // Three of the four seconds ran at the preview's pace; catching up on the
    // stalled one would have made four.
    const double paced = static_cast<double>(preview.CyclesRun) * SecondsPerCycle / PreviewSpeed;
    EXPECT_NEAR(paced, 3.0, 0.05);
}

TEST_F(Preview, EndsWhenTheWindowIsHidden) {
    tPreview preview(Machine, Canvas, Window, 152, 112, 1u);
    int looks = 0;
    Window.StillVisible = [&] { return ++looks <= 3; };
    preview.Run();
    EXPECT_EQ(looks, 4);
    EXPECT_EQ(Window.Events, 3);
}

TEST(WindowId, DecimalOrHexadecimal) {
    const std::map<std::string, std::optional<uint32_t>> cases = {
        {"12345", 12345u},      {" 77 ", 77u},          {"0x1a00003", 0x1A00003u}, {"0XFF", 0xFFu},
        {"4294967295", UINT32_MAX}, {"4294967296", std::nullopt}, {"0x100000000", std::nullopt},
        {"", std::nullopt},     {"0x", std::nullopt},   {"-5", std::nullopt},     {"12ab", std::nullopt},
        {"abc", std::nullopt},  {"0x1g", std::nullopt}, {"+5", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseWindowId(text), expected) << '"' << text << '"';
}

TEST(DaemonArguments, WindowRootAndTheEnvironment) {
    struct tCase {
        std::vector<std::string> Arguments;
        std::optional<std::string> Variable; // XSCREENSAVER_WINDOW
        bool Root;
        uint32_t Window;
        bool Error;
    };
    const tCase cases[] = {
        {{"-window-id", "0x400007"}, std::nullopt, false, 0x400007, false},
        {{"--window-id", "1234"}, std::nullopt, false, 1234, false},
        {{"-window-id=99"}, std::nullopt, false, 99, false},
        {{"-window-id", "5"}, "0x77", false, 5, false},    // the command line wins
        {{"-root"}, std::nullopt, true, 0, false},
        {{"--root"}, "0x3a00001", false, 0x3A00001, false}, // the daemon's virtual root
        {{}, "62914561", false, 62914561, false},
        {{}, "  ", false, 0, true},
        {{}, std::nullopt, false, 0, true},
        {{"-window-id"}, std::nullopt, false, 0, true},
        {{"-window-id", "lots"}, std::nullopt, false, 0, true},
        {{"-root"}, "junk", false, 0, true},
        {{"-fps"}, std::nullopt, false, 0, true},
    };
    for (const auto& c : cases) {
        const tEnvironment environment = [&](const char* name) -> std::optional<std::string> {
            if (std::string{name} == XScreenSaverWindowVariable) return c.Variable;
            return std::nullopt;
        };
        const tDaemonTarget target = ParseDaemonArguments(c.Arguments, environment);
        std::string label;
        for (const auto& a : c.Arguments) label += a + ' ';
        SCOPED_TRACE(label + "env " + c.Variable.value_or("unset"));
        EXPECT_EQ(!target.Error.empty(), c.Error) << target.Error;
        if (c.Error) continue;
        EXPECT_EQ(target.Root, c.Root);
        EXPECT_EQ(target.Window, c.Window);
    }

    EXPECT_TRUE(IsDaemonSaverCommand(std::vector<std::string>{"--saver", "-root"}));
    EXPECT_FALSE(IsDaemonSaverCommand(std::vector<std::string>{"/s"}));
    EXPECT_FALSE(IsDaemonSaverCommand(std::vector<std::string>{}));
}

} // namespace
} // namespace kelvane
