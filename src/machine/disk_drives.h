#pragma once
// The machine's floppy drives: inserting and ejecting images, cabling the Expansion
// Interface to the address space and the interrupt lines, and the power-on boot.
//
// The interface is cabled when the first disk goes in, so a machine that never sees
// a disk runs exactly as before (no device behind 37E0h-37FFh but the printer port).
#include <array>
#include <filesystem>
#include <string>

namespace kelvane {

struct tMachine;

// Puts an image in drive 0-3 (write protected when asked, or when the file cannot
// be written or another program holds it). False with message naming the file and
// the reason when it is no image or already in another drive (the drive keeps its disk); a notice (read only, read as far as sound) also
// goes to message on success.
bool InsertDisk(tMachine& machine, int drive, const std::filesystem::path& file, bool writeProtect, std::string& message);
void EjectDisk(tMachine& machine, int drive);

// What a drive shows: its disk, the light (the motor runs and the drive is selected on
// a cabled interface), the head's track, the write protection.
struct tDriveLight {
    bool Present = false;
    bool Lit = false;
    bool Protected = false;
    bool ProtectFixed = false; // the file itself cannot be written: the user cannot unprotect
    int Track = 0;
    std::filesystem::path File;
};
std::array<tDriveLight, 4> DriveLights(tMachine& machine);
bool SetDiskProtect(tMachine& machine, int drive, bool writeProtect);

// Power-on boot as the Level II ROM does it, done by the emulator for a ROM without
// the routine (our free ROM): with a disk in drive 0 and BREAK not held, selects drive
// 0, restores, reads track 0 sector 0 through the controller into 4200h-42FFh and sets
// PC to 4200h; the time it takes passes on the machine's clock. False (nothing done,
// BASIC starts) without a controller, or when the sector cannot be read.
bool BootFromDisk(tMachine& machine);

// The configuration for the next power-on: with the Expansion Interface the machine
// has 48 KB, the interface cabled and the complete processor, whose interrupts the
// interface's 40 Hz clock and controller drive; without it, the plain machine with
// the as-specified processor. Disks stay in their drives either way.
void SetExpansionInterface(tMachine& machine, bool on);
// Whether the interface is cabled now (the configuration of the last power-on, or a
// disk inserted since).
bool ExpansionCabled(const tMachine& machine);

// The devices' part of a power-on, after the processor's (tZ80::OnPowerOn): cables or
// uncables the interface as configured, restarts it and, for a ROM without a boot
// routine, boots from drive 0.
void PowerOnDevices(tMachine& machine);
// The power button at once: the processor's restart with the next mode, then the devices.
void PowerOnMachine(tMachine& machine);

} // namespace kelvane
