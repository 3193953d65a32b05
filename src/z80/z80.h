#pragma once
// The emulated Z80 processor.
//
// Registers are plain fields, read and written directly by the debugger and the
// loaders:
//   - pairs BC DE HL AF, the alternates BC2 DE2 HL2 AF2 and IX IY are tRegPair
//     (register_pair.h): assign and read them like uint16_t (cpu.HL = 0x1234;
//     uint16_t v = cpu.HL;);
//   - PC and SP are uint16_t;
//   - the byte registers are the halves of their pairs, reached through
//     reference accessors: cpu.A() = 0x12; uint8_t b = cpu.B(); likewise F C D E
//     H L, the alternates A2() F2() B2() C2() D2() E2() H2() L2() and the index
//     halves IXH() IXL() IYH() IYL(). cpu.HL.Hi() is the same byte as cpu.H().
//
// Execution is table driven: one bound member-function pointer per opcode in
// the dispatch tables, the clock cycles in separate cycle tables.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/host.h"
#include "memory/memory.h"
#include "z80/cassette_port.h"
#include "z80/register_pair.h"
#include "z80/run_control.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KELVANE_Z80_PLAIN_ENTRIES 1
#else
#define KELVANE_Z80_PLAIN_ENTRIES 0
#endif

namespace kelvane {

class tZ80;
using tOpHandler = void (tZ80::*)();

struct tCycleEntry {
    int32_t Base = 0;  // charged every time the instruction executes
    int32_t Extra = 0; // added by the handler when its condition holds
};

using tOpTable = std::array<tOpHandler, 256>;

// The processor's two modes, chosen before a run (at power-on):
//   Specified: the instruction set as this machine's processor is specified,
//     without interrupts, R or port I/O on (C); the tables as they always were.
//   Complete: the real Z80, documented and undocumented: flags 5 and 3, MEMPTR,
//     the I/O group, R, interrupt modes, IFF1/IFF2, NMI, documented timings.
// The mode is a choice of table entries and of the run loop, made once per
// run: no instruction tests it.
enum class tCpuMode { Specified, Complete };

// Port devices beyond the cassette port (complete mode's I/O): a plain
// function pair, called only by IN and OUT.
struct tPortBus {
    uint8_t (*In)(void* context, uint16_t port) = nullptr; // nullptr: the bus reads FFh
    void (*Out)(void* context, uint16_t port, uint8_t value) = nullptr;
    void* Context = nullptr;
};
using tCycleTable = std::array<tCycleEntry, 256>;

// Flag bits of F.
inline constexpr uint8_t FlagS = 0x80;
inline constexpr uint8_t FlagZ = 0x40;
inline constexpr uint8_t FlagH = 0x10;
inline constexpr uint8_t FlagPV = 0x04;
inline constexpr uint8_t FlagN = 0x02;
inline constexpr uint8_t FlagC = 0x01;

class tZ80 final {
public:
    tZ80(tMemory& memory, tRunControl& control, tHost& host, tCassettePort& cassette);
    tZ80(const tZ80&) = delete;
    tZ80& operator=(const tZ80&) = delete;

    tRegPair BC, DE, HL, AF;
    uint16_t Operand = 0; // work word of the handlers that take a 16-bit operand
    tRegPair BC2, DE2, HL2, AF2;
    tRegPair IX, IY;
    uint16_t PC = 0;
    uint16_t SP = 0;
    uint8_t IFF = 0; // IFF1: set by EI, cleared by DI; read only in complete mode
    uint8_t I = 0;
    bool Halted = false;

    // Complete mode's state.
    uint8_t IFF2 = 0;
    uint8_t IM = 0;          // interrupt mode 0, 1 or 2
    uint16_t WZ = 0;         // MEMPTR, the internal address register
    uint32_t Refresh = 0;    // counts opcode fetches: R's bits 6-0
    uint8_t RBit7 = 0;       // R's bit 7, kept from the last LD R,A
    bool IntBlocked = false; // the instruction after EI: no interrupt before it
    bool HaltLoop = false;   // HALT with interrupts possible: PC stays on the HALT
    tPortBus Ports;
    uint8_t R() const { return static_cast<uint8_t>(RBit7 | (Refresh & 0x7F)); }
    void SetR(uint8_t value) {
        Refresh = value;
        RBit7 = value & 0x80;
    }

