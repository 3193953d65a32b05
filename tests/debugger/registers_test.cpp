// Register boxes and flag panels: the key and paste filter, write-back rules,
// and the flag toggles.
#include "debugger_fixture.h"

namespace kelvane::testing {
namespace {

using Registers = tDebugFixture;

// Looks up the index of the box with this name. Texts and Edited are both indexed by it.
int Box(const char* name) { return RegisterBoxIndex(name); }

TEST(RegisterFilter, OnlyHexDigitsPassInUpperCase) {
    std::string typed;
    // A key that fails the filter, here g, gives an empty optional and is dropped.
    for (char key : {'1', 'g', '2'})
        if (auto c = FilterRegisterKey(key)) typed += *c;
    EXPECT_EQ(typed, "12");
    EXPECT_EQ(FilterRegisterKey('a'), 'A');
    // Backspace passes unchanged, so editing keys still reach the box.
    EXPECT_EQ(FilterRegisterKey('\b'), '\b');
    // A paste passes the same filter, whole or not at all.
    EXPECT_EQ(FilterRegisterText("3fa0"), "3FA0");
    // A space or an 0x prefix rejects the whole paste, not just the bad characters.
    EXPECT_EQ(FilterRegisterText("12 34"), std::nullopt);
    EXPECT_EQ(FilterRegisterText("0x12"), std::nullopt);
    EXPECT_EQ(FilterRegisterText(""), "");
}

TEST(RegisterTable, BoxesInTabOrderWithTheirWidths) {
    std::string order;
    // Each label is followed by 4 when the box holds four digits, that is a 16-bit register.
    for (const tRegisterBox& box : RegisterBoxes) order += std::string(box.Label) + (box.Digits == 4 ? "4 " : " ");
    EXPECT_EQ(order, "A F H L B C D E A' F' H' L' B' C' D' E' I IX4 IY4 SP4 PC4 R ");
}

TEST_F(Registers, EachBoxWritesItsOwnRegister) {
    for (int i = 0; i < RegisterBoxCount; ++i) {
        const tRegisterBox& box = RegisterBoxes[static_cast<size_t>(i)];
        SCOPED_TRACE(box.Name);
        // Every register starts at 0. Any write that lands in the wrong place then shows up as a
        // nonzero byte in the sum below.
        Cpu.AF = Cpu.BC = Cpu.DE = Cpu.HL = Cpu.AF2 = Cpu.BC2 = Cpu.DE2 = Cpu.HL2 = Cpu.IX = Cpu.IY = 0;
        Cpu.SP = Cpu.PC = 0;
        Cpu.I = 0;
        Cpu.SetR(0);
        Debugger.Registers.Show(Cpu);
        Debugger.Registers.Edited(i, box.Digits == 4 ? "BEEF" : "5A");
        Debugger.RegisterBoxLeft(i);
        // A four-digit box takes BEEF, a two-digit box takes 5A.
        EXPECT_EQ(box.Read(Cpu), box.Digits == 4 ? 0xBEEF : 0x5A);
        // Every other register stayed 0.
        uint32_t bytes = Cpu.I + Cpu.R();
        for (uint16_t word : {uint16_t(Cpu.AF), uint16_t(Cpu.BC), uint16_t(Cpu.DE), uint16_t(Cpu.HL),
                              uint16_t(Cpu.AF2), uint16_t(Cpu.BC2), uint16_t(Cpu.DE2), uint16_t(Cpu.HL2),
                              uint16_t(Cpu.IX), uint16_t(Cpu.IY), Cpu.SP, Cpu.PC})
            bytes += (word >> 8) + (word & 0xFF);
        // The sum of all register bytes must equal the bytes just written: BEh+EFh = 1ADh for a
        // word, 5Ah for a byte. Any other byte that changed raises it.
        EXPECT_EQ(bytes, box.Digits == 4 ? 0xBEu + 0xEFu : 0x5Au);
    }
}

TEST_F(Registers, WriteBackNormalisesTheText) {
    struct tCase {
        const char* Typed;
        uint8_t Stored;
        const char* Shown;
    };
    // A short or empty entry is stored as its value and shown padded to two digits: "5" becomes
    // 05, "" becomes 00.
    for (const tCase c : {tCase{"5", 0x05, "05"}, tCase{"", 0x00, "00"}, tCase{"FF", 0xFF, "FF"}}) {
        SCOPED_TRACE(c.Typed);
        Debugger.Registers.Edited(Box("txtA"), c.Typed);
        Debugger.RegisterBoxLeft(Box("txtA"));
        EXPECT_EQ(Cpu.A(), c.Stored);
        EXPECT_EQ(Debugger.Registers.Texts[static_cast<size_t>(Box("txtA"))], c.Shown);
    }
}

TEST_F(Registers, LeavingAnUnchangedBoxWritesNothing) {
    Cpu.HL = 0x1111;
    Debugger.Registers.Show(Cpu);
    // The box still shows 11 from Show. Since the box was never edited, leaving it and committing
    // must not bring 1111h back.
    Cpu.HL = 0x2222; // the running machine moved on
    Debugger.RegisterBoxLeft(Box("txtH"));
    Debugger.CommitRegisters();
    EXPECT_EQ(Cpu.HL, 0x2222);
}

TEST_F(Registers, ChangedBoxesReachTheMachineBeforeACommand) {
    Poke(0x8000, {0x3C}); // INC A
    Cpu.PC = 0x8000;
    Debugger.Registers.Show(Cpu);
    // The edit is not followed by RegisterBoxLeft. TraceInto has to commit it first: A = 41h, then
    // INC A gives 42h.
    Debugger.Registers.Edited(Box("txtA"), "41");
    Debugger.TraceInto(); // the tool button took no focus: the box was not left
    EXPECT_EQ(Cpu.A(), 0x42);
}

TEST_F(Registers, PcBoxMovesTheListing) {
    Debugger.Listing.GotoAddress(0x0000);
    Debugger.Registers.Edited(Box("txtPC"), "4000");
    Debugger.RegisterBoxLeft(Box("txtPC"));
    EXPECT_EQ(Cpu.PC, 0x4000);
    // Writing PC selects the listing row of the new address.
    EXPECT_EQ(Debugger.Listing.SelectedRow, Debugger.Listing.FindRow(0x4000));
}

TEST_F(Registers, FlagPanelsToggleFromTheLiveF) {
    Cpu.F() = 0xFF;
    Debugger.Registers.Show(Cpu);
    // Z (40h) is cleared, and bits 5 (20h) and 3 (08h) go with it: FFh - 40h - 28h = 97h. The F
    // box text follows.
    Debugger.FlagClicked(FlagZ);
    EXPECT_EQ(Cpu.F(), 0x97) << "Z cleared, and bits 5 and 3 too";
    EXPECT_EQ(Debugger.Registers.Texts[static_cast<size_t>(Box("txtF"))], "97");

    Cpu.F() = 0x01; // changed by a run since the panels were drawn
    // The toggle starts from the live F, 01h, not from the drawn FFh, so setting S gives 81h.
    Debugger.FlagClicked(FlagS);
    EXPECT_EQ(Cpu.F(), 0x81);
}

TEST_F(Registers, FBoxSetsTheFlags) {
    Debugger.Registers.Edited(Box("txtF"), "41");
    Debugger.RegisterBoxLeft(Box("txtF"));
    std::string shown;
    // F = 41h has two bits set, so exactly two panels read 1.
    for (const tFlagPanel& panel : FlagPanels) shown += (Cpu.F() & panel.Mask) ? '1' : '0';
    EXPECT_EQ(shown, "010001");
}

// The complete mode shows R (editable: LD A,R reads back what was typed)
// and the interrupt state; the as-specified mode neither.
TEST_F(Registers, CompleteModeShowsAndEditsR) {
    EXPECT_FALSE(RegisterBoxShown(RBox, tCpuMode::Specified));
    EXPECT_TRUE(RegisterBoxShown(RBox, tCpuMode::Complete));
    EXPECT_TRUE(RegisterBoxShown(Box("txtI"), tCpuMode::Specified));
    Cpu.SetMode(tCpuMode::Complete);
    Cpu.IFF = 1;
    Cpu.IM = 2;
    EXPECT_EQ(InterruptStateText(Cpu), "IFF1 1  IFF2 0  IM 2");
    Debugger.Registers.Show(Cpu);
    // R is written as C0h. The opcode fetches of ED and 5F each add one to R, so LD A,R reads C2h.
    Debugger.Registers.Edited(RBox, "C0");
    Debugger.RegisterBoxLeft(RBox);
    Cpu.Memory.Ram[0x8000] = 0xED;
    Cpu.Memory.Ram[0x8001] = 0x5F; // LD A,R: two fetches later
    Cpu.PC = 0x8000;
    Cpu.Step();
    EXPECT_EQ(Cpu.A(), 0xC2);
}

} // namespace
} // namespace kelvane::testing
