// The complete mode: the real Z80's flags (5 and 3, H after OR/XOR, DAA),
// MEMPTR, the I/O group, R, the documented timings, and interrupts.
#include <algorithm>
#include <utility>

#include "z80_fixture.h"

namespace kelvane {
namespace {

// A machine in the complete mode; Step runs one boundary (an accepted
// interrupt counts as one) and returns its cycles.
struct tComplete : tMachine {
    tComplete() { Cpu.SetMode(tCpuMode::Complete); }
    // Measures one boundary as the growth of Control.CycleCount around a single Cpu.Step, so an
    // accepted interrupt or a whole run of HALT repeats comes back as one number.
    int32_t Step() {
        const int32_t before = Control.CycleCount;
        Cpu.Step();
        return Control.CycleCount - before;
    }
    // Reads a little-endian word from RAM, low byte first: bytes 02h at F000h and 80h at F001h
    // give 8002h, the form in which a pushed return address is checked.
    uint16_t Peek16(uint16_t address) const {
        return static_cast<uint16_t>(Memory.Ram[address] | (Memory.Ram[address + 1] << 8));
    }
};

// One single-instruction case: Before gives the starting registers, Memory is poked after the code
// is loaded, and AF, Cycles and Length are what must hold after exactly one Step.
struct tCompleteCase {
    const char* Name;
    std::vector<uint8_t> Code;
    tRegs Before;
    std::vector<tPoke> Memory;
    uint16_t AF;      // after
    int32_t Cycles;
    int Length;       // PC after, relative to CodeAt
};

// Each case gets a fresh machine, so registers not named in Before, and also I, R and WZ, start
// from the values a new machine has.
void RunCase(const tCompleteCase& c) {
    SCOPED_TRACE(c.Name);
    tComplete m;
    m.Load(CodeAt, c.Code);
    // The pokes come after Load, so a poke at an address inside the code would replace a code
    // byte.
    for (const tPoke& p : c.Memory) m.Memory.Ram[p.Address] = p.Value;
    m.Cpu.AF = c.Before.AF;
    m.Cpu.BC = c.Before.BC;
    m.Cpu.DE = c.Before.DE;
    m.Cpu.HL = c.Before.HL;
    m.Cpu.IX = c.Before.IX;
    m.Cpu.IY = c.Before.IY;
    m.Cpu.SP = c.Before.SP;
    m.Cpu.PC = CodeAt;
    // Exactly one Step, so every case must be a single instruction and must not meet an interrupt.
    EXPECT_EQ(m.Step(), c.Cycles) << "cycles";
    EXPECT_EQ(m.Cpu.AF, c.AF) << "AF";
    EXPECT_EQ(m.Cpu.PC, CodeAt + c.Length) << "PC";
}

TEST(CompleteMode, FlagsAsTheRealChipSetsThem) {
    // Af takes A and then F, as these cases show, and 0x28 is flag bits 5 and 3; for DAA after
    // 9Ah, the low nibble Ah is over 9, so 06h is added, and A is then over 99h, so 60h is added,
    // giving 00h with C and H set and even parity in P/V.
    const tCompleteCase cases[] = {
        {"ADD A,B copies bits 5 and 3 of the result", {0x80}, {.AF = Af(0x20, 0), .BC = 0x0800}, {}, Af(0x28, 0x28), 4, 1},
        {"CP B takes bits 5 and 3 from the operand", {0xB8}, {.AF = Af(0x00, 0), .BC = 0x2800}, {}, Af(0x00, 0xBB), 4, 1},
        {"OR B clears H", {0xB0}, {.AF = Af(0x01, FlagH), .BC = 0x0200}, {}, Af(0x03, FlagPV), 4, 1},
        {"XOR A clears H", {0xAF}, {.AF = Af(0x55, 0xFF)}, {}, Af(0x00, FlagZ | FlagPV), 4, 1},
        {"AND B sets H", {0xA0}, {.AF = Af(0xFF, 0), .BC = 0x0F00}, {}, Af(0x0F, FlagH | FlagPV | 0x08), 4, 1},
        {"DAA after 9Ah: parity in P/V", {0x27}, {.AF = Af(0x9A, 0)}, {}, Af(0x00, FlagZ | FlagPV | FlagH | FlagC), 4, 1},
        {"DAA after a subtraction", {0x27}, {.AF = Af(0x0F, FlagN)}, {}, Af(0x09, FlagN | FlagPV | 0x08), 4, 1},
        {"SCF copies bits 5 and 3 of A", {0x37}, {.AF = Af(0x28, FlagZ)}, {}, Af(0x28, FlagZ | 0x28 | FlagC), 4, 1},
        {"CCF moves C to H", {0x3F}, {.AF = Af(0x00, FlagC)}, {}, Af(0x00, FlagH), 4, 1},
        {"CPL", {0x2F}, {.AF = Af(0xD7, 0)}, {}, Af(0x28, 0x28 | FlagH | FlagN), 4, 1},
        {"RLCA copies bits 5 and 3 of A", {0x07}, {.AF = Af(0x14, 0)}, {}, Af(0x28, 0x28), 4, 1},
        {"INC A to 80h", {0x3C}, {.AF = Af(0x7F, FlagC)}, {}, Af(0x80, FlagS | FlagH | FlagPV | FlagC), 4, 1},
        {"ADD HL,BC: 5 and 3 from the high byte", {0x09}, {.AF = Af(0, 0), .BC = 0x2000, .HL = 0x0800}, {},
         Af(0, 0x28), 11, 2 - 1},
        {"SLL A (CB 37)", {0xCB, 0x37}, {.AF = Af(0x80, 0)}, {}, Af(0x01, FlagC), 8, 2},
        {"BIT 7,A: S from the bit, 5 and 3 from A", {0xCB, 0x7F}, {.AF = Af(0xA8, FlagC)}, {},
         Af(0xA8, FlagS | FlagH | 0x28 | FlagC), 8, 2},
        {"BIT 0,B on a clear bit sets Z and P/V", {0xCB, 0x40}, {.AF = Af(0, 0), .BC = 0xFE00}, {},
         Af(0, FlagZ | FlagPV | FlagH | 0x28), 8, 2},
        {"NEG", {0xED, 0x44}, {.AF = Af(0x01, 0)}, {}, Af(0xFF, FlagS | FlagH | FlagN | FlagC | 0x28), 8, 2},
        {"ADD A,IXH (DD 84)", {0xDD, 0x84}, {.AF = Af(0x01, 0), .IX = 0x0700}, {}, Af(0x08, 0x08), 8, 2},
    };
    // RunCase builds its own machine, so the cases leave no state behind for one another.
    for (const auto& c : cases) RunCase(c);
}

TEST(CompleteMode, DocumentedCycles) {
    // Cases with an empty Before expect AF 0; the DD-prefixed INC B costs 4 for the prefix plus
    // the 4 of INC B.
    const tCompleteCase cases[] = {
        {"LD B,C", {0x41}, {}, {}, 0, 4, 1},
        {"JP NZ not taken", {0xC2, 0x00, 0x90}, {.AF = Af(0, FlagZ)}, {}, Af(0, FlagZ), 10, 3},
        {"CALL NZ not taken", {0xC4, 0x00, 0x90}, {.AF = Af(0, FlagZ)}, {}, Af(0, FlagZ), 10, 3},
        {"unknown ED: an 8-cycle no-op", {0xED, 0x00}, {}, {}, 0, 8, 2},
        {"DD before INC B: INC B 4 cycles later", {0xDD, 0x04}, {.BC = 0x0100}, {}, 0, 8, 2},
        {"LD IXH,n", {0xDD, 0x26, 0x12}, {}, {}, 0, 11, 3},
        {"IM 2", {0xED, 0x5E}, {}, {}, 0, 8, 2},
        {"OUT (C),A", {0xED, 0x79}, {}, {}, 0, 12, 2},
    };
    for (const auto& c : cases) RunCase(c);

    // The taken conditional call is checked outside the table because it pushes a return address,
    // so SP must point into RAM and PC must land on the target.
    tComplete m;
    m.Load(CodeAt, {0xCC, 0x00, 0x90}); // CALL Z taken
    m.Cpu.PC = CodeAt;
    m.Cpu.SP = 0xF000;
    // Only Z is set, so the CALL Z condition holds and the call is taken for 17 cycles.
    m.Cpu.F() = FlagZ;
    EXPECT_EQ(m.Step(), 17);
    EXPECT_EQ(m.Cpu.PC, 0x9000);
}

TEST(CompleteMode, IndexPrefixForms) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    cpu.IX = 0x7A7B;
    cpu.BC = 0x0100;
    // Traced from IX 7A7Bh: IXH takes IXL, giving 7B7Bh; INC IXL makes it 7B7Ch; (IX+2) is then
    // 7B7Eh; the five instructions take 2+2+3+4+4 = 15 bytes.
    m.Load(CodeAt, {0xDD, 0x65,              // LD IXH,IXL
                    0xDD, 0x04,              // INC B (the prefix ignored)
                    0xFD, 0xDD, 0x2C,        // FD ignored, INC IXL
                    0xDD, 0xCB, 0x02, 0x00,  // RLC (IX+2),B
                    0xDD, 0xCB, 0x02, 0xC7}); // SET 0,(IX+2),A
    cpu.PC = CodeAt;
    m.Step();
    EXPECT_EQ(cpu.IX, 0x7B7B);
    m.Step();
    EXPECT_EQ(cpu.B(), 0x02);
    // 12 is 4 for the ignored FD plus 8 for the DD-prefixed INC IXL.
    EXPECT_EQ(m.Step(), 12);
    EXPECT_EQ(cpu.IX, 0x7B7C);
    // Poked only now because the address depends on IX after the INC IXL: 7B7Ch + 2.
    m.Memory.Ram[0x7B7E] = 0x81;
    m.Step();
    // RLC turns 81h into 03h, with bit 7 going round into bit 0, and the undocumented form copies
    // the result to B.
    EXPECT_EQ(m.Memory.Ram[0x7B7E], 0x03);
    EXPECT_EQ(cpu.B(), 0x03);
    // SET 0 leaves 03h as it is, and the DD CB ... C7 form also copies the result into A.
    m.Step();
    EXPECT_EQ(cpu.A(), 0x03);
    EXPECT_EQ(cpu.PC, CodeAt + 15);
}

// MEMPTR (WZ) after the instructions that set it, seen directly and through
// BIT n,(HL), whose flags 5 and 3 come from its high byte.
TEST(CompleteMode, MemptrAfterTheInstructionsThatSetIt) {
    struct tMemptrCase {
        const char* Name;
        std::vector<uint8_t> Code;
        uint16_t WZ;
    };
    // With A 12h, BC 7000h, HL 7100h and IX 6800h, traced: LD (BC),A gives A:(C+1) = 1201h; OUT
    // (n),A gives A:(n+1 & FFh) = 1200h; IN A,(n) gives 12FFh-style A:n + 1, here 1234h + 1;
    // (IX-2) gives 67FEh.
    const tMemptrCase cases[] = {
        {"LD A,(BC)", {0x0A}, 0x7001},
        {"LD (BC),A", {0x02}, 0x1201},
        {"LD A,(nn)", {0x3A, 0xFF, 0x27}, 0x2800},
        {"LD (nn),A", {0x32, 0xFF, 0x70}, 0x1200},
        {"LD HL,(nn)", {0x2A, 0x34, 0x72}, 0x7235},
        {"LD (nn),DE", {0xED, 0x53, 0x34, 0x72}, 0x7235},
        {"JP nn", {0xC3, 0x00, 0x90}, 0x9000},
        {"CALL nn", {0xCD, 0x00, 0x90}, 0x9000},
        {"JR", {0x18, 0x10}, CodeAt + 0x12},
        {"JR NZ taken", {0x20, 0x10}, CodeAt + 0x12},
        {"JR Z not taken leaves it", {0x28, 0x10}, 0x5555},
        {"DJNZ not taken leaves it", {0x10, 0x10}, 0x5555},
        {"ADD HL,BC", {0x09}, 0x7101},
        {"IN A,(n)", {0xDB, 0x34}, 0x1235},
        {"OUT (n),A", {0xD3, 0xFF}, 0x1200},
        {"LD B,(IX+d)", {0xDD, 0x46, 0xFE}, 0x67FE},
        {"RLD", {0xED, 0x6F}, 0x7101},
        {"IN B,(C)", {0xED, 0x40}, 0x7001},
        {"BIT 0,(IX+d)", {0xDD, 0xCB, 0x10, 0x46}, 0x6810},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tComplete m;
        m.Load(CodeAt, c.Code);
        m.Cpu.PC = CodeAt;
        m.Cpu.A() = 0x12;
        // For DJNZ, B starts at 1 so the decrement reaches 0 and the branch falls through, which
        // shows that a not-taken DJNZ leaves WZ alone.
        m.Cpu.BC = static_cast<uint16_t>(c.Code[0] == 0x10 ? 0x0100 : 0x7000); // DJNZ: B 1 falls through
        m.Cpu.HL = 0x7100;
        m.Cpu.DE = 0x4455;
        m.Cpu.IX = 0x6800;
        m.Cpu.SP = 0xF000;
        // WZ is preset to 5555h so the cases that must not touch it can be told apart.
        m.Cpu.WZ = 0x5555;
        m.Step();
        EXPECT_EQ(m.Cpu.WZ, c.WZ);
    }

    // BIT 0,(HL) shows the high byte of what LD A,(27FFh) left behind.
    tComplete m;
    // LD A,(27FFh) leaves WZ at 2800h; bit 0 of the 01h at (HL) is set, so Z and P/V stay clear
    // and the expected flags are only H plus 28h, taken from the high byte of WZ.
    m.Load(CodeAt, {0x3A, 0xFF, 0x27, 0xCB, 0x46});
    m.Cpu.PC = CodeAt;
    m.Cpu.HL = 0x7100;
    m.Memory.Ram[0x7100] = 0x01;
    m.Step();
    // F is cleared between the steps because BIT keeps C, so the expected value would otherwise
    // depend on the flags from before.
    m.Cpu.F() = 0;
    m.Step();
    EXPECT_EQ(m.Cpu.F(), FlagH | 0x28);
}

// A port device that answers the port's full address and records writes.
struct tTestPorts {
    // Writes keeps the full 16-bit port address together with the value; Reads keeps each port
    // address read, in order.
    std::vector<std::pair<uint16_t, uint8_t>> Writes;
    std::vector<uint16_t> Reads;
    static uint8_t In(void* context, uint16_t port) {
        auto& self = *static_cast<tTestPorts*>(context);
        self.Reads.push_back(port);
        // The answer is 80h plus the number of reads so far, so the reads return 81h, 82h, 83h and
        // so on, and each answer tells which read it was.
        return static_cast<uint8_t>(0x80 + self.Reads.size());
    }
    static void Out(void* context, uint16_t port, uint8_t value) {
        static_cast<tTestPorts*>(context)->Writes.emplace_back(port, value);
    }
};

TEST(CompleteMode, InputOutputGroupWithAPortDevice) {
    tComplete m;
    tTestPorts ports;
    tZ80& cpu = m.Cpu;
    // Ports takes the In callback, the Out callback and the context pointer handed to both.
    cpu.Ports = {&tTestPorts::In, &tTestPorts::Out, &ports};
    m.Load(CodeAt, {0xED, 0x50,  // IN D,(C)
                    0xED, 0x70,  // IN (C): flags only
                    0xED, 0x59,  // OUT (C),E
                    0xED, 0x71,  // OUT (C),0
                    0xED, 0xB2,  // INIR
                    0xED, 0xB3}); // OTIR
    cpu.PC = CodeAt;
    // B is 03h, so the port's full address is 0312h and INIR later makes three passes.
    cpu.BC = 0x0312;
    cpu.E() = 0x5A;
    cpu.HL = 0x7000;
    cpu.F() = FlagC;
    EXPECT_EQ(m.Step(), 12);
    EXPECT_EQ(cpu.D(), 0x81);
    // 81h has bit 7 set and two bits set in all, so S and P/V are set; H and N are cleared and C
    // is kept from before.
    EXPECT_EQ(cpu.F(), FlagS | FlagPV | FlagC); // 81h: even parity
    // IN (C) reads 82h but stores it nowhere, so D keeps 81h; 82h also has two bits set, so the
    // flags repeat.
    m.Step();
    EXPECT_EQ(cpu.D(), 0x81);
    EXPECT_EQ(cpu.F(), FlagS | FlagPV | FlagC); // 82h
    m.Step();
    m.Step();
    ASSERT_EQ(ports.Writes.size(), 2u);
    EXPECT_EQ(ports.Writes[0], (std::pair<uint16_t, uint8_t>{0x0312, 0x5A}));
    EXPECT_EQ(ports.Writes[1], (std::pair<uint16_t, uint8_t>{0x0312, 0x00}));

    // INIR: three passes, 21 + 21 + 16 cycles, B counting down on the port's high byte.
    EXPECT_EQ(m.Step() + m.Step() + m.Step(), 58);
    EXPECT_EQ(cpu.B(), 0);
    EXPECT_EQ(cpu.PC, CodeAt + 10);
    EXPECT_NE(cpu.F() & FlagZ, 0);
    // Skipping the first two reads leaves INIR's three; each port address carries B from before
    // that pass's decrement.
    EXPECT_EQ((std::vector<uint16_t>{ports.Reads.begin() + 2, ports.Reads.end()}),
              (std::vector<uint16_t>{0x0312, 0x0212, 0x0112}));
    EXPECT_EQ(m.Memory.Ram[0x7000], 0x83);
    EXPECT_EQ(m.Memory.Ram[0x7002], 0x85);
    EXPECT_EQ(cpu.HL, 0x7003);

    // OTIR: B is decremented before the byte goes out.
    cpu.B() = 2;
    // With B 2 and HL back at 7000h, OTIR sends the 83h and 84h stored by INIR, and the high bytes
    // 01h and 00h show B already decremented; two Steps cover the repeat and the final pass.
    cpu.HL = 0x7000;
    m.Step();
    m.Step();
    ASSERT_EQ(ports.Writes.size(), 4u);
    EXPECT_EQ(ports.Writes[2], (std::pair<uint16_t, uint8_t>{0x0112, 0x83}));
    EXPECT_EQ(ports.Writes[3], (std::pair<uint16_t, uint8_t>{0x0012, 0x84}));
    EXPECT_EQ(cpu.PC, CodeAt + 12);
}

TEST(CompleteMode, RCountsOpcodeFetchesAndKeepsBit7) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    m.Load(CodeAt, {0x00,                    // NOP: 1
                    0xDD, 0x21, 0x00, 0x00,  // LD IX,0: 2
                    0xCB, 0x00,              // RLC B: 2
                    0xDD, 0xCB, 0x00, 0x06,  // RLC (IX+0): 2
                    0xED, 0x5F});            // LD A,R: 2 before the read
    cpu.PC = CodeAt;
    // The five instructions refresh R 1+2+2+2+2 = 9 times before LD A,R reads it: only the prefix
    // and CB bytes count for DD CB, and not the displacement or the final opcode byte.
    for (int i = 0; i < 5; ++i) m.Step();
    EXPECT_EQ(cpu.A(), 9);

