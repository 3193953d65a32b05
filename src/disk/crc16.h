#pragma once
// The floppy's CRC: CCITT x^16+x^12+x^5+1, preset FFFFh, over the address mark
// through the last byte of the field.
#include <cstdint>
#include <span>

namespace kelvane {

inline uint16_t Crc16Step(uint16_t crc, uint8_t byte) {
    crc = static_cast<uint16_t>(crc ^ (byte << 8));
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

inline uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t crc = 0xFFFF) {
    for (uint8_t byte : bytes) crc = Crc16Step(crc, byte);
    return crc;
}

} // namespace kelvane
