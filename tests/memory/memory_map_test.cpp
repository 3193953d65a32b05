/*
 * Exercises tMemory's address decoding through ReadByte and WriteByte. Writes below 3C00h change
 * nothing, while reads of 3800h-38FFh compose keyboard rows from the shared tKeyboardState. Stores
 * at 3C00h-3FFFh adjust bit six and are counted, and memory from 4000h stores bytes as given.
 * 37E0h-37FFh is split between the printer port and an optional expansion device. Each test gets a
 * fresh keyboard state and a memory built on it by the fixture. Also checked are the pause
 * observer and the detection of keyboard reads made while the ROM waits for a key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "memory/memory.h"

using namespace kelvane;

namespace {

struct MemoryMap : ::testing::Test {
    tKeyboardState keys;
    // The memory reads this same keys object, so changing its slots in a test changes what the
    // keyboard addresses return.
    tMemory memory{keys};
};

} // namespace

TEST_F(MemoryMap, WritesBelowVideoChangeNothing) {
    // Setting Ram directly bypasses WriteByte, so the writes of 55h below can be seen to leave
    // these values alone.
    memory.Ram[0x0000] = 0xF3;
    memory.Ram[0x3900] = 0x12;
    for (int a : {0x0000, 0x1234, 0x37FF, 0x3800, 0x38FF, 0x3900, 0x3BFF})
        memory.WriteByte(static_cast<uint16_t>(a), 0x55);
    EXPECT_EQ(memory.ReadByte(0x0000), 0xF3);
    EXPECT_EQ(memory.Ram[0x1234], 0x00);
    EXPECT_EQ(memory.Ram[0x3800], 0x00);
    EXPECT_EQ(memory.ReadByte(0x3900), 0x12);
}

TEST_F(MemoryMap, KeyboardRowsComposeHeldKeysIgnoringRam) {
    memory.Ram[0x3841] = 0xAA;
    EXPECT_EQ(memory.ReadByte(0x3841), 0x00) << "no key down";
    // Each set bit of the address's low byte selects a row, and a read ORs together the first byte
    // of every slot whose second byte is a selected row; 3841h selects 01h and 40h, giving 02h |
    // 01h = 03h, and 38FFh selects every row.
    keys.KeySlots[0] = {0x02, 0x01, 'A'};
    keys.KeySlots[1] = {0x01, 0x40, 0x0D};
    struct {
        uint16_t address;
        uint8_t value;
    } cases[] = {{0x3841, 0x03}, {0x3801, 0x02}, {0x3840, 0x01}, {0x3802, 0x00}, {0x3800, 0x00}, {0x38FF, 0x03}};
    for (const auto& c : cases) EXPECT_EQ(memory.ReadByte(c.address), c.value) << std::hex << c.address;
    // With the slots cleared, the same address reads zero again.
    keys.ReleaseAllKeys();
    EXPECT_EQ(memory.ReadByte(0x3841), 0x00);
}

TEST_F(MemoryMap, VideoWritesApplyBitSixRule) {
    struct {
        uint8_t written, stored;
    } cases[] = {{0x01, 0x41}, {0x20, 0x20}, {0x1F, 0x5F}, {0x60, 0x60}, {0x00, 0x40},
                 {0x80, 0x80}, {0x9F, 0x9F}, {0xBF, 0xBF}, {0xFF, 0xFF}, {0x41, 0x41}};
    for (const auto& c : cases) {
        memory.WriteByte(0x3C00, c.written);
        EXPECT_EQ(memory.Ram[0x3C00], c.stored) << std::hex << int(c.written);
    }
    // The rule holds up to the last video byte.
    memory.WriteByte(0x3FFF, 0x05);
    EXPECT_EQ(memory.Ram[0x3FFF], 0x45);
}

TEST_F(MemoryMap, RamStoresEveryValueUnchanged) {
    for (uint32_t a : {0x4000u, 0x8000u, 0xFFFFu}) {
        memory.WriteByte(static_cast<uint16_t>(a), 0x01);
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), 0x01);
    }
}

TEST_F(MemoryMap, PausedNotifiesObserver) {
    int calls = 0;
    memory.OnPausedChanged = [&] { ++calls; };
    memory.SetPaused(true);
    EXPECT_TRUE(memory.Paused());
    memory.SetPaused(false);
    EXPECT_FALSE(memory.Paused());
    // The observer runs once for each of the two changes.
    EXPECT_EQ(calls, 2);
}

namespace {

struct tRecordingPrinter : tPrinter {
    std::vector<uint8_t> Printed;
    void PrintByte(uint8_t value) override { Printed.push_back(value); }
};

} // namespace

TEST_F(MemoryMap, PrinterPortReadsReadyAndTakesBytesOnItsFourAddressesOnly) {
    // Filling the area with A5h makes a read that returns RAM distinguishable from a port answer.
    for (uint32_t a = 0x37E0; a <= 0x37F0; ++a) memory.Ram[a] = 0xA5;
    for (int a : {0x37E8, 0x37E9, 0x37EA, 0x37EB}) {
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), PrinterReadyStatus) << std::hex << a;
        // Callers can rely on the high nibble of the ready status being 30h.
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)) & 0xF0, 0x30) << "ready as Level II tests it";
    }
    for (int a : {0x37E7, 0x37EC, 0x37F8, 0x0000, 0x3900})
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), memory.Ram[a]) << std::hex << a;

    tRecordingPrinter printer;
    memory.Printer = &printer;
    // A copy of the whole RAM is taken so that any store made by the port writes below would show.
    const auto before = memory.Ram;
    for (int a : {0x37E7, 0x37E8, 0x37EB, 0x37EC, 0x37F8, 0x3800, 0x3BFF}) memory.WriteByte(static_cast<uint16_t>(a), 'H');
    memory.WriteByte(0x37E9, 0x0D);
    memory.WriteByte(0x37EA, 0x00);
    const std::vector<uint8_t> expected{'H', 'H', 0x0D, 0x00};
    // Bytes reach the printer in write order, and only from 37E8h-37EBh.
    EXPECT_EQ(printer.Printed, expected) << "37E8h and 37EBh, then 37E9h and 37EAh";
    EXPECT_TRUE(memory.Ram == before) << "the port stores nothing";

    // PrinterStatus replaces the value that the port reads return.
    memory.PrinterStatus = 0xBF; // a busy printer, as tests of waiting drivers want it
    EXPECT_EQ(memory.ReadByte(0x37E8), 0xBF);
    memory.Printer = nullptr;
    memory.WriteByte(0x37E8, 'X'); // no printer: the byte is dropped
    EXPECT_EQ(printer.Printed.size(), 4u);
}

TEST_F(MemoryMap, OnlyStoresIntoVideoMemoryCountAsVideoWrites) {
    for (int a : {0x0000, 0x3800, 0x3BFF, 0x4000, 0xFFFF}) memory.WriteByte(static_cast<uint16_t>(a), 0x41);
    EXPECT_EQ(memory.VideoWrites, 0u);
    for (int a : {0x3C00, 0x3E55, 0x3FFF, 0x3C00}) memory.WriteByte(static_cast<uint16_t>(a), 0x41);
    // The count is of stores into 3C00h-3FFFh, so two stores of the same byte to 3C00h count
    // twice.
    EXPECT_EQ(memory.VideoWrites, 4u) << "every store counts, even of the same byte";
}

namespace {

struct tRecordingDevices : tExpansionDevices {
    std::vector<std::pair<uint16_t, uint8_t>> Writes;
    std::vector<uint16_t> Reads;
    uint8_t ReadDevice(uint16_t address) override {
        Reads.push_back(address);
        // A fixed answer of 5Ah tells device reads apart from printer status and RAM.
        return 0x5A;
    }
    void WriteDevice(uint16_t address, uint8_t value) override { Writes.push_back({address, value}); }
};

} // namespace

TEST_F(MemoryMap, ACabledInterfaceGetsItsAddressesButThePrinterPortAndItsMirror) {
    tRecordingDevices devices;
    tRecordingPrinter printer;
    memory.Expansion = &devices;
    memory.Printer = &printer;
    // With a device attached, the addresses 37E0h-37FFh outside the printer port go to the device.
    for (int a : {0x37E0, 0x37E4, 0x37EC, 0x37EF, 0x37F0, 0x37FF})
        EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), 0x5A) << std::hex << a;
    // 37F8h-37FBh answer as the printer port just as 37E8h-37EBh do, so six reads reach the
    // device.
    for (int a : {0x37E8, 0x37EB, 0x37F8, 0x37FB}) EXPECT_EQ(memory.ReadByte(static_cast<uint16_t>(a)), PrinterReadyStatus);
    EXPECT_EQ(devices.Reads.size(), 6u);
    // 37DFh and 3800h lie outside the device range, so three of the six writes reach the device
    // and one reaches the printer.
    for (int a : {0x37DF, 0x37E1, 0x37EC, 0x37F9, 0x37FF, 0x3800}) memory.WriteByte(static_cast<uint16_t>(a), 0x12);
    const std::vector<std::pair<uint16_t, uint8_t>> expected{{0x37E1, 0x12}, {0x37EC, 0x12}, {0x37FF, 0x12}};
    EXPECT_EQ(devices.Writes, expected);
    EXPECT_EQ(printer.Printed, std::vector<uint8_t>{0x12}) << "37F9h is the printer's mirror";
    EXPECT_EQ(memory.ReadByte(0x3801), 0x00) << "the keyboard still answers";
}

// A read of the matrix counts as made while the ROM waits for a key when a return
// address just behind a CALL 002Bh inside the wait routine (0049h-004Fh) lies in
// the top sixteen words of the stack.
TEST_F(MemoryMap, KeyboardReadsInsideTheWaitForAKeyAreTold) {
    uint16_t sp = 0x4200;
    // The memory finds the stack through this pointer, so changing sp moves where it looks.
    memory.StackPointer = &sp;
    const uint8_t callScan[] = {0xCD, 0x2B, 0x00};
    std::copy(std::begin(callScan), std::end(callScan), memory.Ram.begin() + 0x0049); // 0049h: CALL 002Bh
    std::copy(std::begin(callScan), std::end(callScan), memory.Ram.begin() + 0x1D00); // a statement's scan
    memory.Ram[0x0060] = 0xCD;                                                         // some other CALL
    const struct {
        uint16_t ReturnAddress;
        int Depth; // in words from the top
        bool Waiting;
    } cases[] = {
        {0x004C, 0, true},  {0x004C, 8, true},  {0x004C, 15, true}, {0x004C, 16, false},
        {0x1D03, 3, false}, {0x0063, 3, false}, {0x0000, 0, false},
    };
    for (const auto& c : cases) {
        // 64 bytes of FFh cover the 32 words above sp, so no return address is left over from an
        // earlier case.
        std::fill(memory.Ram.begin() + sp, memory.Ram.begin() + sp + 64, 0xFF);
        // The return address is stored low byte first, at sp plus twice its depth.
        memory.Ram[sp + 2 * c.Depth] = static_cast<uint8_t>(c.ReturnAddress);
        memory.Ram[sp + 2 * c.Depth + 1] = static_cast<uint8_t>(c.ReturnAddress >> 8);
        // Calling Watch before each read starts the count afresh, as the expected 0 or 1 per case
        // requires.
        keys.ReadWatch.Watch(0x01, 0x02, true, false);
        memory.ReadByte(0x3801);
        EXPECT_EQ(keys.ReadWatch.KeyWaits, c.Waiting ? 1u : 0u) << std::hex << c.ReturnAddress << " at " << c.Depth;
    }
    memory.StackPointer = nullptr;
    keys.ReadWatch.Watch(0x01, 0x02, true, false);
    memory.ReadByte(0x3801);
    EXPECT_EQ(keys.ReadWatch.KeyWaits, 0u) << "no processor: never waiting";
}