    tCpuMode Mode() const { return CpuMode; }
    // Fills the tables for mode; with the power-on state of the complete
    // mode's registers (IFF1, IFF2, IM, R cleared). Never during a run.
    void SetMode(tCpuMode mode);
    // The mode the next power-on (the power button, ResetRequest) brings;
    // memory is kept.
    tCpuMode NextMode = tCpuMode::Specified;
    // Called at the end of every PowerOn: the machine's devices restart with the
    // processor (the Expansion Interface, the boot from disk).
    struct tPowerOnHook {
        void (*Function)(void* context) = nullptr;
        void* Context = nullptr;
    } OnPowerOn;
    // The power button's restart: PC 0000h, the interrupt logic reset, the
    // next mode applied. Returns whether the mode changed.
    bool PowerOn();
    // The power-on/reset state of the interrupt logic (complete mode).
    void ResetInterruptState();

    uint8_t& A() { return AF.Hi(); }
    uint8_t& F() { return AF.Lo(); }
    uint8_t& B() { return BC.Hi(); }
    uint8_t& C() { return BC.Lo(); }
    uint8_t& D() { return DE.Hi(); }
    uint8_t& E() { return DE.Lo(); }
    uint8_t& H() { return HL.Hi(); }
    uint8_t& L() { return HL.Lo(); }
    uint8_t& A2() { return AF2.Hi(); }
    uint8_t& F2() { return AF2.Lo(); }
    uint8_t& B2() { return BC2.Hi(); }
    uint8_t& C2() { return BC2.Lo(); }
    uint8_t& D2() { return DE2.Hi(); }
    uint8_t& E2() { return DE2.Lo(); }
    uint8_t& H2() { return HL2.Hi(); }
    uint8_t& L2() { return HL2.Lo(); }
    uint8_t& IXH() { return IX.Hi(); }
    uint8_t& IXL() { return IX.Lo(); }
    uint8_t& IYH() { return IY.Hi(); }
    uint8_t& IYL() { return IY.Lo(); }

    // Executes one instruction: fetch the opcode directly from Ram (no memory
    // map), dispatch, then charge the opcode's base cycles.
    [[gnu::always_inline]] void StepInstruction() { StepInstruction(Memory.Ram.data(), Control.CycleCount); }
    // The same with the RAM and the cycle counter passed in: no handler moves
    // them, so a loop can keep their addresses in registers.
    [[gnu::always_inline]] void StepInstruction(const uint8_t* ram, int32_t& cycleCount) {
        const uint8_t op = ram[PC];
        Dispatch(OpsMain, EntriesMain, op);
        cycleCount = static_cast<int32_t>(static_cast<uint32_t>(cycleCount) +
                                          static_cast<uint32_t>(CyclesMain[op].Base));
    }

    // Complete mode's instruction: R counts the opcode fetch.
    [[gnu::always_inline]] void StepComplete(const uint8_t* ram, int32_t& cycleCount) {
        ++Refresh;
        StepInstruction(ram, cycleCount);
    }
    // One instruction at a boundary in either mode; in complete mode with the
    // device deadline and interrupt acceptance before it (an accepted
    // interrupt is the step). For single steps and tests.
    void Step();
    // Complete mode's boundary: services due devices, accepts a pending NMI
    // or interrupt, else executes one instruction.
    void StepChecked();
    void AcceptInterrupt();
    void AcceptNmi();

    void Run();         // execution loop; returns when QuitRequested or DebuggerActive
    void ResetAndRun(); // PC = 0000h, then Run
    void RunBatch();    // one batch of Run, up to the hand-over
    void Delay() { A() = A(); } // does nothing observable; slows the loops down
    int64_t DelayCalls();       // DelayCount calls of Delay; returns their number

    tMemory& Memory;
    tRunControl& Control;
    tHost& Host;
    tCassettePort& Cassette;

    tOpTable OpsMain{}, OpsDD{}, OpsFD{}, OpsED{}, OpsCB{}, OpsDDCB{}, OpsFDCB{};
    tCycleTable CyclesMain{}, CyclesIndex{}, CyclesED{}, CyclesCB{}, CyclesIndexCB{};

    // PC += 1: NOP, and every slot of the prefixed tables left unfilled.
    void OpDefault();

