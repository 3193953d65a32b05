#pragma once
// The FD1771 floppy controller of the Expansion Interface with its four drives.
// Everything runs on emulated cycles passed in by the caller: a command's steps,
// the bytes passing the head and the index pulses happen at the cycle the real
// chip would see them, worked out lazily when the processor next looks (or when
// the machine's event deadline, NextEvent, comes). The drive-select latch and its
// motor one-shot live here too, since readiness is what the controller sees of them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "disk/disk_image.h"

namespace kelvane {

namespace fdc {
// Status bits.
inline constexpr uint8_t NotReady = 0x80, WriteProtect = 0x40, HeadLoaded = 0x20, WriteFault = 0x20,
                         SeekError = 0x10, NotFound = 0x10, CrcError = 0x08, TrackZero = 0x04, LostData = 0x04,
                         IndexPulse = 0x02, Drq = 0x02, Busy = 0x01;
// Emulated cycles at 1.77408 MHz.
inline constexpr uint64_t ByteCycles = 113;            // one single-density byte, 64 us
inline constexpr uint64_t MillisecondCycles = 1774;
inline constexpr uint64_t RevolutionCycles = 354816;   // 200 ms at 300 rpm
inline constexpr uint64_t IndexPulseCycles = 2 * MillisecondCycles;
inline constexpr uint64_t SettleCycles = 20 * MillisecondCycles;
inline constexpr uint64_t HeadLoadCycles = 10 * MillisecondCycles;
inline constexpr uint64_t MotorCycles = 3 * 1774080;   // the select latch's one-shot, about 3 s
inline constexpr uint64_t CommandStartCycles = 40;     // status is busy at least this long
inline constexpr uint64_t Never = ~uint64_t{0};
} // namespace fdc

// What the debugger and the drive lights show of the controller: its registers and
// lines and the select latch, read without moving it on.
struct tFd1771View {
    uint8_t Status = 0, Track = 0, Sector = 0, Data = 0, Command = 0;
    bool Busy = false, Drq = false, Intrq = false;
    int Selected = -1;        // the drive selected by the latch (the lowest bit set), or -1
    bool MotorOn = false;     // the latch's one-shot still runs
};

struct tDrive {
    std::unique_ptr<tDiskImage> Image;
    int Head = 0; // the physical track under the head
};

class tFd1771 {
public:
    static constexpr int DriveCount = 4;

    // Registers (0 status/command, 1 track, 2 sector, 3 data), at cycle now.
    uint8_t Read(int reg, uint64_t now);
    void Write(int reg, uint8_t value, uint64_t now);

    // The drive-select latch (bits 0-3), retriggering the motor one-shot.
    void Select(uint8_t drives, uint64_t now);
    bool Ready(uint64_t now) const;

    // Works the controller forward to now.
    void Advance(uint64_t now);
    // The INTRQ line at the last Advance.
    bool Interrupt() const { return Intrq; }
    // The next cycle at which something happens that the processor may be waiting
    // for without looking (INTRQ), or fdc::Never.
    uint64_t NextEvent() const;

    // Power-on or RESET: registers cleared, heads stay where they are.
    void Reset();

    std::array<tDrive, DriveCount> Drives;
    // The registers and lines as they stand at the last cycle worked out (no Advance:
    // looking changes nothing), the motor at now.
    tFd1771View View(uint64_t now) const;
    // Host write failures and the like, with the file named.
    std::function<void(const std::string&)> OnMessage;

private:
    enum class tPhase {
        Idle, TypeOneEnd, Search, ReadBytes, WriteFirst, WriteBytes,
        AddressBytes, TrackStart, TrackBytes, FormatFirst, FormatBytes, Finish
    };
    tDrive* SelectedDrive(uint64_t now);
    const tDrive* SelectedDrive(uint64_t now) const;
    uint8_t StatusValue(uint64_t now) const;
    void StartCommand(uint8_t command, uint64_t now);
    void StartTypeOne(uint8_t command, uint64_t now);
    void StartSearch(uint64_t from);
    void Step();
    void Finish(uint64_t at, uint8_t bits);
    void ForceInterrupt(uint8_t command, uint64_t now);
    void Deliver(uint8_t value);
    uint8_t Consume();
    uint16_t TransferSize(const tSectorId& id) const;
    // Which IDs a search takes: the sector register's, any, or any of the track register's.
    enum class tMatch { Sector, Any, Track };
    // The first sound ID passing the head from cycle from that matches; arrives is the
    // cycle its field has passed. False when none does (badCrc: one matched but its CRC failed).
    bool FindId(uint64_t from, tMatch match, tSectorId& found, uint64_t& arrives, bool& badCrc) const;

    uint8_t Command = 0, TrackReg = 0, SectorReg = 0, DataReg = 0;
    uint8_t StatusBits = 0;        // the stored bits of the current command's status
    int Type = 1;                  // which table the status follows
    bool Busy = false, Drq = false, Intrq = false, HeadIsLoaded = false;
    int StepDirection = 1;
    tPhase Phase = tPhase::Idle;
    uint64_t EventTime = 0;        // when Phase's next step happens
    uint64_t Now = 0;              // the last cycle worked out
    uint8_t SelectLatch = 0;
    uint64_t MotorOff = 0;
    // Force interrupt conditions armed (i0-i2).
    uint8_t InterruptConditions = 0;
    bool WasReady = false;
    bool SearchFound = false, SearchBadCrc = false;
    uint64_t NextIndexChecked = 0;

    tDrive* Active = nullptr;      // the drive of the command in progress
    tSectorId CurrentId;
    std::vector<uint8_t> Buffer;   // the data of the sector or track moving
    size_t Position = 0;
    uint8_t WriteMark = 0xFB;
};

} // namespace kelvane
