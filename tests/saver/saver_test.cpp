// The saver's own behaviour on a recording canvas: the title's steps and its wrap,
// the demonstration order and period, the fade, the keys, the mouse budget.
#include <gtest/gtest.h>

#include <vector>

#include "console/recording_canvas.h"
#include "machine/loader.h"
#include "machine/machine.h"
#include "machine/scripted_host.h"
#include "saver/saver.h"

namespace kelvane {
namespace {

using test::tRecordingCanvas;

// A fixed-pitch font: 4 pixels a character, 12 high.
class tTitleCanvas : public tRecordingCanvas {
public:
    tTitleCanvas() : tRecordingCanvas(400, 300) {}
    int TextWidth(std::string_view text) override { return 4 * static_cast<int>(text.size()); }
    int TextHeight(std::string_view) override { return 12; }
};

constexpr int TitleWidth = 4 * static_cast<int>(TitleText.size());

class tCountingWindow : public tSaverWindow {
public:
    explicit tCountingWindow(const tCanvas& canvas) : Canvas(canvas) {}
    void ShowFadeStep() override { FadeColours.push_back(Canvas.FontColour()); }
    const tCanvas& Canvas;
    std::vector<tColour> FadeColours;
};

// The entry point of demonstration n, as a machine of its own loads it.
uint16_t DemoEntry(int n) {
    testing::tScriptedHost host;
    tMachine machine(host);
    return LoadDemoProgram(machine.Memory, machine.Images, n);
}

class Saver : public ::testing::Test {
protected:
    explicit Saver(tSaverKind kind = tSaverKind::FullScreen) : Kind(kind) { InitMachine(Machine, {}); }

    tSaver& Make() {
        if (!Instance) Instance = std::make_unique<tSaver>(Kind, Machine, Canvas, Window, 1234u);
        return *Instance;
    }
    // The first glyph of each drawing of the title since the canvas was last cleared.
    std::vector<int> TitleStarts() const {
        std::vector<int> starts;
        for (const auto& call : Canvas.Calls)
            if (call.Kind == tRecordingCanvas::tCall::Glyph && call.Code == static_cast<uint8_t>(TitleText[0]) &&
                call.Top == 0)
                starts.push_back(call.Left);
        return starts;
    }

    tSaverKind Kind;
    testing::tScriptedHost Host;
    tTitleCanvas Canvas;
    tMachine Machine{Host, &Canvas};
    tCountingWindow Window{Canvas};
    std::unique_ptr<tSaver> Instance;
};

TEST_F(Saver, TitleMovesTenPixelsAStepAndWrapsInTwoPieces) {
    tSaver& saver = Make();
    constexpr int surface = 200;
    saver.PlaceTitle(surface);
    EXPECT_EQ(saver.TitleX, (surface - TitleWidth) / 2);

    saver.TitleX = 60;
    Canvas.ForgetPixels();
    saver.TitleStep(surface);
    EXPECT_EQ(saver.TitleX, 70);
    // The old place was erased with black, then the title drawn at the right edge
    // and, for the part that runs off it, once more at the left edge.
    ASSERT_FALSE(Canvas.Calls.empty());
    const auto& erase = Canvas.Calls.front();
    EXPECT_EQ(erase.Kind, tRecordingCanvas::tCall::Fill);
    EXPECT_EQ(erase.Left, 60);
    EXPECT_EQ(erase.Right, 60 + TitleWidth);
    EXPECT_EQ(erase.Colour, ColourBlack);
    EXPECT_EQ(TitleStarts(), (std::vector<int>{70 - surface, 70}));
    EXPECT_EQ(Canvas.At(0, 5), ColourBlack); // a glyph box of the left-hand piece

    // Past the right edge the title starts again at 0, in one piece.
    saver.TitleX = 195;
    Canvas.ForgetPixels();
    saver.TitleStep(surface);
    EXPECT_EQ(saver.TitleX, 0);
    EXPECT_EQ(TitleStarts(), (std::vector<int>{0}));

    // Exactly at the edge is not past it.
    saver.TitleX = 190;
    Canvas.ForgetPixels();
    saver.TitleStep(surface);
    EXPECT_EQ(saver.TitleX, 200);
    EXPECT_EQ(TitleStarts(), (std::vector<int>{0, 200}));
}

TEST_F(Saver, DemonstrationsRunInOrderFromTheThirdStepThenEveryPeriod) {
    EXPECT_EQ(NextDemoIndex(1), 2);
    EXPECT_EQ(NextDemoIndex(4), 5);
    EXPECT_EQ(NextDemoIndex(5), 2);

    tSaver& saver = Make();
    std::vector<int> switchedAt; // title steps after which a new demonstration runs
    std::vector<int> order;
    int last = saver.DemoIndex;
    for (int step = 1; step <= 3 + 4 * FullScreenDemoPeriod; ++step) {
        saver.TimerTick(400);
        if (saver.DemoIndex != last) {
            switchedAt.push_back(step);
            order.push_back(saver.DemoIndex);
            last = saver.DemoIndex;
            EXPECT_EQ(Machine.Cpu.PC, DemoEntry(saver.DemoIndex));
        }
    }
    EXPECT_EQ(switchedAt, (std::vector<int>{3, 3 + 480, 3 + 960, 3 + 1440, 3 + 1920}));
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5, 2}));
    EXPECT_EQ(saver.DemoPeriod, FullScreenDemoPeriod);
}

