#pragma once
// The machine's floppy drives: inserting and ejecting images, cabling the Expansion
// Interface to the address space and the interrupt lines, and the power-on boot.
//
// The interface is cabled when the first disk goes in, so a machine that never sees
// a disk runs exactly as before (no device behind 37E0h-37FFh but the printer port).
#include <filesystem>
#include <string>

namespace kelvane {

struct tMachine;

// Puts an image in drive 0-3 (write protected when asked, or when the file cannot
// be written or another program holds it). False with message naming the file and
// the reason when it is no image; a notice (read only, read as far as sound) also
// goes to message on success.
bool InsertDisk(tMachine& machine, int drive, const std::filesystem::path& file, bool writeProtect, std::string& message);
void EjectDisk(tMachine& machine, int drive);
bool SetDiskProtect(tMachine& machine, int drive, bool writeProtect);

// Power-on boot as the Level II ROM does it, done by the emulator for a ROM without
// the routine (our free ROM): with a disk in drive 0 and BREAK not held, selects drive
// 0, restores, reads track 0 sector 0 through the controller into 4200h-42FFh and sets
// PC to 4200h; the time it takes passes on the machine's clock. False (nothing done,
// BASIC starts) without a controller, or when the sector cannot be read.
bool BootFromDisk(tMachine& machine);

} // namespace kelvane
