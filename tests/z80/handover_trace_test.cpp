// Where the execution loop hands over and how many cycles have been charged by
// then, for fixed programs: batch sizes, delay counts, and flags and settings
// changed from inside an instruction (through the cassette port) or by HALT.
// The traces were recorded from the plain loop that tests every flag after
// every instruction; a faster loop must reproduce them exactly.
#include <sstream>

#include "z80_fixture.h"

namespace kelvane {
namespace {

// Copies 7 bytes with LDIR, then loops through indexed loads, CALL/RET, a CB
// rotate, DJNZ, JR and JP: instructions of many lengths and cycle counts.
const std::vector<uint8_t> MixedProgram = {
    0x31, 0x00, 0xF0,       // 8000 LD SP,F000h
    0x21, 0x00, 0x90,       // 8003 LD HL,9000h
    0x11, 0x00, 0xA0,       // 8006 LD DE,A000h
    0x01, 0x07, 0x00,       // 8009 LD BC,0007h
    0xED, 0xB0,             // 800C LDIR
    0x06, 0x05,             // 800E LD B,5
    0xDD, 0x21, 0x00, 0x90, // 8010 LD IX,9000h
    0xDD, 0x7E, 0x02,       // 8014 LD A,(IX+2)
    0xCD, 0x40, 0x80,       // 8017 CALL 8040h
    0x10, 0xF8,             // 801A DJNZ 8014h
    0x20, 0x01,             // 801C JR NZ,801Fh
    0x00,                   // 801E NOP
    0xC3, 0x03, 0x80,       // 801F JP 8003h
};
const std::vector<uint8_t> MixedSubroutine = {
    0x3C,       // 8040 INC A
    0xCB, 0x07, // 8041 RLC A
    0xC9,       // 8043 RET
};

// Writes to the cassette motor port every few instructions; the port's
// script changes the loop's flags and settings from inside the OUT.
const std::vector<uint8_t> PortProgram = {
    0x06, 0x03,       // 8000 LD B,3
    0x3C,             // 8002 INC A
    0x10, 0xFD,       // 8003 DJNZ 8002h
    0xD3, 0xFF,       // 8005 OUT (FFh),A
    0xDB, 0x9F,       // 8007 IN A,(9Fh)
    0xC3, 0x00, 0x80, // 8009 JP 8000h
};

class tScriptedCassette : public tRecordingCassette {
public:
    std::function<void(int)> OnMotor; // given the 1-based number of the call
    void MotorControl(uint8_t value) override {
        tRecordingCassette::MotorControl(value);
        if (OnMotor) OnMotor(static_cast<int>(MotorValues.size()));
    }
};

struct tTraceMachine {
    tKeyboardState Keyboard;
    tMemory Memory{Keyboard};
    tRunControl Control;
    tScriptedHost Host;
    tScriptedCassette Cassette;
    tZ80 Cpu{Memory, Control, Host, Cassette};
    std::ostringstream Trace;

