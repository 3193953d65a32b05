#include "machine/disk_drives.h"

#include "disk/expansion_interface.h"
#include "machine/machine.h"

namespace kelvane {

namespace {

void Cable(tMachine& machine) {
    if (machine.Memory.Expansion) return;
    auto& ei = machine.Expansion;
    ei.Controller.OnMessage = [&machine](const std::string& text) { machine.Host.ReportError(text); };
    ei.Connect(machine.Control.Interrupts);
    ei.PowerOn(machine.Control.Interrupts.Now());
    machine.Memory.Expansion = &ei;
}

bool ValidDrive(int drive) { return drive >= 0 && drive < tFd1771::DriveCount; }

constexpr uint16_t BootSector = 0x4200;
constexpr uint64_t BootRestoreWait = 1774080;   // the ROM waits about a second after Restore
constexpr uint64_t BootGiveUp = 10 * 1774080;   // our own bound: the real ROM has none
constexpr uint8_t BreakRow = 0x40, BreakBit = 0x04;

} // namespace

bool InsertDisk(tMachine& machine, int drive, const std::filesystem::path& file, bool writeProtect, std::string& message) {
    if (!ValidDrive(drive)) {
        message = "no drive " + std::to_string(drive) + " (drives are 0-3)";
        return false;
    }
    auto image = OpenDiskImage(file, writeProtect, message);
    if (!image) return false;
    message = image->Notice;
    Cable(machine);
    machine.Expansion.Controller.Drives[drive].Image = std::move(image);
    return true;
}

void EjectDisk(tMachine& machine, int drive) {
    if (ValidDrive(drive)) machine.Expansion.Controller.Drives[drive].Image.reset();
}

bool SetDiskProtect(tMachine& machine, int drive, bool writeProtect) {
    if (!ValidDrive(drive) || !machine.Expansion.Controller.Drives[drive].Image) return false;
    machine.Expansion.Controller.Drives[drive].Image->SetUserProtect(writeProtect);
    return true;
}

bool BootFromDisk(tMachine& machine) {
    if (!machine.Memory.Expansion) return false;
    auto& ei = machine.Expansion;
    const uint64_t start = machine.Control.Interrupts.Now();
    uint64_t now = start;
    ei.PowerOn(now);
    if (!ei.ControllerPresent()) return false;
    if (machine.Keyboard.ProgramRead(0x3800 | BreakRow) & BreakBit) return false;
    auto& memory = machine.Memory;
    auto step = [&](uint64_t cycles) { return now += cycles; };
    ei.Write(0x37E1, 0x01, step(20));
    ei.Write(0x37EC, 0x03, step(20));
    step(BootRestoreWait);
    while ((ei.Read(0x37EC, step(40)) & fdc::Busy) && now - start < BootGiveUp) {}
    ei.Write(0x37EE, 0x00, step(20));
    ei.Write(0x37EC, 0x8C, step(20));
    uint16_t address = BootSector;
    for (uint8_t status; ((status = ei.Read(0x37EC, step(30))) & fdc::Busy) && now - start < BootGiveUp;)
        if ((status & fdc::Drq) && address < BootSector + 0x100) memory.WriteByte(address++, ei.Read(0x37EF, step(20)));
    ei.Service();
    // The boot's time passes on the machine's clock, as it would while the ROM polled.
    machine.Control.CycleCount += static_cast<int32_t>(now - start);
    if (address != BootSector + 0x100) return false;
    machine.Cpu.PC = BootSector;
    return true;
}

} // namespace kelvane
