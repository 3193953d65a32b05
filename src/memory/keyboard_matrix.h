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

struct tKeyboardState {
    std::array<tKeySlot, 3> KeySlots{};
    int32_t KeysDown = 0;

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
};

} // namespace kelvane