    // The program is loaded over the first one at CodeAt, and the CPU runs on from its previous
    // state; LD R,A sets R to FEh, then the two NOPs and LD A,R's two fetches add 4 to the low
    // seven bits.
    m.Load(CodeAt, {0x3E, 0xFE, 0xED, 0x4F, 0x00, 0x00, 0xED, 0x5F}); // LD A,FEh; LD R,A; NOP; NOP; LD A,R
    cpu.PC = CodeAt;
    for (int i = 0; i < 5; ++i) m.Step();
    EXPECT_EQ(cpu.A(), 0x82); // 7Eh + 4 wraps within bits 6-0; bit 7 stays
    EXPECT_EQ(cpu.R(), 0x82);
}

TEST(CompleteMode, LdAIAndLdARShowIff2InPV) {
    tComplete m;
    m.Load(CodeAt, {0xED, 0x57, 0xFB, 0xED, 0x57});
    m.Cpu.PC = CodeAt;
    m.Cpu.I = 0x80;
    m.Step();
    EXPECT_EQ(m.Cpu.F(), FlagS);
    m.Step();
    m.Step();
    EXPECT_EQ(m.Cpu.F(), FlagS | FlagPV);
}

// ---- Interrupts ----

struct tInterruptCase {
    const char* Name;
    // The interrupt mode that is written into IM before the run.
    uint8_t Mode;          // IM
    int32_t Cycles;        // of the acceptance
    uint16_t Handler;      // PC after it
};