    // Calls the handler function F as a table entry: complete mode's
    // handlers are functions of tCompleteOps (ops_complete.cpp).
    template <void (*F)(tZ80&)> void Call() { F(*this); }

private:
    friend struct tCompleteOps;
    tCpuMode CpuMode = tCpuMode::Specified;
    void FillTables();
    void FillCompleteTables();
    template <bool Complete> bool RunLoop();
    template <bool Complete> void RunBatchIn();
    template <bool Complete, bool Deadline>
    int64_t CountedRun(int64_t counted, int64_t per, int32_t limit);
    template <bool Complete> void StepAtBoundary() {
        if constexpr (Complete) StepChecked();
        else StepInstruction();
    }

    // The handlers of each dispatch table as plain function addresses, filled
    // once after the tables. Every handler is a member of tZ80 itself, so the
    // this-adjustment a member pointer carries is always zero; calling the
    // bare function with `this` skips it. Through the member pointer, the
    // address of every register store would depend on an adjustment just
    // loaded from the table, chaining each instruction to the previous one
    // (measured: dispatch about 4 times slower), and a 16-byte entry costs
    // one more instruction to index. Member pointer layout as in the Itanium
    // C++ ABI (GCC, Clang): function address, then adjustment.
    using tEntry = void (*)(tZ80*);
    using tEntryTable = std::array<tEntry, 256>;
    tEntryTable EntriesMain{}, EntriesDD{}, EntriesFD{}, EntriesED{}, EntriesCB{}, EntriesDDCB{}, EntriesFDCB{};
    void FillEntries();

    // Calls slot op of a dispatch table.
    [[gnu::always_inline]] void Dispatch(const tOpTable& table, const tEntryTable& entries, uint8_t op) {
#if KELVANE_Z80_PLAIN_ENTRIES
        (void)table;
        entries[op](this);
#else
        (void)entries;
        (this->*table[op])();
#endif
    }

    // Cycle counts wrap instead of overflowing when nobody clears them.
    void Charge(int32_t cycles) {
        Control.CycleCount = static_cast<int32_t>(static_cast<uint32_t>(Control.CycleCount) +
                                                  static_cast<uint32_t>(cycles));
    }
    void ChargeMainExtra();

    uint8_t Read(uint16_t address) const { return Memory.ReadByte(address); }
    void Write(uint16_t address, uint8_t value) { Memory.WriteByte(address, value); }
    uint8_t NextByte() { return Read(++PC); }
    uint16_t NextWord();
    uint16_t ReadWord(uint16_t address) const;
    void WriteWord(uint16_t address, uint16_t value);
    void Push(uint16_t value);
    uint16_t Pop();
    uint8_t RandomByte();
    void SeedRandom();

    // Register access by the 3-bit encoding (0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A)
    // and 16-bit access by the 2-bit encodings.
    template <int R> uint8_t& Reg8();
    template <int P> uint16_t& PairSP(); // BC DE HL SP
    template <int P> uint16_t& PairAF(); // BC DE HL AF
    template <int X> tRegPair& Index();   // 0 IX, 1 IY
    template <int X> uint16_t IndexedAddress(uint8_t displacement);
    template <int CC> bool Condition() const;

    // Arithmetic with flag rules.
    uint8_t Add8(uint8_t y);
    uint8_t Adc8(uint8_t x, uint8_t y);
    uint8_t Sub8(uint8_t x, uint8_t y);
    uint8_t Sbc8(uint8_t x, uint8_t y);
    void Cp8(uint8_t x, uint8_t y);
    uint8_t Inc8(uint8_t v);
    uint8_t Dec8(uint8_t v);
    uint16_t Add16(uint16_t x, uint16_t y);
    uint16_t Adc16(uint16_t x, uint16_t y);
    uint16_t Sbc16(uint16_t x, uint16_t y);
    void LogicFlags(uint8_t v);
    template <int Op> void Alu(uint8_t v);        // 0 ADD .. 7 CP on A
    template <int Op> uint8_t Shift(uint8_t v);   // 0 RLC .. 7 SRL, rebuilds F
    void BitFlags(uint8_t v, uint8_t op);         // BIT b with b from the opcode

    void FillMainTables();
    void FillCBTables();
    void FillEDTables();
    void FillIndexTables();
    void FillIndexCBTables();

