#pragma once
// A 16-bit register pair whose two bytes can be reached as 8-bit registers.
// The pair is stored as one uint16_t; Hi()/Lo() hand out references to its
// bytes (byte access through uint8_t is well defined), so writing a byte
// changes the pair and writing the pair changes both bytes.
#include <bit>
#include <cstdint>

namespace kelvane {

struct tRegPair {
    uint16_t Word = 0;

    constexpr tRegPair() = default;
    constexpr tRegPair(uint16_t value) : Word(value) {}
    constexpr operator uint16_t() const { return Word; }
    constexpr tRegPair& operator=(uint16_t value) {
        Word = value;
        return *this;
    }
    constexpr tRegPair& operator+=(uint16_t value) {
        Word = static_cast<uint16_t>(Word + value);
        return *this;
    }
    constexpr tRegPair& operator-=(uint16_t value) {
        Word = static_cast<uint16_t>(Word - value);
        return *this;
    }
    constexpr tRegPair& operator++() { return *this += 1; }
    constexpr tRegPair& operator--() { return *this -= 1; }

    uint8_t& Hi() { return reinterpret_cast<uint8_t*>(&Word)[HiIndex]; }
    uint8_t& Lo() { return reinterpret_cast<uint8_t*>(&Word)[LoIndex]; }
    uint8_t Hi() const { return static_cast<uint8_t>(Word >> 8); }
    uint8_t Lo() const { return static_cast<uint8_t>(Word); }

private:
    static constexpr int LoIndex = std::endian::native == std::endian::little ? 0 : 1;
    static constexpr int HiIndex = 1 - LoIndex;
};

} // namespace kelvane