TEST(CompleteMode, InterruptModesAcceptAtTheBoundaryAfterTheInstructionAfterEi) {
    // For IM 2 the vector address is I:FFh = 90FFh, and the 34h, 12h stored there form handler
    // 1234h; the vector read makes it 19 cycles against 13 for the other modes.
    const tInterruptCase cases[] = {
        {"IM 0: RST 38h from the FFh on the bus", 0, 13, 0x0038},
        {"IM 1", 1, 13, 0x0038},
        {"IM 2: the vector at I:FFh", 2, 19, 0x1234},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tComplete m;
        tZ80& cpu = m.Cpu;
        m.Load(CodeAt, {0xFB, 0x00, 0x00}); // EI; NOP; NOP
        m.Memory.Ram[0x90FF] = 0x34;
        m.Memory.Ram[0x9100] = 0x12;
        cpu.I = 0x90;
        cpu.IM = c.Mode;
        cpu.SP = 0xF000;
        cpu.PC = CodeAt;
        // The line is high before EI runs, so accepting it only at the boundary after the
        // following NOP is down to the EI delay and not to when the line was raised.
        m.Control.Interrupts.Raise(IntClock);
        EXPECT_EQ(m.Step(), 4); // EI
        EXPECT_EQ(m.Step(), 4); // the NOP after it runs first
        EXPECT_EQ(cpu.PC, CodeAt + 2);
        EXPECT_EQ(m.Step(), c.Cycles);
        EXPECT_EQ(cpu.PC, c.Handler);
        // The pushed return address is CodeAt + 2, the second NOP, which has not run.
        EXPECT_EQ(m.Peek16(cpu.SP), CodeAt + 2);
        EXPECT_EQ(cpu.IFF, 0);
        EXPECT_EQ(cpu.IFF2, 0);
        m.Control.Interrupts.Lower(IntClock);
    }
}