    // Base group.
    template <int D, int S> void OpLdRR();
    template <int D> void OpLdRMemHL();
    template <int S> void OpLdMemHLR();
    template <int D> void OpLdRN();
    void OpLdMemHLN();
    void OpLdAMemBC();
    void OpLdAMemDE();
    void OpLdMemBCA();
    void OpLdMemDEA();
    void OpLdAMemNN();
    void OpLdMemNNA();
    template <int P> void OpLdPairNN();
    void OpLdHLMemNN();
    void OpLdMemNNHL();
    void OpLdSPHL();
    template <int Op, int S> void OpAluR();
    template <int Op> void OpAluMemHL();
    template <int Op> void OpAluN();
    template <int R> void OpIncR();
    template <int R> void OpDecR();
    void OpIncMemHL();
    void OpDecMemHL();
    template <int P> void OpIncPair();
    template <int P> void OpDecPair();
    template <int P> void OpAddHLPair();
    void OpRlca();
    void OpRrca();
    void OpRla();
    void OpRra();
    void OpDaa();
    void OpCpl();
    void OpScf();
    void OpCcf();
    void OpExAF();
    void OpExx();
    void OpExDEHL();
    void OpExMemSPHL();
    template <int Q> void OpPush();
    template <int Q> void OpPop();
    void OpJp();
    template <int CC> void OpJpCC();
    void OpJpHL();
    void OpJr();
    template <int CC> void OpJrCC();
    void OpDjnz();
    void OpCall();
    template <int CC> void OpCallCC();
    void OpRet();
    template <int CC> void OpRetCC();
    template <int P> void OpRst();
    void OpOut();
    void OpIn();
    void OpDi();
    void OpEi();
    void OpHalt();
    void PrefixCB();
    void PrefixDD();
    void PrefixED();
    void PrefixFD();

    // CB group.
    template <int Op, int R> void OpShiftR();
    template <int Op> void OpShiftMemHL();
    template <int R> void OpBit();
    template <bool Set, int R> void OpResSet();

    // ED group.
    template <int P> void OpSbcHL();
    template <int P> void OpAdcHL();
    template <int P> void OpLdMemNNPair();
    template <int P> void OpLdPairMemNN();
    void OpNeg();
    void OpLdIA();
    void OpLdAI();
    void OpLdAR();
    void OpRld();
    void OpRrd();
    template <int Step, bool Repeat> void OpBlockMove();
    template <int Step, bool Repeat> void OpBlockCompare();

    // DD / FD groups (X: 0 IX, 1 IY; Hi: the high half IXH/IYH).
    template <int X, int P> void OpAddIndexPair();
    template <int X> void OpLdIndexNN();
    template <int X> void OpLdMemNNIndex();
    template <int X> void OpLdIndexMemNN();
    template <int X> void OpIncIndex();
    template <int X> void OpDecIndex();
    template <int X, bool Hi> void OpIncIndexHalf();
    template <int X, bool Hi> void OpDecIndexHalf();
    template <int X, bool Hi> void OpLdIndexHalfN();
    template <int X> void OpIncMemIndex();
    template <int X> void OpDecMemIndex();
    template <int X> void OpLdMemIndexN();
    template <int X, int R> void OpLdRMemIndex();
    template <int X, int R> void OpLdMemIndexR();
    template <int X, int R, bool Hi> void OpLdRIndexHalf();
    template <int X, bool Hi, int R> void OpLdIndexHalfR();
    template <int X, int Op, bool Hi> void OpAluIndexHalf();
    template <int X, int Op> void OpAluMemIndex();
    template <int X> void OpPopIndex();
    template <int X> void OpExMemSPIndex();
    template <int X> void OpPushIndex();
    template <int X> void OpJpIndex();
    template <int X> void OpLdSPIndex();
    template <int X> void PrefixIndexCB();

    // DD CB / FD CB group: entered with PC on the operation byte.
    template <int X> uint16_t IndexCBAddress();
    template <int X, int Op, int R> void OpShiftMemIndex();
    template <int X> void OpBitMemIndex();
    template <int X, bool Set, int R> void OpResSetMemIndex(); // R 6: no register copy

    uint32_t RandomState = 1;
};

} // namespace kelvane
