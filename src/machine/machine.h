#pragma once
// One emulated computer: the run flags, the keyboard matrix, the address space, the
// disassembler, the cassette trap, the processor and the embedded images, wired
// together. The program (desktop or headless) owns one and passes it down; tests
// build as many as they like.
//
// Start-up of a machine:
//   tMachine machine{host, canvas};
//   auto report = InitMachine(machine, RomSearchPath(ProgramDirectory(argv[0]), ProcessEnvironment()));
//   for (auto& text : report.Problems) std::cerr << text << '\n';
//   FirstActivation(machine, programFileParameter); // runs until QuitRequested/DebuggerActive
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/host.h"
#include "disasm/disass_z80.h"
#include "disk/expansion_interface.h"
#include "machine/image_store.h"
#include "memory/keyboard_matrix.h"
#include "memory/memory.h"
#include "z80/cassette_trap.h"
#include "z80/run_control.h"
#include "z80/z80.h"

namespace kelvane {

struct tMachine {
    // console: the canvas video writes are drawn on, or none (headless, tests).
    // images: where the embedded images come from; tests may pass their own.
    explicit tMachine(tHost& host, tCanvas* console = nullptr, tImageSource images = EmbeddedImageSource());
    tMachine(const tMachine&) = delete;
    tMachine& operator=(const tMachine&) = delete;

    tHost& Host;
    tRunControl Control;
    tKeyboardState Keyboard;
    tMemory Memory;
    tDisassZ80 Disassembler;
    tCassetteTrap Cassette;
    tZ80 Cpu;
    tImageStore Images;
    // The Expansion Interface; cabled to Memory by the first disk inserted (disk_drives.h).
    tExpansionInterface Expansion;
    // The configuration the next power-on applies: with the Expansion Interface
    // (48 KB, the interface cabled, the complete processor) or without (disk_drives.h).
    bool ExpansionNext = false;
    // The ROM in use has its own disk boot routine (a ROM file; our embedded one has not).
    bool RomBoots = false;
};

// Where the ROM came from.
enum class tRomSource { File, Embedded };

struct tInitReport {
    tRomSource Source = tRomSource::Embedded;
    std::filesystem::path RomFile;     // the file used, when Source is File
    std::vector<std::string> Problems; // one line each, for standard error
};

// Memory pattern every machine starts with: blanks on the screen, zeros in RAM.
inline constexpr uint8_t InitialVideoByte = 0x20;
inline constexpr uint8_t InitialRamByte = 0x00;

// The machine initialisation: blanks the screen and clears RAM through WriteByte,
// releases all keys, loads the ROM from the first of romFiles that exists (a missing
// file is skipped silently; one that exists but is unreadable, empty or over 64 KB
// is named in Problems and the embedded ROM is used instead), falls back to embedded
// image 1 when none exists, and patches the ROM's cassette byte routines to port 9Fh.
tInitReport InitMachine(tMachine& machine, std::span<const std::filesystem::path> romFiles);

// Patches the ROM image in Ram so that its cassette byte routines do OUT (9Fh),A and
// IN A,(9Fh). Applied by InitMachine to whichever ROM it loaded.
void PatchRom(tMemory& memory);

// Loads a .cmd/.trs load module and sets PC to its entry point; other names load
// nothing and leave PC alone. Returns whether the name was a load module.
bool LoadProgramFile(tMachine& machine, std::string_view fileName);

// Loads embedded demonstration n (2..5) and sets PC to its entry point.
void LoadDemoProgram(tMachine& machine, int n);

// The first activation of the console, without the run: with a program file named
// (blanks around it ignored) loads it so execution starts at its entry, after
// reporting to the host why it cannot, if it cannot; else PC is
// set to 0000h. In saver mode nothing is loaded and PC stays where it is.
void PrepareFirstActivation(tMachine& machine, std::string_view programFile);

// The first activation: PrepareFirstActivation, then Run. Returns when Run returns,
// that is when QuitRequested or DebuggerActive is set; with QuitRequested set the
// caller ends the program.
void FirstActivation(tMachine& machine, std::string_view programFile);

} // namespace kelvane