TEST(CompleteMode, DisabledInterruptsAreNotAcceptedAndTheSpecifiedModeNeverAccepts) {
    tComplete m;
    // DI keeps IFF clear, so the raised line is ignored and both instructions run.
    m.Load(CodeAt, {0xF3, 0x00}); // DI; NOP
    m.Cpu.PC = CodeAt;
    m.Control.Interrupts.Raise(IntClock);
    m.Step();
    m.Step();
    EXPECT_EQ(m.Cpu.PC, CodeAt + 2);

    // A plain tMachine has not been put into the complete mode; there EI and two NOPs run straight
    // through with the line raised, so PC ends at CodeAt + 3.
    tMachine plain;
    plain.Load(CodeAt, {0xFB, 0x00, 0x00});
    plain.Cpu.PC = CodeAt;
    plain.Control.Interrupts.Raise(IntClock);
    for (int i = 0; i < 3; ++i) plain.Cpu.Step();
    EXPECT_EQ(plain.Cpu.PC, CodeAt + 3);
}

TEST(CompleteMode, HaltRepeatsUntilAnInterruptAndReturnsAfterIt) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    m.Load(CodeAt, {0xFB, 0x76}); // EI; HALT
    cpu.IM = 1;
    cpu.SP = 0xF000;
    cpu.PC = CodeAt;
    m.Step();
    // R is sampled after EI, so every 4-cycle HALT repeat after this point should add one refresh.
    const uint8_t r = cpu.R();
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(m.Step(), 4);
    EXPECT_EQ(cpu.PC, CodeAt + 1); // still on the HALT
    EXPECT_EQ(cpu.R(), r + 2);      // refreshing all along
    // Halted stays false because interrupts are enabled; in the batch test further down, a HALT
    // run with interrupts off does leave Halted set.
    EXPECT_FALSE(cpu.Halted);
    m.Control.Interrupts.Raise(IntClock);
    // IM 1 takes 13 cycles, and the return address pushed is the one after the HALT, CodeAt + 2.
    EXPECT_EQ(m.Step(), 13);
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(m.Peek16(cpu.SP), CodeAt + 2);
}

