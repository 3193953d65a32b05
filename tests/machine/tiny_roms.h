#pragma once
// Small hand-assembled ROM images and load modules for running the machine without
// the real ROM. Each keeps clear of the patched cassette routines at 0235h-029Ah.
#include <cstdint>
#include <vector>

namespace kelvane::testing {

using tBytes = std::vector<uint8_t>;

// Writes "HELLO" to the top left of the screen and halts.
inline const tBytes HelloRom{
    0x31, 0x00, 0x7F,       // LD SP,7F00h
    0x21, 0x11, 0x00,       // LD HL,0011h (the text)
    0x11, 0x00, 0x3C,       // LD DE,3C00h
    0x01, 0x05, 0x00,       // LD BC,5
    0xED, 0xB0,             // LDIR
    0x76,                   // HALT
    0x18, 0xFD,             // JR back to the HALT
    'H', 'E', 'L', 'L', 'O' // 0011h
};

// Keeps writing to the screen's top right corner for about 0.42 emulated
// seconds, then writes "HELLO" to the top left and halts.
inline const tBytes LateHelloRom{
    0x31, 0x00, 0x7F,       // LD SP,7F00h
    0x01, 0x00, 0x40,       // LD BC,4000h
    0xED, 0x43, 0x3E, 0x3C, // loop: LD (3C3Eh),BC
    0x0B,                   // DEC BC
    0x78, 0xB1,             // LD A,B ; OR C
    0x20, 0xF7,             // JR NZ,loop
    0x21, 0x1D, 0x00,       // LD HL,001Dh (the text)
    0x11, 0x00, 0x3C,       // LD DE,3C00h
    0x01, 0x05, 0x00,       // LD BC,5
    0xED, 0xB0,             // LDIR
    0x76,                   // HALT
    0x18, 0xFD,             // JR back to the HALT
    'H', 'E', 'L', 'L', 'O' // 001Dh
};

// Collects every key ever seen in rows 01h, 10h, 80h and 40h into 4000h-4003h.
inline const tBytes KeyRecorderRom{
    0x31, 0x00, 0x7F,       // LD SP,7F00h
    0x3A, 0x01, 0x38,       // loop: LD A,(3801h)
    0x21, 0x00, 0x40,       // LD HL,4000h
    0xB6, 0x77,             // OR (HL) ; LD (HL),A
    0x3A, 0x10, 0x38, 0x23, // LD A,(3810h) ; INC HL
    0xB6, 0x77,             // OR (HL) ; LD (HL),A
    0x3A, 0x80, 0x38, 0x23, // LD A,(3880h) ; INC HL
    0xB6, 0x77,             // OR (HL) ; LD (HL),A
    0x3A, 0x40, 0x38, 0x23, // LD A,(3840h) ; INC HL
    0xB6, 0x77,             // OR (HL) ; LD (HL),A
    0x18, 0xE4,             // JR loop
};

// Saves the three bytes 4Bh 39h 00h through the patched cassette output routine,
// then loads four bytes through the patched input routine into 5000h, then halts.
inline const tBytes CassetteRom{
    0x31, 0x00, 0x7F,       // LD SP,7F00h
    0x3E, 0x04, 0xD3, 0xFF, // LD A,04h ; OUT (FFh),A  motor on
    0x21, 0x2C, 0x00,       // LD HL,002Ch (the bytes)
    0x06, 0x03,             // LD B,3
    0x7E,                   // save: LD A,(HL)
    0xCD, 0x64, 0x02,       // CALL 0264h
    0x23,                   // INC HL
    0x10, 0xF9,             // DJNZ save
    0xAF, 0xD3, 0xFF,       // XOR A ; OUT (FFh),A  motor off
    0x3E, 0x04, 0xD3, 0xFF, // motor on
    0x21, 0x00, 0x50,       // LD HL,5000h
    0x06, 0x04,             // LD B,4
    0xCD, 0x35, 0x02,       // load: CALL 0235h
    0x77,                   // LD (HL),A
    0x23,                   // INC HL
    0x10, 0xF9,             // DJNZ load
    0xAF, 0xD3, 0xFF,       // motor off
    0x76,                   // HALT
    0x18, 0xFD,             // JR back to the HALT
    0x4B, 0x39, 0x00,       // 002Ch: the bytes saved
};

// A load module: a block at 7000h that puts "K" in the sixth screen cell and
// halts, entered at 7000h.
inline const tBytes KModule{
    0x01, 0x09, 0x00, 0x70,             // load block, 7 bytes at 7000h
    0x3E, 0x4B, 0x32, 0x05, 0x3C,       // LD A,'K' ; LD (3C05h),A
    0x76, 0x18,                         // HALT ; JR ...
    0x01, 0x03, 0x07, 0x70, 0xFD,       // ... back to the HALT (1 byte at 7007h)
    0x02, 0x02, 0x00, 0x70,             // entry 7000h
};

} // namespace kelvane::testing
