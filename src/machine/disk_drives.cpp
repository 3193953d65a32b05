/*
 * Connects disk images and the expansion interface to the machine, and carries out the boot that
 * follows power-on. Cabling is marked by Memory.Expansion pointing at the interface: Cable and
 * Uncable set and clear it, and ExpansionCabled reads it. SetExpansionInterface only records the
 * choice, and PowerOnDevices applies it at the next power-on. There, either a ROM that boots by
 * itself finds the controller, or BootFromDisk runs the ROM start-up, reads a 256-byte sector into
 * 4200h through the controller's registers and starts it.
 */
#include "machine/disk_drives.h"

#include "disk/expansion_interface.h"
#include "machine/machine.h"

namespace kelvane {

namespace {

void Cable(tMachine& machine) {
    // Returns early when the interface is already cabled, so a repeated call neither powers the
    // interface on again nor replaces its hooks.
    if (machine.Memory.Expansion) return;
    auto& ei = machine.Expansion;
    ei.Controller.OnMessage = [&machine](const std::string& text) { machine.Host.ReportError(text); };
    ei.Connect(machine.Control.Interrupts);
    ei.PowerOn(machine.Control.Interrupts.Now());
    machine.Memory.Expansion = &ei;
}

void Uncable(tMachine& machine) {
    if (!machine.Memory.Expansion) return;
    machine.Memory.Expansion = nullptr;
    auto& lines = machine.Control.Interrupts;
    // The interface's lines are lowered as it is detached, so no interrupt it raised stays
    // asserted.
    lines.Lower(IntClock | IntController);
    lines.SetService(nullptr, nullptr);
}

bool ValidDrive(int drive) { return drive >= 0 && drive < tFd1771::DriveCount; }

constexpr uint16_t BootSector = 0x4200;
constexpr uint64_t BootRestoreWait = 1774080;   // the ROM waits about a second after Restore
constexpr uint64_t BootGiveUp = 10 * 1774080;   // our own bound: the real ROM has none
constexpr uint8_t BreakRow = 0x40, BreakBit = 0x04;
constexpr int RomStartUpSteps = 100000;

// A DOS expects what the ROM's start-up sets up before the boot: the communication
// region (RST vectors, EI/RET at the interrupt vector 4012h, the device DCBs). Our
// ROM has no boot routine, so its start-up runs until it first draws on the screen,
// which comes after that region is filled.
void RunRomStartUp(tMachine& machine) {
    auto& cpu = machine.Cpu;
    cpu.PC = 0x0000;
    const uint32_t writes = machine.Memory.VideoWrites;
    for (int n = 0; n < RomStartUpSteps && machine.Memory.VideoWrites == writes; ++n) cpu.Step();
}

} // namespace

bool InsertDisk(tMachine& machine, int drive, const std::filesystem::path& file, bool writeProtect, std::string& message) {
    if (!ValidDrive(drive)) {
        message = "no drive " + std::to_string(drive) + " (drives are 0-3)";
        return false;
    }
    auto& drives = machine.Expansion.Controller.Drives;
    std::error_code error;
    // equivalent with an error_code does not throw, and a drive whose file cannot be compared
    // counts as holding a different file. Inserting again into the same drive is allowed and
    // replaces that drive's image.
    for (int other = 0; other < tFd1771::DriveCount; ++other)
        if (other != drive && drives[other].Image && std::filesystem::equivalent(drives[other].Image->Path(), file, error)) {
            message = "Cannot insert " + QuotedPath(file) + ": it is already in drive " + std::to_string(other);
            return false;
        }
    auto image = OpenDiskImage(file, writeProtect, message);
    if (!image) return false;
    message = image->Notice;
    // Inserting a disk cables the interface if it is not already cabled, whatever
    // SetExpansionInterface chose.
    Cable(machine);
    machine.Expansion.Controller.Drives[drive].Image = std::move(image);
    return true;
}

void EjectDisk(tMachine& machine, int drive) {
    if (ValidDrive(drive)) machine.Expansion.Controller.Drives[drive].Image.reset();
}

std::array<tDriveLight, 4> DriveLights(tMachine& machine) {
    std::array<tDriveLight, 4> lights{};
    auto& controller = machine.Expansion.Controller;
    const tFd1771View view = controller.View(machine.Control.Interrupts.Now());
    for (int d = 0; d < tFd1771::DriveCount; ++d) {
        const auto& drive = controller.Drives[d];
        auto& light = lights[d];
        if (!drive.Image) continue;
        light.Present = true;
        light.Lit = ExpansionCabled(machine) && view.MotorOn && view.Selected == d;
        light.Protected = drive.Image->WriteProtected();
        light.ProtectFixed = drive.Image->ProtectedByFile();
        light.Track = drive.Head;
        light.File = drive.Image->Path();
    }
    return lights;
}

bool SetDiskProtect(tMachine& machine, int drive, bool writeProtect) {
    if (!ValidDrive(drive) || !machine.Expansion.Controller.Drives[drive].Image) return false;
    machine.Expansion.Controller.Drives[drive].Image->SetUserProtect(writeProtect);
    return true;
}

bool BootFromDisk(tMachine& machine) {
    if (!machine.Memory.Expansion) return false;
    auto& ei = machine.Expansion;
    ei.PowerOn(machine.Control.Interrupts.Now());
    if (!ei.ControllerPresent()) return false;
    if (machine.Keyboard.ProgramRead(0x3800 | BreakRow) & BreakBit) return false;
    RunRomStartUp(machine);
    const uint64_t start = machine.Control.Interrupts.Now();
    uint64_t now = start;
    auto& memory = machine.Memory;
    // step advances the local clock and returns it, which gives each register access its own time
    // stamp. The machine's clock moves only once, at the end.
    auto step = [&](uint64_t cycles) { return now += cycles; };
    ei.Write(0x37E1, 0x01, step(20));
    ei.Write(0x37EC, 0x03, step(20));
    step(BootRestoreWait);
    // Polls the busy bit after the Restore's wait. BootGiveUp bounds this wait like every other
    // wait here, so a drive that never finishes cannot hang the start-up.
    while ((ei.Read(0x37EC, step(40)) & fdc::Busy) && now - start < BootGiveUp) {}
    ei.Write(0x37EE, 0x00, step(20));
    ei.Write(0x37EC, 0x8C, step(20));
    uint16_t address = BootSector;
    // Stores each byte offered while the data request bit is set, at most 256 of them. The loop
    // ends when the controller stops being busy or the time runs out.
    for (uint8_t status; ((status = ei.Read(0x37EC, step(30))) & fdc::Busy) && now - start < BootGiveUp;)
        if ((status & fdc::Drq) && address < BootSector + 0x100) memory.WriteByte(address++, ei.Read(0x37EF, step(20)));
    ei.Service();
    // The boot's time passes on the machine's clock, as it would while the ROM polled.
    machine.Control.CycleCount += static_cast<int32_t>(now - start);
    // Example: a full sector leaves address at 4300h. Anything shorter, such as a timeout after
    // 100 bytes, counts as no boot.
    if (address != BootSector + 0x100) {
        machine.Cpu.PC = 0x0000; // BASIC starts from the top
        return false;
    }
    machine.Cpu.PC = BootSector;
    return true;
}

void SetExpansionInterface(tMachine& machine, bool on) {
    machine.ExpansionNext = on;
    machine.Cpu.NextMode = on ? tCpuMode::Complete : tCpuMode::Specified;
}

bool ExpansionCabled(const tMachine& machine) { return machine.Memory.Expansion != nullptr; }

void PowerOnDevices(tMachine& machine) {
    if (!machine.ExpansionNext) {
        Uncable(machine);
        return;
    }
    // Cable powers the interface only when it was not cabled before. A ROM that boots by itself
    // gets the interface powered on again below, and otherwise BootFromDisk powers it on itself.
    Cable(machine);
    // A ROM of the real machine boots by itself once the controller answers.
    if (machine.RomBoots) machine.Expansion.PowerOn(machine.Control.Interrupts.Now());
    else BootFromDisk(machine);
}

void PowerOnMachine(tMachine& machine) { machine.Cpu.PowerOn(); }

} // namespace kelvane
