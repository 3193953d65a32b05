#pragma once
// The images built into the program: 1 = the free ROM (raw, from 0000h),
// 2..5 = the demonstration load modules. Generated from rom/ at build time.
#include <cstdint>
#include <span>

namespace kelvane {

// Bytes of image n (1..5); empty for any other n.
std::span<const uint8_t> EmbeddedImageBytes(int n);

}  // namespace kelvane
