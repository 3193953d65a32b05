#pragma once
// A machine running the built free ROM, for tests of the system core: it boots,
// types, holds keys and calls ROM entry points like a machine-language program.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "machine/key_typist.h"
#include "machine/machine.h"
#include "machine/screen_text.h"

namespace kelvane::test {

// Answers the cassette dialogs with fixed file names.
class tTapeHost : public tHost {
public:
    std::string TapeOut, TapeIn;
    std::vector<std::string> Errors;
    void HandOver() override {}
    void WaitForEvent() override {}
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest&) override { return TapeOut; }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest&) override { return TapeIn; }
    void ReportError(std::string_view text) override { Errors.emplace_back(text); }
    double NowSeconds() override { return 0; }
};

class tRomMachine {
public:
    // Where Call() returns to: a JR $ parked at the top of the 32 KB test area.
    static constexpr uint16_t Sentinel = 0x7FF0;
    static constexpr uint16_t TestStack = 0x7F00;

    tRomMachine() : Machine(std::make_unique<tMachine>(Host)) {
        InitMachine(*Machine, {}); // no ROM file: the embedded, freshly built image
        Machine->Cpu.PC = 0;
    }

    tMachine& M() { return *Machine; }
    tMemory& Mem() { return Machine->Memory; }
    tZ80& Cpu() { return Machine->Cpu; }

    // Runs emulated time; the typist (if typing) gets its keys on time.
    void RunMs(double ms) {
        const int64_t end = Now + CyclesForMilliseconds(ms);
        while (Now < end) Step();
    }

    // Runs until text appears on the screen or the time is up.
    bool RunUntil(std::string_view text, double maxMs = 5000) {
        const int64_t end = Now + CyclesForMilliseconds(maxMs);
        while (Now < end) {
            for (int i = 0; i < 2000; ++i) Step();
            if (ScreenText(Mem()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Types text (the escapes of the typist) and runs until it is typed plus settle
    // ms; fails when the ROM stops taking keys for maxWaitMs.
    void Type(std::string_view text, double settleMs = 300, double maxWaitMs = 5000) {
        auto parsed = ParseTypedText(text);
        ASSERT_TRUE(std::holds_alternative<std::vector<tMachineKey>>(parsed));
        Typist.Type(std::get<std::vector<tMachineKey>>(parsed), Now);
        while (!Typist.Done()) {
            Step();
            ASSERT_LT(Typist.WaitedCycles(Now), CyclesForMilliseconds(maxWaitMs)) << "the ROM stopped taking keys";
        }
        RunMs(settleMs);
    }

    // Boots to the MEMORY SIZE? question.
    void BootToQuestion() { ASSERT_TRUE(RunUntil("MEMORY SIZE?")); }

    // Calls a ROM routine like a program would and runs until it returns (false if it
    // did not within maxMs). Registers not named keep what the test put there.
    bool Call(uint16_t address, double maxMs = 2000) {
        Mem().Ram[Sentinel] = 0x18; // JR $
        Mem().Ram[Sentinel + 1] = 0xFE;
        if (Cpu().SP == 0 || Cpu().SP > TestStack) Cpu().SP = TestStack;
        Cpu().SP = static_cast<uint16_t>(Cpu().SP - 2);
        Poke16(Cpu().SP, Sentinel);
        Cpu().PC = address;
        const int64_t end = Now + CyclesForMilliseconds(maxMs);
        while (Now < end && Cpu().PC != Sentinel) Step();
        return Cpu().PC == Sentinel;
    }

    // Holds a key (row bit, column bit), with SHIFT if asked, in the matrix.
    void Hold(uint8_t row, uint8_t column, bool shift) {
        Machine->Keyboard.ReleaseAllKeys();
        Machine->Keyboard.KeySlots[0] = {column, row, 1};
        if (shift) Machine->Keyboard.KeySlots[1] = {0x01, 0x80, 2};
    }
    void ReleaseKeys() { Machine->Keyboard.ReleaseAllKeys(); }

    void Poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) Mem().Ram[address++] = b;
    }
    void Poke16(uint16_t address, uint16_t value) {
        Mem().Ram[address] = static_cast<uint8_t>(value & 0xFF);
        Mem().Ram[static_cast<uint16_t>(address + 1)] = static_cast<uint8_t>(value >> 8);
    }
    uint16_t Peek16(uint16_t address) const {
        return static_cast<uint16_t>(Machine->Memory.Ram[address] | Machine->Memory.Ram[address + 1] << 8);
    }
    std::string Line(int row) { return ScreenLines(Mem())[static_cast<size_t>(row)]; }
    // The raw video bytes of count cells from (row, column).
    std::string Video(int row, int column, int count) const {
        return std::string(reinterpret_cast<const char*>(&Machine->Memory.Ram[0x3C00 + 64 * row + column]),
                           static_cast<size_t>(count));
    }
    uint16_t Cursor() const { return Peek16(0x4020); }

    tTapeHost Host;

private:
    void Step() {
        const int32_t before = Machine->Control.CycleCount;
        Machine->Cpu.StepInstruction();
        Now += static_cast<int32_t>(static_cast<uint32_t>(Machine->Control.CycleCount) - static_cast<uint32_t>(before));
        Typist.Advance(Now, Machine->Keyboard);
    }

    std::unique_ptr<tMachine> Machine;
    tKeyTypist Typist;
    int64_t Now = 0;
};

} // namespace kelvane::test