    // Records "PC/cycles" at every hand-over and every wait while halted
    // (marked "W"); quits after the given number of hand-overs or 5 waits.
    explicit tTraceMachine(const std::vector<uint8_t>& program, int handOvers) {
        for (size_t i = 0; i < program.size(); ++i) Memory.Ram[CodeAt + i] = program[i];
        Cpu.PC = CodeAt;
        Host.OnHandOver = [this, handOvers](int n) {
            Record("");
            if (n >= handOvers) Control.QuitRequested = true;
        };
        Host.OnWaitForEvent = [this](int n) {
            Record("W");
            if (n >= 5) Control.QuitRequested = true;
        };
    }
    void Record(const char* mark) {
        Trace << mark << std::hex << std::uppercase << Cpu.PC << '/' << std::dec << Control.CycleCount << ' ';
    }
    std::string Finish() {
        Trace << "end " << std::hex << std::uppercase << Cpu.PC << '/' << std::dec << Control.CycleCount;
        return Trace.str();
    }
};

TEST(HandOverTrace, MixedProgramAtSeveralBatchSizesAndDelays) {
    struct tCase {
        int32_t BatchSize;
        int32_t DelayCount;
        const char* Expected;
    };
    const tCase cases[] = {
        {50, 0,
         "800C/695 8041/1328 8043/1957 801A/2588 8014/3222 801F/3850 "
         "800C/4503 8017/5157 8040/5795 8041/6420 end 8041/6420"},
        {50, 1,
         "8041/370 800C/716 801A/1009 801A/1346 801F/1650 8017/1999 "
         "800C/2324 8041/2641 8041/2978 801A/3280 end 801A/3280"},
        {50, 49,
         "800C/40 800C/82 800C/124 800C/166 8010/174 8017/207 "
         "8041/228 801A/246 8017/278 8041/299 end 8041/299"},
        {7, 2,
         "800C/82 800C/166 8017/207 801A/246 8041/299 8017/349 "
         "801A/388 8041/441 8017/491 801A/530 end 801A/530"},
        {0, 0,
         "8009/30 800C/40 800C/61 800C/82 800C/103 800C/124 "
         "800C/145 800C/166 800E/167 8010/174 end 8010/174"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "BatchSize " << c.BatchSize << ", DelayCount " << c.DelayCount);
        tTraceMachine m{MixedProgram, 10};
        for (size_t i = 0; i < MixedSubroutine.size(); ++i) m.Memory.Ram[0x8040 + i] = MixedSubroutine[i];
        m.Control.BatchSize = c.BatchSize;
        m.Control.DelayCount = c.DelayCount;
        m.Cpu.Run();
        EXPECT_EQ(m.Finish(), c.Expected);
    }
}

// From inside an instruction: a yield request ends the batch after it; new
// settings apply from that instruction on; the debugger switch ends the batch
// and the run; HALT ends the batch and waits.
TEST(HandOverTrace, FlagsAndSettingsChangedByAnInstruction) {
    struct tCase {
        const char* Name;
        std::function<void(tTraceMachine&, int)> OnMotor;
        const char* Expected;
    };
    const tCase cases[] = {
        {"yield request", [](tTraceMachine& m, int n) { m.Memory.YieldRequest = n % 3 == 0; },
         "8007/234 8007/489 8007/744 8007/999 8007/1254 8007/1509 end 8007/1509"},
        {"delay count", [](tTraceMachine& m, int n) { m.Control.DelayCount = n == 2 ? 3 : m.Control.DelayCount; },
         "8003/215 8000/340 8003/453 8007/574 8003/691 8003/810 end 8003/810"},
        {"batch size", [](tTraceMachine& m, int n) { m.Control.BatchSize = n == 2 ? 5 : m.Control.BatchSize; },
         "8007/149 8003/198 8000/255 8003/300 8003/351 8007/404 end 8007/404"},
        {"debugger", [](tTraceMachine& m, int n) { m.Control.DebuggerActive = n == 5; },
         "8007/404 end 8007/404"},
        {"quit", [](tTraceMachine& m, int n) { m.Control.QuitRequested = n == 5; },
         "8002/449 end 8002/449"},
        {"reset", [](tTraceMachine& m, int n) { m.Memory.ResetRequest = n == 5; },
         "8002/449 34/657 67/861 9A/1065 CD/1269 100/1473 end 100/1473"},
        {"halt", [](tTraceMachine& m, int n) { m.Memory.Ram[0x8007] = n == 5 ? 0x76 : 0xDB; },
         "W8008/408 W8008/408 W8008/408 W8008/408 W8008/408 end 8008/408"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.Name);
        tTraceMachine m{PortProgram, 6};
        m.Cassette.OnMotor = [&](int n) { c.OnMotor(m, n); };
        m.Cpu.Run();
        EXPECT_EQ(m.Finish(), c.Expected);
    }
}

} // namespace
} // namespace kelvane