// Waiting for a device, HALT's repeats up to the deadline pass in one step:
// the time and the refreshes are those of the repeats.
TEST(CompleteMode, HaltSkipsToTheDeviceDeadline) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    tInterruptLines& lines = m.Control.Interrupts;
    // When the scheduled deadline is reached, the service raises the clock line.
    lines.SetService([](void* context) { static_cast<tInterruptLines*>(context)->Raise(IntClock); }, &lines);
    m.Load(CodeAt, {0x76}); // HALT
    cpu.IFF = cpu.IFF2 = 1;
    cpu.IM = 1;
    cpu.SP = 0xF000;
    cpu.PC = CodeAt;
    lines.ScheduleAt(44350);
    // A single Step covers the HALT repeats up to just short of the deadline; R is checked as one
    // refresh per 4 cycles, so 44344 cycles would give 11086 & 7Fh = 78.
    const int32_t halted = m.Step();
    EXPECT_GE(halted, 44350 - 8);
    EXPECT_LT(halted, 44350);
    EXPECT_EQ(cpu.R(), (halted / 4) & 0x7F);
    EXPECT_EQ(cpu.PC, CodeAt);
    while (lines.Now() < 44350) m.Step();
    EXPECT_EQ(m.Step(), 13);
    EXPECT_EQ(cpu.PC, 0x0038);
    // The return address is CodeAt + 1, past the single HALT.
    EXPECT_EQ(m.Peek16(cpu.SP), CodeAt + 1);
}

