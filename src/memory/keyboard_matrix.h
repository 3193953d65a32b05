#pragma once
// The keys held as the keyboard matrix sees them: at most three, each a data bit
// (Column) answered when its row-select bit (Row) is on the address bus.
#include <array>
#include <cstdint>

namespace kelvane {

struct tKeySlot {
    uint32_t Column = 0; // 01h..80h, 0 when the slot is free
    uint32_t Row = 0;    // 01h..80h
    uint32_t KeyCode = 0;
};

// What an automatic typist learns from the program's reads of the matrix: how
// often the program has read one key's row and found the key up or down. Reads
// counts a read only when the program's previous read was of some other row of
// rows 0-6, as in a keyboard scan, so that a program testing a single row between
// statements (the BREAK test of BASIC) does not pass for a scan; only for BREAK
// itself is that test the reader, and there every read of its row counts. Polls
// counts every read of the row. KeyWaits counts the reads of any row made while
// the program waits for a key in the ROM's wait-for-key routine (tMemory tells).
struct tKeyReadWatch {
    uint8_t Row = 0; // row-select bit of the key watched; 0: nothing watched
    uint8_t Column = 0;
    bool WantDown = true;
    bool EveryRead = false;
    uint32_t Reads = 0;
    uint32_t Polls = 0;
    uint32_t KeyWaits = 0;
    uint8_t LastRows = 0; // rows 0-6 selected by the last read that selected any

    void Watch(uint8_t row, uint8_t column, bool wantDown, bool everyRead) {
        Row = row;
        Column = column;
        WantDown = wantDown;
        EveryRead = everyRead;
        Reads = 0;
        Polls = 0;
        KeyWaits = 0;
    }

    void Note(uint16_t address, uint8_t value, bool inKeyWait = false) {
        if (inKeyWait) ++KeyWaits;
        if ((address & Row) && ((value & Column) != 0) == WantDown) {
            ++Polls;
            if (EveryRead || (LastRows & ~Row) != 0) ++Reads;
        }
        if (const auto rows = static_cast<uint8_t>(address & 0x7F)) LastRows = rows;
    }
};

struct tKeyboardState {
    std::array<tKeySlot, 3> KeySlots{};
    int32_t KeysDown = 0;
    tKeyReadWatch ReadWatch;

    void ReleaseAllKeys() {
        KeySlots = {};
        KeysDown = 0;
    }

    // The byte the matrix answers for a read of 3800h + rowMask.
    uint8_t MatrixValue(uint16_t address) const {
        uint32_t result = 0;
        for (const auto& slot : KeySlots)
            if (slot.Row & address) result |= slot.Column;
        return static_cast<uint8_t>(result & 0xFF);
    }

    // A read by the running program: answered as MatrixValue, and noted for a
    // typist watching the reads.
    uint8_t ProgramRead(uint16_t address, bool inKeyWait = false) {
        const uint8_t value = MatrixValue(address);
        ReadWatch.Note(address, value, inKeyWait);
        return value;
    }
};

} // namespace kelvane
