// The status bar's panel texts and colours, and what a double click hits.
#include <gtest/gtest.h>

#include "console/status_panels.h"

namespace kelvane {
namespace {

TEST(StatusPanels, ShowStateTextsInTheirColours) {
    struct tCase {
        int Panel;
        tStatusState State;
        const char* Label;
        const char* Value;
        tColour Colour;
    };
    const tCase cases[] = {
        {StatusPanel, {false, false, 0, 1}, " Status: ", "Running", ColourNavy},
        {StatusPanel, {true, false, 0, 1}, " Status: ", "Paused", ColourMaroon},
        {StatusPanel, {false, false, 0, 1, true}, " Status: ", "Halted", ColourMaroon},
        {StatusPanel, {true, false, 0, 1, true}, " Status: ", "Paused", ColourMaroon},
        {DebuggerPanel, {false, true, 0, 1}, " Debugger: ", "ON", ColourNavy},
        {DebuggerPanel, {false, false, 0, 1}, " Debugger: ", "OFF", ColourMaroon},
        {SpeedPanel, {false, false, 0, 1}, " Actual Speed: ", "0x", ColourMaroon},
        {SpeedPanel, {false, false, 1, 1}, " Actual Speed: ", "1x", ColourMaroon},
        {SpeedPanel, {false, false, 2, 1}, " Actual Speed: ", "2x", ColourNavy},
        {SpeedPanel, {false, false, 347, 1}, " Actual Speed: ", "347x", ColourNavy},
        {KeyboardPanel, {false, false, 0, 1}, " Keyboard: ", "Host", ColourNavy},
        {KeyboardPanel, {false, false, 0, 0}, " Keyboard: ", "Trs-80", ColourMaroon},
    };
    for (const auto& c : cases) {
        const tStatusPanelText text = StatusPanelText(c.Panel, c.State);
        EXPECT_EQ(text.Label, c.Label);
        EXPECT_EQ(text.Value, c.Value);
        EXPECT_EQ(text.ValueColour, c.Colour) << c.Value;
    }
}

TEST(StatusPanels, DoubleClickHitsThePanelUnderTheMouse) {
    const std::array<tPanelSpan, 4> panels{{{1, 117}, {121, 202}, {206, 312}, {316, 462}}};
    struct tCase {
        int X;
        bool Debugger, Keyboard;
    };
    const tCase cases[] = {{1, true, false},   {117, true, false}, {150, true, false}, {118, false, false},
                           {250, false, false}, {316, false, true}, {462, false, true}, {470, false, false}};
    for (const auto& c : cases) {
        const tStatusClick click = StatusBarDoubleClick(c.X, panels);
        EXPECT_EQ(click.ToggleDebugger, c.Debugger) << c.X;
        EXPECT_EQ(click.ToggleKeyboard, c.Keyboard) << c.X;
    }
}

} // namespace
} // namespace kelvane
