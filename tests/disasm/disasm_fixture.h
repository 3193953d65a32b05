#pragma once
// A machine's address space with a disassembler on it, and helpers to put
// byte texts ("DD 36 05 20") into memory.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/strings.h"
#include "disasm/disass_z80.h"
#include "memory/memory.h"

namespace kelvane::testing {

inline std::vector<uint8_t> ParseBytes(std::string_view hexText) {
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at < hexText.size(); at += 3)
        bytes.push_back(static_cast<uint8_t>(HexToInt(hexText.substr(at, 2))));
    return bytes;
}

struct tDisassembled {
    std::string AddrText, HexText, MnemText;
    uint16_t Next = 0;
};

class tDisasmTest : public ::testing::Test {
  protected:
    tKeyboardState Keys;
    tMemory Mem{Keys};
    tDisassZ80 Disasm{Mem};

    // Writes the bytes straight into Ram, wrapping at FFFFh as the machine does.
    void Put(uint16_t address, std::string_view hexText) {
        for (auto byte : ParseBytes(hexText))
            Mem.Ram[address++] = byte;
    }

    tDisassembled Disassemble(uint16_t address, int count, bool leadingZero = false) const {
        tDisassembled result;
        result.Next = address;
        Disasm.Disassemble(result.Next, count, result.AddrText, result.HexText, result.MnemText,
                           leadingZero);
        return result;
    }

    std::string Assemble(std::string_view text, std::string_view addrText = "4000") const {
        std::string hexText = "stale";
        Disasm.Assemble(text, addrText, hexText);
        return hexText;
    }
};

} // namespace kelvane::testing
