/*
 * Builds the machine from its parts and brings it to its first run. InitMachine clears memory,
 * places a ROM at 0000h (from the first existing ROM file, otherwise the embedded image) and
 * patches the ROM's cassette byte routines. The constructor links the processor's power-on to the
 * devices. FirstActivation then loads an optional program and starts the processor.
 */
#include "machine/machine.h"

#include <algorithm>
#include <array>

#include "common/strings.h"
#include "machine/disk_drives.h"
#include "machine/loader.h"
#include "machine/rom_lookup.h"

namespace kelvane {

namespace {

constexpr int RomImage = 1;

struct tRomPatch {
    uint16_t Address;
    std::array<uint8_t, 3> Bytes;
    // How many of Bytes are written; the operand patch writes only two.
    size_t Length;
};

// The ROM's cassette byte routines become one-byte transfers on port 9Fh.
constexpr std::array<tRomPatch, 3> RomPatches{{
    {0x0264, {0xD3, 0x9F, 0xC9}, 3}, // OUT (9Fh),A ; RET
    {0x0235, {0xDB, 0x9F, 0xC9}, 3}, // IN A,(9Fh) ; RET
    {0x0299, {0x35, 0x02, 0x00}, 2}, // operand: the address 0235h
}};

void ClearMemory(tMemory& memory) {
    // The counters are 32-bit so that the loops can end at FFFFh; a 16-bit counter would wrap to 0
    // and never pass the bound.
    for (uint32_t a = VideoStart; a <= VideoEnd; ++a) memory.WriteByte(static_cast<uint16_t>(a), InitialVideoByte);
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) memory.WriteByte(static_cast<uint16_t>(a), InitialRamByte);
}

void CopyEmbeddedRom(tMachine& machine) {
    machine.Images.SelectImage(RomImage);
    uint32_t address = 0;
    for (;;) {
        uint8_t byte = 0;
        machine.Images.NextImageByte(byte);
        // Copying stops at the image's end or when Ram is full, whichever comes first.
        if (machine.Images.ImageEnd() || address >= machine.Memory.Ram.size()) break;
        machine.Memory.Ram[address++] = byte;
    }
}

} // namespace

tMachine::tMachine(tHost& host, tCanvas* console, tImageSource images)
    : Host(host), Memory(Keyboard, console), Disassembler(Memory), Cassette(host, Keyboard), Cpu(Memory, Control, host, Cassette),
      Images(std::move(images)) {
    // The callback keeps this, so the machine must stay at this address for as long as the
    // processor can power on.
    Memory.StackPointer = &Cpu.SP;
    Cpu.OnPowerOn = {[](void* self) { PowerOnDevices(*static_cast<tMachine*>(self)); }, this};
}

void PatchRom(tMemory& memory) {
    for (const auto& patch : RomPatches)
        std::copy_n(patch.Bytes.begin(), patch.Length, memory.Ram.begin() + patch.Address);
}

tInitReport InitMachine(tMachine& machine, std::span<const std::filesystem::path> romFiles) {
    ClearMemory(machine.Memory);
    machine.Keyboard.ReleaseAllKeys();

    tInitReport report;
    for (const auto& file : romFiles) {
        tRomFile rom = ReadRomFile(file);
        if (rom.Status == tRomFile::tStatus::Missing) continue;
        if (rom.Status == tRomFile::tStatus::Ok) {
            std::copy(rom.Bytes.begin(), rom.Bytes.end(), machine.Memory.Ram.begin());
            report.Source = tRomSource::File;
            report.RomFile = file;
        } else {
            report.Problems.push_back(rom.Problem);
        }
        break; // the first file that exists decides, usable or not
    }
    // Only a usable file sets Source to File; a missing or rejected file leaves Source as the
    // report began.
    if (report.Source == tRomSource::Embedded) CopyEmbeddedRom(machine);
    // Only a ROM read from a file counts as booting by itself; for the embedded ROM, the devices'
    // power-on does the disk boot.
    machine.RomBoots = report.Source == tRomSource::File;
    // The patches come after either source, so both ROMs route cassette bytes through port 9Fh.
    PatchRom(machine.Memory);
    return report;
}

bool LoadProgramFile(tMachine& machine, std::string_view fileName) {
    // A name that is not a load module gives false and leaves PC alone; a module file that cannot
    // be opened still sets PC to 0000h.
    const auto entry = LoadProgramFile(machine.Memory, fileName);
    if (!entry) return false;
    machine.Cpu.PC = *entry;
    return true;
}

void LoadDemoProgram(tMachine& machine, int n) {
    machine.Cpu.PC = LoadDemoProgram(machine.Memory, machine.Images, n);
}

void PrepareFirstActivation(tMachine& machine, std::string_view programFile) {
    if (machine.Control.SaverMode) return;
    if (!TrimBlanks(programFile).empty()) {
        // The problem is reported, but loading is still tried: a missing module then sets PC to
        // 0000h, and a name that is not a module leaves PC unchanged.
        if (const std::string problem = ProgramFileProblem(programFile); !problem.empty())
            machine.Host.ReportError(problem);
        LoadProgramFile(machine, programFile);
    }
    else
        machine.Cpu.PC = 0x0000;
}

void FirstActivation(tMachine& machine, std::string_view programFile) {
    PrepareFirstActivation(machine, programFile);
    // Run comes after the preparation, so the processor starts at the PC just chosen.
    machine.Cpu.Run();
}

} // namespace kelvane
