#pragma once
// The screen saver's own behaviour, shared by the full-screen saver and the preview:
// the scrolling title, the switch from one demonstration program to the next with
// its fade, and (full screen) the keys and mouse movements that end it.
#include <cstdint>
#include <random>
#include <string_view>

#include "common/canvas.h"
#include "console/key_codes.h"
#include "machine/machine.h"

namespace kelvane {

// In the canvas's single-byte code page (B7h is the middle dot).
inline constexpr std::string_view TitleText = "Kelvane \xB7 TRS-80 Model I Emulator";

enum class tSaverKind { FullScreen, Preview };

inline constexpr double TitleStepSeconds = 0.25;
inline constexpr int TitleStepPixels = 10;
inline constexpr int FirstDemoPeriod = 2; // the first demonstration starts on the third step
inline constexpr int FullScreenDemoPeriod = 480; // two minutes of title steps
inline constexpr int PreviewDemoPeriod = 60;     // fifteen seconds
inline constexpr tColour DimGrey = 0x696969;
inline constexpr int FadeSteps = 16;
inline constexpr tColour FadeDecrement = 0x080808;
inline constexpr tColour RandomColourBase = 0x777777;
inline constexpr uint32_t RandomColourRange = 0x888888;
inline constexpr int32_t MouseMovesPerStep = 5;
inline constexpr int FirstDemoImage = 2;
inline constexpr int LastDemoImage = 5;
// Cleared before a demonstration is loaded (the demonstrations load above it).
inline constexpr uint16_t DemoAreaStart = 0x5000;

// The demonstration after demoIndex: 2, 3, 4, 5, 2, ... (image 1, the ROM, never).
int NextDemoIndex(int demoIndex);

// What the saver needs from the window it draws in.
class tSaverWindow {
public:
    virtual ~tSaverWindow() = default;
    // One frame of the fade: make what was drawn visible and process pending events.
    virtual void ShowFadeStep() = 0;
};

class tSaver {
public:
    // canvas: where the title is drawn (the console's canvas, or the preview's).
    // seed: of the generator that picks the demonstrations' colours.
    tSaver(tSaverKind kind, tMachine& machine, tCanvas& canvas, tSaverWindow& window, uint32_t seed);

    int32_t TitleX = 0;
    int32_t DemoIndex = 1;
    int32_t DemoTicks = 0;
    int32_t DemoPeriod = FirstDemoPeriod;
    bool StayMode = false;
    tColour TextColour;
    int32_t MouseMoveBudget = MouseMovesPerStep;

    tSaverKind Kind() const { return SaverKind; }

    // The colour the machine's screen and the title are drawn in.
    tColour FontColour() const { return Font; }
    void SetFontColour(tColour colour);

    // Centres the title on a surface of the given width.
    void PlaceTitle(int surfaceWidth);

    // Moves the title on by one step (wrapping round in two pieces at the right
    // edge) and runs the demonstration switch when it is due.
    void TitleStep(int surfaceWidth);

    // The full-screen saver's 250 ms tick: a fresh mouse budget and a title step.
    void TimerTick(int surfaceWidth);

    // Fade, clear, the next demonstration in a new colour.
    void DemoSwitch();

    enum class tVerdict { Continue, End };

    // Full screen: a key pressed (before the keyboard mapping sees it). SHIFT skips
    // to the next demonstration, ALT toggles StayMode, any other key ends the saver
    // unless StayMode is on. autoRepeat: a held key repeating, which only counts as
    // activity.
    tVerdict KeyDown(tKeyCode key, bool autoRepeat = false);

    // Full screen: the mouse moved over the window. The sixth movement within one
    // tick ends the saver unless StayMode is on.
    tVerdict MouseMove();

private:
    void NextDemo();
    void Redraw();
    void DrawTitle(int x);
    tColour RandomColour();

    tSaverKind SaverKind;
    tMachine& Machine;
    tCanvas& Canvas;
    tSaverWindow& Window;
    std::mt19937 Random;
    tColour Font;
    bool Switching = false;
};

} // namespace kelvane
