/*
 * Test rig for single Z80 instructions. tMachine wires the processor to memory tied to a keyboard
 * state, run control, the scripted host and the recording cassette. Step measures an instruction's
 * cost as the change in Control.CycleCount. RunStepCase builds a fresh machine for each case, so
 * no state carries over between cases. It pokes the code and memory, sets the registers, runs one
 * step, then checks every register, PC, the cycle count and the listed memory bytes.
 */
#pragma once
// A processor wired to a fresh address space, a scripted host, a recording
// cassette port and a recording canvas, plus a runner for tables of
// single-instruction cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/step_host.h"

namespace kelvane {

// Lets gtest print register pairs in failure messages as a hex word, such as 8000h.
inline void PrintTo(const tRegPair& pair, std::ostream* os) {
    *os << std::hex << std::uppercase << pair.Word << "h";
}

class tRecordingCassette : public tCassettePort {
public:
    std::vector<uint8_t> MotorValues;
    std::vector<uint8_t> SavedBytes;
    std::deque<uint8_t> BytesToLoad;
    int Loads = 0;

    void MotorControl(uint8_t value) override { MotorValues.push_back(value); }
    void SaveByte(uint8_t value) override { SavedBytes.push_back(value); }
    // Counts every call, including ones made after the queue has run dry. Those calls return FFh.
    uint8_t LoadByte() override {
        ++Loads;
        if (BytesToLoad.empty()) return 0xFF;
        const uint8_t value = BytesToLoad.front();
        BytesToLoad.pop_front();
        return value;
    }
};

// Records glyphs drawn together with the byte the video cell held at that
// moment, to show that drawing happens before the store.
class tRecordingCanvas : public tCanvas {
public:
    struct tGlyph {
        int X, Y;
        uint8_t Code;
        uint8_t StoredAtDraw;
    };
    const tMemory* Watched = nullptr;
    uint16_t WatchedAddress = 0;
    std::vector<tGlyph> Glyphs;
    int Fills = 0;

    void FillRect(int, int, int, int, tColour) override { ++Fills; }
    // Samples the watched RAM byte at the moment of drawing. If Watched is null, it records 0
    // instead.
    void DrawGlyph(int x, int y, uint8_t code) override {
        Glyphs.push_back({x, y, code, Watched ? Watched->Ram[WatchedAddress] : uint8_t{0}});
    }
    void SetFillColour(tColour) override {}
    void SetFontColour(tColour colour) override { Font = colour; }
    tColour FontColour() const override { return Font; }
    void SetFontSize(int points) override { Size = points; }
    int FontSize() const override { return Size; }
    // Uses fixed metrics, so "HELLO" measures 40 by 16 pixels.
    int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * 8; }
    int TextHeight(std::string_view) override { return 16; }

private:
    tColour Font = ColourWhite;
    int Size = 12;
};

// Members are built in declaration order. Memory needs Keyboard, and Cpu takes references to the
// four members above it, so Cpu must stay last.
struct tMachine {
    tKeyboardState Keyboard;
    tMemory Memory{Keyboard};
    tRunControl Control;
    tScriptedHost Host;
    tRecordingCassette Cassette;
    tZ80 Cpu{Memory, Control, Host, Cassette};

    void Load(uint16_t address, const std::vector<uint8_t>& bytes) {
        // Address is a uint16_t, so bytes written past FFFFh wrap around to 0000h.
        for (uint8_t b : bytes) Memory.Ram[address++] = b;
    }
    // One dispatch step; returns the cycles it charged.
    int32_t Step() {
        // Counts only cycles charged during this one StepInstruction call. The running total is
        // not reset.
        const int32_t before = Control.CycleCount;
        Cpu.StepInstruction();
        return Control.CycleCount - before;
    }
};

inline constexpr uint16_t CodeAt = 0x8000;

// Packs A into the high byte and F into the low byte, so Af(12h, 34h) is 1234h.
inline constexpr uint16_t Af(uint8_t a, uint8_t f) { return static_cast<uint16_t>(a << 8 | f); }

struct tRegs {
    uint16_t AF = 0, BC = 0, DE = 0, HL = 0, IX = 0, IY = 0, SP = 0;
};
struct tRegChanges {
    // An empty field means the register must still hold its Before value.
    std::optional<uint16_t> AF{}, BC{}, DE{}, HL{}, IX{}, IY{}, SP{};
};
struct tPoke {
    uint16_t Address;
    uint8_t Value;
};

// One instruction placed at CodeAt and executed by one dispatch step.
// Registers not named in After must keep their Before value.
struct tStepCase {
    const char* Name = "";
    std::vector<uint8_t> Code{};
    tRegs Before{};
    std::vector<tPoke> Memory{};
    tRegChanges After{};
    std::vector<tPoke> MemoryAfter{};
    uint16_t Pc = 0;
    int32_t Cycles = 0;
};

inline void RunStepCase(const tStepCase& c) {
    SCOPED_TRACE(c.Name);
    tMachine m;
    tZ80& cpu = m.Cpu;
    m.Load(CodeAt, c.Code);
    // Memory pokes are applied after the code is loaded, so a poke at CodeAt would overwrite the
    // instruction.
    for (const tPoke& p : c.Memory) m.Memory.Ram[p.Address] = p.Value;
    cpu.AF = c.Before.AF;
    cpu.BC = c.Before.BC;
    cpu.DE = c.Before.DE;
    cpu.HL = c.Before.HL;
    cpu.IX = c.Before.IX;
    cpu.IY = c.Before.IY;
    cpu.SP = c.Before.SP;
    cpu.PC = CodeAt;

    const int32_t cycles = m.Step();

    // Checking every register catches unintended writes as well as wrong results.
    EXPECT_EQ(cpu.AF, c.After.AF.value_or(c.Before.AF)) << "AF";
    EXPECT_EQ(cpu.BC, c.After.BC.value_or(c.Before.BC)) << "BC";
    EXPECT_EQ(cpu.DE, c.After.DE.value_or(c.Before.DE)) << "DE";
    EXPECT_EQ(cpu.HL, c.After.HL.value_or(c.Before.HL)) << "HL";
    EXPECT_EQ(cpu.IX, c.After.IX.value_or(c.Before.IX)) << "IX";
    EXPECT_EQ(cpu.IY, c.After.IY.value_or(c.Before.IY)) << "IY";
    EXPECT_EQ(cpu.SP, c.After.SP.value_or(c.Before.SP)) << "SP";
    // PC is compared as an absolute address. For example, a three-byte instruction that does not
    // jump must end at 8003h.
    EXPECT_EQ(cpu.PC, c.Pc) << "PC";
    EXPECT_EQ(cycles, c.Cycles) << "cycles";
    for (const tPoke& p : c.MemoryAfter)
        EXPECT_EQ(m.Memory.Ram[p.Address], p.Value) << "memory at " << std::hex << p.Address;
}

} // namespace kelvane