TEST(CompleteMode, NmiKeepsIff1InIff2AndRetnRestoresIt) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    m.Load(CodeAt, {0x00, 0x00});
    // RETN is placed at 0066h, the address the NMI jumps to.
    m.Load(0x0066, {0xED, 0x45}); // RETN
    cpu.IFF = cpu.IFF2 = 1;
    cpu.SP = 0xF000;
    cpu.PC = CodeAt;
    m.Step();
    m.Control.Interrupts.RaiseNmi();
    // The NMI takes 11 cycles, clears IFF1, keeps IFF2 and clears the pending flag.
    EXPECT_EQ(m.Step(), 11);
    EXPECT_EQ(cpu.PC, 0x0066);
    EXPECT_EQ(cpu.IFF, 0);
    EXPECT_EQ(cpu.IFF2, 1);
    EXPECT_FALSE(m.Control.Interrupts.NmiPending);
    // RETN takes 14 cycles, pops CodeAt + 1, the second NOP, and copies IFF2 back into IFF1.
    EXPECT_EQ(m.Step(), 14);
    EXPECT_EQ(cpu.PC, CodeAt + 1);
    EXPECT_EQ(cpu.IFF, 1);
}

// A device deadline reached inside a batch: the service raises the line, and
// the interrupt is taken at the next boundary, not when the batch ends.
TEST(CompleteMode, DeviceDeadlineInterruptsARunningBatch) {
    tComplete m;
    tZ80& cpu = m.Cpu;
    tInterruptLines& lines = m.Control.Interrupts;
    // Records the scheduler's time when the service runs, so the test can tell when the deadline
    // was handled.
    struct tTick {
        tInterruptLines* Lines;
        uint64_t ServicedAt = 0;
    } tick{&lines};
    lines.SetService(
        [](void* context) {
            auto& t = *static_cast<tTick*>(context);
            t.ServicedAt = t.Lines->Now();
            t.Lines->Raise(IntClock);
        },
        &tick);
    // JR $ jumps to itself for ever, so only an accepted interrupt can take PC away from CodeAt +
    // 3.
    m.Load(CodeAt, {0xED, 0x56, 0xFB, 0x18, 0xFE}); // IM 1; EI; JR $
    // Accepting the interrupt clears the enable flags, so the HALT at the IM 1 handler stays
    // asleep, which is what Halted and PC 0039h check.
    m.Memory.Ram[0x0038] = 0x76;                    // HALT with interrupts off: sleeps
    cpu.SP = 0xF000;
    cpu.PC = CodeAt;
    // The batch is far longer than the 1000-cycle deadline, so the interrupt must have been taken
    // inside it.
    m.Control.BatchSize = 100000;
    lines.ScheduleAt(lines.Now() + 1000);
    cpu.RunBatch();
    EXPECT_TRUE(cpu.Halted);
    EXPECT_EQ(cpu.PC, 0x0039);
    EXPECT_GE(tick.ServicedAt, 1000u);
    // JR $ takes 12 cycles, so the first boundary past the deadline falls less than 12 cycles
    // after it.
    EXPECT_LT(tick.ServicedAt, 1000u + 12); // at the first boundary past the deadline
    EXPECT_EQ(m.Peek16(cpu.SP), CodeAt + 3);
}

} // namespace
} // namespace kelvane
