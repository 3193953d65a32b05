/*
 * Runs the screen saver's timed behaviour on a machine and a canvas. TimerTick refills the mouse
 * budget and calls TitleStep, which moves the title, counts DemoTicks and calls DemoSwitch when
 * they reach DemoPeriod. DemoSwitch fades the font through the window's ShowFadeStep frames, then
 * NextDemo clears memory, loads the next image and picks a colour. SetFontColour keeps Font, the
 * machine's console colour and the canvas colour equal. Switching blocks a second switch started
 * by events handled during the fade.
 */
#include "saver/saver.h"

namespace kelvane {

namespace {

bool IsFullScreen(tSaverKind kind) { return kind == tSaverKind::FullScreen; }

tColour StartColour(tSaverKind kind) { return IsFullScreen(kind) ? DimGrey : ColourWhite; }

} // namespace

int NextDemoIndex(int demoIndex) {
    const int next = demoIndex + 1;
    // From the initial DemoIndex 1 this gives 2; 5 gives 6, above LastDemoImage, so 2; any value
    // out of range also restarts at 2.
    return next > LastDemoImage || next < FirstDemoImage ? FirstDemoImage : next;
}

tSaver::tSaver(tSaverKind kind, tMachine& machine, tCanvas& canvas, tSaverWindow& window, uint32_t seed)
    : TextColour(StartColour(kind)), SaverKind(kind), Machine(machine), Canvas(canvas), Window(window),
      Random(seed), Font(TextColour) {
    SetFontColour(TextColour);
}

void tSaver::SetFontColour(tColour colour) {
    Font = colour;
    Machine.Memory.ConsoleFontColour = colour;
    Canvas.SetFontColour(colour);
}

void tSaver::Redraw() {
    // Only the console has a whole screen to repaint; the preview draws cell by cell.
    Machine.Memory.RedrawScreen();
}

// A title wider than the surface gives a negative TitleX.
void tSaver::PlaceTitle(int surfaceWidth) { TitleX = (surfaceWidth - Canvas.TextWidth(TitleText)) / 2; }

void tSaver::DrawTitle(int x) {
    Canvas.SetFillColour(ColourBlack);
    Canvas.SetFontColour(Font);
    for (size_t i = 0; i < TitleText.size(); ++i)
        Canvas.DrawGlyph(x + Canvas.TextWidth(TitleText.substr(0, i)), 0, static_cast<uint8_t>(TitleText[i]));
}

void tSaver::TitleStep(int surfaceWidth) {
    const int width = Canvas.TextWidth(TitleText);
    // The old position is blanked before moving, or the steps would smear.
    Canvas.FillRect(TitleX, 0, TitleX + width, Canvas.TextHeight(TitleText), ColourBlack);
    TitleX += TitleStepPixels;
    // For example, with width 640, TitleX 635 becomes 645 and wraps to 0.
    if (TitleX > surfaceWidth) TitleX = 0;
    // Running off the right edge, the title comes back in at the left.
    if (TitleX + width > surfaceWidth) DrawTitle(TitleX - surfaceWidth);
    DrawTitle(TitleX);
    if (DemoTicks == DemoPeriod) DemoSwitch();
    ++DemoTicks;
}

void tSaver::TimerTick(int surfaceWidth) {
    MouseMoveBudget = MouseMovesPerStep;
    TitleStep(surfaceWidth);
}

tColour tSaver::RandomColour() {
    return RandomColourBase + std::uniform_int_distribution<uint32_t>(0, RandomColourRange - 1)(Random);
}

void tSaver::NextDemo() {
    tMemory& memory = Machine.Memory;
    // The counter is 32-bit so that a <= 0xFFFF can become false; a 16-bit counter would wrap and
    // never stop.
    for (uint32_t a = VideoStart; a <= VideoEnd; ++a) memory.WriteByte(static_cast<uint16_t>(a), 0x20);
    for (uint32_t a = DemoAreaStart; a <= 0xFFFF; ++a) memory.WriteByte(static_cast<uint16_t>(a), 0x00);
    DemoIndex = NextDemoIndex(DemoIndex);
    LoadDemoProgram(Machine, DemoIndex);
    TextColour = RandomColour();
    SetFontColour(TextColour);
    Redraw();
}

void tSaver::DemoSwitch() {
    // The fade shows events; one of them (SHIFT) may ask for a switch of its own.
    if (Switching) return;
    Switching = true;
    // Only the very first switch uses FirstDemoPeriod.
    DemoPeriod = IsFullScreen(SaverKind) ? FullScreenDemoPeriod : PreviewDemoPeriod;
    StayMode = false;
    TextColour = StartColour(SaverKind);
    SetFontColour(TextColour);
    Redraw();
    DemoTicks = 0;
    for (int step = 0; step < FadeSteps; ++step) {
        // The whole colour value is decremented. From DimGrey, 0x69 less 13 times 8 leaves
        // 0x010101 after 13 steps; later steps would go negative and leave the colour there.
        const auto darker = static_cast<int32_t>(Font) - static_cast<int32_t>(FadeDecrement);
        if (darker > 0) SetFontColour(static_cast<tColour>(darker));
        Redraw();
        Window.ShowFadeStep();
    }
    NextDemo();
    Switching = false;
}

tSaver::tVerdict tSaver::KeyDown(tKeyCode key, bool autoRepeat) {
    tVerdict verdict = tVerdict::Continue;
    if (!autoRepeat) {
        if (key == vk::Shift) {
            if (!Switching) { // a fade under way ends in a new demonstration anyway
                NextDemo();
                SetFontColour(StayMode ? ColourWhite : TextColour);
                Redraw();
            }
        } else if (key == vk::Alt) {
            StayMode = !StayMode;
            SetFontColour(StayMode ? ColourWhite : TextColour);
            Redraw();
        } else if (!StayMode) {
            verdict = tVerdict::End;
        }
    }
    // Any key, repeated or not, restarts the count towards the next switch.
    DemoTicks = 0;
    return verdict;
}

tSaver::tVerdict tSaver::MouseMove() {
    // With a budget of 5, the sixth movement before the next tick ends the saver.
    if (MouseMoveBudget < 1) return StayMode ? tVerdict::Continue : tVerdict::End;
    --MouseMoveBudget;
    return tVerdict::Continue;
}

} // namespace kelvane