TEST_F(Saver, SwitchFadesClearsAndPicksABrightColour) {
    tSaver& saver = Make();
    EXPECT_EQ(saver.FontColour(), DimGrey);
    EXPECT_EQ(Machine.Memory.ConsoleFontColour, DimGrey);
    Machine.Memory.Ram[0x4FFF] = 0x55; // below the demonstrations' area: kept
    Machine.Memory.Ram[0xFFF0] = 0x55;
    Machine.Memory.WriteByte(0x3C00 + 5, 'X');
    saver.StayMode = true;

    saver.DemoSwitch();

    // Grey darkens by 080808h a frame while that stays above zero, 16 frames.
    ASSERT_EQ(Window.FadeColours.size(), 16u);
    EXPECT_EQ(Window.FadeColours.front(), 0x616161u);
    EXPECT_EQ(Window.FadeColours[12], 0x010101u);
    EXPECT_EQ(Window.FadeColours.back(), 0x010101u);
    EXPECT_FALSE(saver.StayMode);
    EXPECT_EQ(saver.DemoIndex, 2);
    EXPECT_EQ(Machine.Memory.Ram[0x4FFF], 0x55);
    EXPECT_EQ(Machine.Memory.Ram[0xFFF0], 0x00);
    EXPECT_EQ(Machine.Memory.Ram[0x3C00 + 5], 0x20);
    EXPECT_GE(saver.TextColour, RandomColourBase);
    EXPECT_LT(saver.TextColour, RandomColourBase + RandomColourRange);
    EXPECT_EQ(saver.FontColour(), saver.TextColour);
    EXPECT_EQ(Machine.Memory.ConsoleFontColour, saver.TextColour);
}

TEST_F(Saver, KeysSkipStayOrEnd) {
    tSaver& saver = Make();
    using tVerdict = tSaver::tVerdict;
    saver.DemoTicks = 100;

    // SHIFT: the next demonstration at once, without a fade.
    EXPECT_EQ(saver.KeyDown(vk::Shift), tVerdict::Continue);
    EXPECT_EQ(saver.DemoIndex, 2);
    EXPECT_EQ(saver.DemoTicks, 0);
    EXPECT_TRUE(Window.FadeColours.empty());
    EXPECT_EQ(saver.FontColour(), saver.TextColour);

    // ALT: under keyboard control, letters are typed in white and do not end it.
    EXPECT_EQ(saver.KeyDown(vk::Alt), tVerdict::Continue);
    EXPECT_TRUE(saver.StayMode);
    EXPECT_EQ(saver.FontColour(), ColourWhite);
    saver.DemoTicks = 7;
    EXPECT_EQ(saver.KeyDown(vk::LetterA), tVerdict::Continue);
    EXPECT_EQ(saver.DemoTicks, 0);
    EXPECT_EQ(saver.KeyDown(vk::Shift), tVerdict::Continue);
    EXPECT_EQ(saver.DemoIndex, 3);
    EXPECT_EQ(saver.FontColour(), ColourWhite);

    // ALT again hands control back; a held key repeating is only activity.
    EXPECT_EQ(saver.KeyDown(vk::Alt), tVerdict::Continue);
    EXPECT_FALSE(saver.StayMode);
    EXPECT_EQ(saver.FontColour(), saver.TextColour);
    EXPECT_EQ(saver.KeyDown(vk::LetterA, true), tVerdict::Continue);
    EXPECT_EQ(saver.KeyDown(vk::Space), tVerdict::End);

    // The next automatic switch ends the keyboard control.
    saver.KeyDown(vk::Alt);
    saver.DemoTicks = saver.DemoPeriod;
    saver.TimerTick(400);
    EXPECT_FALSE(saver.StayMode);
    EXPECT_EQ(saver.KeyDown(vk::LetterA), tVerdict::End);
}

TEST_F(Saver, TheSixthMouseMovementWithinATickEnds) {
    tSaver& saver = Make();
    using tVerdict = tSaver::tVerdict;
    for (int tick = 0; tick < 3; ++tick) {
        for (int move = 0; move < 5; ++move) EXPECT_EQ(saver.MouseMove(), tVerdict::Continue);
        saver.TimerTick(400);
    }
    for (int move = 0; move < 5; ++move) saver.MouseMove();
    EXPECT_EQ(saver.MouseMove(), tVerdict::End);

    saver.StayMode = true;
    EXPECT_EQ(saver.MouseMove(), tVerdict::Continue);
}

class PreviewSaver : public Saver {
protected:
    PreviewSaver() : Saver(tSaverKind::Preview) {}
};

TEST_F(PreviewSaver, FadesFromWhiteAndSwitchesEverySixtySteps) {
    tSaver& saver = Make();
    EXPECT_EQ(saver.TextColour, ColourWhite);
    for (int step = 0; step < 3; ++step) saver.TitleStep(152);
    EXPECT_EQ(saver.DemoIndex, 2);
    EXPECT_EQ(saver.DemoPeriod, PreviewDemoPeriod);
    ASSERT_EQ(Window.FadeColours.size(), 16u);
    EXPECT_EQ(Window.FadeColours.back(), 0x7F7F7Fu);
    for (int step = 0; step < PreviewDemoPeriod - 1; ++step) saver.TitleStep(152);
    EXPECT_EQ(saver.DemoIndex, 2);
    saver.TitleStep(152);
    EXPECT_EQ(saver.DemoIndex, 3);
}

} // namespace
} // namespace kelvane
