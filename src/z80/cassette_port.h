#pragma once
// What the processor's OUT (n),A and IN A,(n) reach on the cassette ports:
// FFh carries the motor bit, 9Fh the trapped cassette bytes.
#include <cstdint>

namespace kelvane {

inline constexpr uint8_t CassetteMotorPort = 0xFF;
inline constexpr uint8_t CassetteDataPort = 0x9F;

class tCassettePort {
public:
    virtual ~tCassettePort() = default;
    virtual void MotorControl(uint8_t value) = 0; // OUT (FFh),A
    virtual void SaveByte(uint8_t value) = 0;     // OUT (9Fh),A
    virtual uint8_t LoadByte() = 0;               // IN A,(9Fh)
};

} // namespace kelvane
