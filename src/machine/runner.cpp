/*
 * Runs one machine without a window, with this runner as its host, carrying out the command line's
 * actions in order. RunHeadless parses the options, starts the machine with a ROM, inserts disks,
 * powers on, and passes each action to Do until one returns a status other than success; then it
 * closes the tape, the printer and the profile and combines everything in ExitStatus. Running
 * actions record a stop condition and let the processor run; each HandOver folds the processor's
 * cycles into Cycles, moves the typing on, throttles, and sets QuitRequested once StopReached
 * holds, which ends Cpu.Run. The debugging actions go through DebugRun with break markers instead.
 */
#include "machine/runner.h"

#include "machine/disk_drives.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "common/strings.h"
#include "machine/loader.h"
#include "machine/rom_lookup.h"
#include "machine/screen_text.h"

namespace kelvane {

namespace {

// Throttle turns emulated cycles into wall-clock time with this, divided by Speed.
constexpr double SecondsPerCycle = 0.565e-6;
// While halted the processor waits for events; each wait lets this much time pass.
constexpr int32_t HaltedWaitCycles = static_cast<int32_t>(CyclesForMilliseconds(1));
// How often --until may look at the screen, in emulated time only, so that a
// script stops at the same cycle on every run whatever the host's load.
constexpr int64_t TextCheckCycles = CyclesForMilliseconds(TextCheckMilliseconds);
// Sleeping for less than this costs more than it holds back.
constexpr double MinimumSleepSeconds = 0.002;

// Asks without opening: reading even one byte of a pipe (a tape given as <(...))
// would take it from the loader that opens the file next.
bool CanRead(const std::string& name) {
    // The error_code overload makes a missing name give false instead of throwing, so access then
    // decides.
    std::error_code error;
    return !std::filesystem::is_directory(name, error) && ::access(name.c_str(), R_OK) == 0;
}

// Splits on CRLF only. "a\r\nb" gives "a" and "b"; text ending in "\r\n" gives a trailing empty
// line, and "" gives one empty line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // When no separator was found, end is the size and start moves past it, which ends the
        // loop.
        start = end + 2;
    }
    return lines;
}

std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    // Default stream formatting: 5 prints as "5", 0.5 as "0.5".
    text << seconds;
    return text.str();
}

} // namespace

tRunner::tRunner(std::ostream& out, std::ostream& err, tPrinterOpener openPrinter)
    : Out(out), Err(err), TheMachine(*this), PrinterOpener(std::move(openPrinter)) {}

// A printer file still open when the runner goes, as on an early return from RunHeadless, is
// finished and closed here.
tRunner::~tRunner() { ClosePrinter(); }

int tRunner::Start(const std::optional<std::string>& rom, const std::filesystem::path& programDir) {
    std::vector<std::filesystem::path> romFiles;
    // A ROM named with --rom is checked first, so a bad one ends with a usage status instead of
    // the embedded-ROM fallback InitMachine would take.
    if (rom) {
        const tRomFile file = ReadRomFile(*rom);
        if (file.Status != tRomFile::tStatus::Ok) {
            Err << "kelvane-run: cannot use the ROM image " << Quoted(*rom)
                << (file.Status == tRomFile::tStatus::Missing ? ": no such file" : "") << '\n';
            // Only the text before ';' is printed, dropping the "using the built-in ROM" tail,
            // which is not what happens here.
            if (!file.Problem.empty()) Err << "kelvane-run: " << file.Problem.substr(0, file.Problem.find(';')) << '\n';
            return ExitUsage;
        }
        romFiles.push_back(*rom);
    } else {
        romFiles = RomSearchPath(programDir, ProcessEnvironment());
    }
    const tInitReport report = InitMachine(TheMachine, romFiles);
    for (const auto& problem : report.Problems) Err << "kelvane-run: " << problem << '\n';
    RomFromFile = report.Source == tRomSource::File;
    TheMachine.Cpu.PC = 0x0000;
    return ExitSuccess;
}

int tRunner::InsertDisks(const std::vector<tDiskInsert>& disks) {
    for (const auto& disk : disks) {
        // An entry with no file is skipped here and takes part only in the protect pass below.
        if (disk.File.empty()) continue;
        std::string message;
        if (!InsertDisk(TheMachine, disk.Drive, disk.File, false, message)) {
            Err << "kelvane-run: " << message << '\n';
            return ExitUsage;
        }
        // A message on success is reported but does not stop the run.
        if (!message.empty()) Err << "kelvane-run: " << message << '\n';
    }
    // Protection is applied only after every disk is in, so a --disk-protect may come before the
    // disk it names; a drive left empty is a usage error.
    for (const auto& disk : disks)
        if (disk.Protect && !SetDiskProtect(TheMachine, disk.Drive, true)) {
            Err << "kelvane-run: --disk-protect " << disk.Drive << ": no disk in that drive\n";
            return ExitUsage;
        }
    return ExitSuccess;
}

int tRunner::Do(const tAction& action) {
    if (IsBasicAction(action.Kind)) return DoBasic(action);
    switch (action.Kind) {
    case tActionKind::Load: return LoadModule(action.Text);
    case tActionKind::Mem: return CopyMemoryImage(action);
    case tActionKind::Type: return TypeText(action.Text);
    case tActionKind::Seconds:
        // Runs for Number seconds of emulated time from now: 2.5 runs until 2.5 × CyclesPerSecond
        // cycles past EmulatedCycles().
        RunUntil(tStop::Cycles, EmulatedCycles() + static_cast<int64_t>(action.Number * CyclesPerSecond));
        return ExitSuccess;
    case tActionKind::Until: return WaitForText(action.Text);
    // Timeout, TapeOut and TapeIn only change settings used by later actions.
    case tActionKind::Timeout: UntilTimeout = action.Number; return ExitSuccess;
    case tActionKind::TapeOut: TapeOut = action.Text; return ExitSuccess;
    case tActionKind::TapeIn: TapeIn = action.Text; return ExitSuccess;
    case tActionKind::Screen: Out << ScreenText(TheMachine.Memory); return ExitSuccess;
    case tActionKind::Regs: PrintRegisters(); return ExitSuccess;
    case tActionKind::Dump: PrintDump(action.Address, action.Count); return ExitSuccess;
    case tActionKind::Disasm: return PrintDisassembly(action.Address, action.Count);
    case tActionKind::Asm: return PrintAssembly(action);
    case tActionKind::Speed:
        Speed = action.Number;
        return ExitSuccess;
    case tActionKind::Printer: return OpenPrinter(action.Text);
    case tActionKind::Break: return RunToMarker(action.Address, BreakCursor, "--break");
    case tActionKind::BreakIo: return RunToIo(action.Address, static_cast<uint16_t>(action.Count));
    case tActionKind::Trace: return Trace(action.Count);
    case tActionKind::StepOver: return StepOver();
    case tActionKind::Profile:
        ProfileFile = action.Text;
        // The profile is created once; a later --profile only changes the output file, and the
        // counts go on accumulating.
        if (!Profile) Profile = std::make_unique<tCycleProfile>();
        return ExitSuccess;
    case tActionKind::Eject: EjectDisk(TheMachine, static_cast<int>(action.Count)); return ExitSuccess;
    default: break; // the BASIC actions, above
    }
    return ExitSuccess;
}

void tRunner::RunUntil(tStop stop, int64_t endCycles, std::string text) {
    Stop = stop;
    StopCycles = endCycles;
    StopText = std::move(text);
    // Looking from the current cycle, with no recorded write count, makes the first hand-over of a
    // text wait look at the screen.
    NextTextCheck = EmulatedCycles();
    VideoWritesAtLook.reset();
    RestartThrottle();
    // A stop that already holds, such as zero seconds or typing already done, returns without
    // running an instruction.
    if (StopReached()) return;
    auto& control = TheMachine.Control;
    // Cpu.Run is re-entered until HandOver sets QuitRequested.
    while (!control.QuitRequested) {
        if (Profile)
            RunProfiled(TheMachine.Cpu, *Profile);
        else
            TheMachine.Cpu.Run();
    }
    // Cleared so the next action's run does not end at once.
    control.QuitRequested = false;
}

bool tRunner::StopReached() {
    switch (Stop) {
    // Cycles alone is compared, since HandOver has just folded the processor's count into it with
    // TakeCycles.
    case tStop::Cycles: return Cycles >= StopCycles;
    case tStop::Typing:
        if (Typist.Done()) return true;
        // For typing StopCycles is not an end time but the longest the typist may wait for the
        // program to read the keyboard.
        TypingStalled = Typist.WaitedCycles(Cycles) >= StopCycles;
        return TypingStalled;
    case tStop::Text: {
        // Most hand-overs end here: the next look is never later than the timeout.
        if (Cycles < NextTextCheck) return false;
        // The next look is one check interval away but no later than StopCycles, so the timeout
        // moment itself still gets a final look.
        NextTextCheck = std::min(Cycles + TextCheckCycles, StopCycles);
        if (ScreenWorthALook() && ScreenShows(TheMachine.Memory, StopText)) {
            TextFound = true;
            return true;
        }
        // The timeout passed with the text not seen; TextFound stays false and WaitForText reports
        // it.
        return Cycles >= StopCycles;
    }
    }
    return true;
}

// Looking at the screen costs far more than a batch of instructions. The first
// look of a wait is unconditional (a load may have filled the screen directly);
// after that only a screen written to since the last look is worth one.
bool tRunner::ScreenWorthALook() {
    const uint32_t writes = TheMachine.Memory.VideoWrites;
    // An empty optional never equals a count, so the first look of each wait always happens.
    if (VideoWritesAtLook == writes) return false;
    VideoWritesAtLook = writes;
    return true;
}

void tRunner::HandOver() {
    auto& control = TheMachine.Control;
    // Moves the cycles the processor counted since the last hand-over into Cycles.
    Cycles += control.TakeCycles();
    // The typist moves on before the stop check, so a Typing stop sees the latest progress.
    Typist.Advance(Cycles, TheMachine.Keyboard);
    if (Speed > 0) Throttle();
    if (StopReached()) control.QuitRequested = true;
}

void tRunner::WaitForEvent() {
    // A halted processor would add no cycles; each wait adds a millisecond's worth so emulated
    // time, and so a timeout, still advances.
    TheMachine.Control.CycleCount += HaltedWaitCycles;
    HandOver();
}

int64_t tRunner::TimeoutCycles() const { return static_cast<int64_t>(UntilTimeout * CyclesPerSecond); }

void tRunner::RestartThrottle() {
    ThrottleStartSeconds = NowSeconds();
    // Restarted at the start of each run so that time spent between actions is not taken as lag.
    ThrottleStartCycles = Cycles;
}

void tRunner::Throttle() {
    // With Speed 2 and 1,000,000 cycles since the restart, due is 0.2825 s after the start; at 0.2
    // s the runner sleeps 0.0825 s. When behind, nothing sleeps until emulation is ahead again.
    const double due = ThrottleStartSeconds + static_cast<double>(Cycles - ThrottleStartCycles) * SecondsPerCycle / Speed;
    const double ahead = due - NowSeconds();
    if (ahead >= MinimumSleepSeconds) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

std::optional<std::string> tRunner::ChooseSaveFile(const tFileDialogRequest&) {
    if (!TapeOut) Err << "kelvane-run: cassette save cancelled (no --tape-out given)\n";
    // An empty result cancels the save; the machine carries on.
    return TapeOut;
}

std::optional<std::string> tRunner::ChooseOpenFile(const tFileDialogRequest&) {
    if (!TapeIn) Err << "kelvane-run: cassette load cancelled (no --tape-in given)\n";
    // The trap itself reports the file; here it only decides the exit status.
    else if (!CanRead(*TapeIn)) TapeUnreadable = true;
    // The name is returned even when unreadable, so the cassette trap meets the failure and
    // reports it.
    return TapeIn;
}

// The machine goes on after a cassette failure, but the run has failed.
void tRunner::ReportError(std::string_view text) {
    Err << "kelvane-run: " << text << '\n';
    // Any reported error makes the exit status 1 even when every action succeeded.
    AnyFailure = true;
}

int tRunner::ExitStatus(int status) const {
    // Usage problems take precedence: an unreadable --tape-in gives 2 even after a cassette write
    // failure.
    if (status == ExitUsage || TapeUnreadable) return ExitUsage;
    if (status == ExitActionFailed || AnyFailure) return ExitActionFailed;
    return ExitSuccess;
}

double tRunner::NowSeconds() {
    // The steady clock only ever serves for differences, so its epoch does not matter.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int tRunner::LoadModule(const std::string& file) {
    if (!IsLoadModuleName(file)) {
        Err << "kelvane-run: --load: " << Quoted(file) << " is not a load module (.cmd or .trs)\n";
        return ExitUsage;
    }
    // The readability check gets the name without surrounding blanks; LoadProgramFile is given it
    // as written.
    if (!CanRead(std::string{TrimBlanks(file)})) {
        Err << "kelvane-run: cannot read " << Quoted(file) << '\n';
        return ExitUsage;
    }
    // The result is not checked, as the name was already found to be a load module.
    LoadProgramFile(TheMachine, file);
    return ExitSuccess;
}

int tRunner::CopyMemoryImage(const tAction& action) {
    auto& ram = TheMachine.Memory.Ram;
    // A memory image longer than the space above its address is read only as far as it fits.
    const auto bytes = ReadFileStart(action.Text, ram.size() - action.Address);
    if (!bytes) {
        Err << "kelvane-run: cannot read " << Quoted(action.Text) << '\n';
        return ExitUsage;
    }
    std::copy(bytes->begin(), bytes->end(), ram.begin() + action.Address);
    return ExitSuccess;
}

int tRunner::TypeText(const std::string& text) {
    Typist.Type(std::get<std::vector<tMachineKey>>(ParseTypedText(text)), EmulatedCycles());
    TypingStalled = false;
    // TimeoutCycles here is the stall limit used by StopReached, not an end time.
    RunUntil(tStop::Typing, TimeoutCycles());
    if (!TypingStalled) return ExitSuccess;
    // Taken before Cancel so the message describes the queue as it stalled; with 3 keys typed of
    // 10 it reads "key 4 of 10".
    const std::size_t position = Typist.Typed() + 1, total = Typist.Total();
    const tMachineKey key = Typist.NextKey();
    Typist.Cancel(TheMachine.Keyboard, Cycles);
    Err << "kelvane-run: --type: the machine did not read the keyboard within " << FormatSeconds(UntilTimeout)
        << " emulated seconds; key " << position << " of " << total << " (" << KeyName(key)
        << ") not typed; the screen:\n"
        << ScreenText(TheMachine.Memory);
    return ExitActionFailed;
}

int tRunner::WaitForText(const std::string& text) {
    TextFound = false;
    RunUntil(tStop::Text, EmulatedCycles() + TimeoutCycles(), text);
    if (TextFound) return ExitSuccess;
    Err << "kelvane-run: " << Quoted(text) << " did not appear within " << FormatSeconds(UntilTimeout)
        << " emulated seconds; the screen:\n"
        << ScreenText(TheMachine.Memory);
    return ExitActionFailed;
}

void tRunner::PrintRegisters() {
    auto& cpu = TheMachine.Cpu;
    const uint8_t f = cpu.F();
    const auto flag = [f](uint8_t bit) { return (f & bit) ? '1' : '0'; };
    Out << "AF=" << HexWord(cpu.AF) << " BC=" << HexWord(cpu.BC) << " DE=" << HexWord(cpu.DE)
        << " HL=" << HexWord(cpu.HL) << " IX=" << HexWord(cpu.IX) << " IY=" << HexWord(cpu.IY)
        << " SP=" << HexWord(cpu.SP) << " PC=" << HexWord(cpu.PC) << '\n'
        << "AF'=" << HexWord(cpu.AF2) << " BC'=" << HexWord(cpu.BC2) << " DE'=" << HexWord(cpu.DE2)
        << " HL'=" << HexWord(cpu.HL2) << " I=" << HexByte(cpu.I) << " IFF=" << int{cpu.IFF}
        << " HALT=" << (cpu.Halted ? 1 : 0);
    // IFF2, IM and R are printed only for the complete processor.
    if (cpu.Mode() == tCpuMode::Complete)
        Out << " IFF2=" << int{cpu.IFF2} << " IM=" << int{cpu.IM} << " R=" << HexByte(cpu.R());
    Out << '\n'
        << "S=" << flag(FlagS) << " Z=" << flag(FlagZ) << " H=" << flag(FlagH) << " P/V=" << flag(FlagPV)
        << " N=" << flag(FlagN) << " C=" << flag(FlagC) << '\n'
        << "Cycles=" << EmulatedCycles() << '\n';
}

void tRunner::PrintDump(uint16_t address, uint32_t length) {
    constexpr uint32_t PerLine = 16;
    const auto& ram = TheMachine.Memory.Ram;
    for (uint32_t offset = 0; offset < length; offset += PerLine) {
        // Addresses wrap at 64 KB: a 16-byte dump from FFF8h reads FFF8h–FFFFh, then 0000h–0007h.
        const auto lineStart = static_cast<uint16_t>(address + offset);
        std::string hex, text;
        for (uint32_t i = 0; i < PerLine && offset + i < length; ++i) {
            const uint8_t byte = ram[static_cast<uint16_t>(lineStart + i)];
            if (i) hex += ' ';
            hex += HexByte(byte);
            text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
        }
        // The hex column is padded to 47 characters so the text column lines up on a short last
        // line; "AA BB CC" gets 39 spaces.
        hex.resize(PerLine * 3 - 1, ' ');
        Out << HexWord(lineStart) << "  " << hex << "  " << text << '\n';
    }
}

int tRunner::PrintDisassembly(uint16_t address, uint32_t count) {
    // Zero instructions print nothing, without calling the disassembler.
    if (count == 0) return ExitSuccess;
    uint16_t next = address;
    std::string addresses, bytes, texts;
    // The disassembler returns three CRLF-separated columns, which are split apart and printed
    // side by side, as many lines as the shortest column has.
    TheMachine.Disassembler.Disassemble(next, static_cast<int>(count), addresses, bytes, texts, false);
    const auto a = Lines(addresses), b = Lines(bytes), t = Lines(texts);
    for (size_t i = 0; i < a.size() && i < b.size() && i < t.size(); ++i)
        Out << a[i] << "  " << b[i] << "  " << t[i] << '\n';
    return ExitSuccess;
}

int tRunner::PrintAssembly(const tAction& action) {
    std::string hex;
    // Without an address an empty origin is passed to Assemble.
    TheMachine.Disassembler.Assemble(action.Text, action.HasAddress ? HexWord(action.Address) : std::string{}, hex);
    if (hex.empty()) {
        Err << "kelvane-run: --asm: " << Quoted(action.Text) << " does not assemble\n";
        // A line that does not assemble fails the run (exit 1) but lets later actions go on.
        AnyFailure = true;
        return ExitSuccess;
    }
    Out << hex << '\n';
    return ExitSuccess;
}

int tRunner::OpenPrinter(const std::string& file) {
    // A second --printer first finishes and closes the file already open.
    ClosePrinter();
    if (!PrinterOpener) {
        Err << "kelvane-run: --printer: this program has no printer output\n";
        return ExitUsage;
    }
    std::string problem;
    PrinterFile = PrinterOpener(file, problem);
    if (!PrinterFile) {
        Err << "kelvane-run: " << problem << '\n';
        return ExitUsage;
    }
    // Memory holds only a raw pointer; PrinterFile owns the object, and ClosePrinter clears the
    // pointer before destroying it.
    TheMachine.Memory.Printer = PrinterFile.get();
    return ExitSuccess;
}

void tRunner::ClosePrinter() {
    if (!PrinterFile) return;
    TheMachine.Memory.Printer = nullptr;
    if (const std::string problem = PrinterFile->Finish(); !problem.empty()) ReportError(problem);
    PrinterFile.reset();
}

void tRunner::WriteProfile() {
    if (!Profile) return;
    std::vector<std::pair<uint64_t, uint16_t>> used;
    uint64_t total = 0;
    // A 32-bit counter lets the loop end after FFFFh; addresses never executed are left out.
    for (uint32_t address = 0; address < 0x10000; ++address) {
        const uint64_t cycles = (*Profile)[static_cast<uint16_t>(address)];
        if (cycles == 0) continue;
        used.emplace_back(cycles, static_cast<uint16_t>(address));
        total += cycles;
    }
    // Most cycles first; equal counts in address order.
    std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) {
        // With 150 and 150 cycles at 0200h and 0100h, 0100h comes first.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::ofstream file(ProfileFile);
    for (const auto& [cycles, address] : used) {
        uint16_t next = address;
        std::string addresses, bytes, text;
        // One instruction is disassembled at each counted address, its line ending stripped below.
        TheMachine.Disassembler.Disassemble(next, 1, addresses, bytes, text, false);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        char share[16];
        // The share of all counted cycles with two decimals: 150 of 600 gives " 25.00". When
        // nothing was counted the loop never runs, so total is never a divisor at zero.
        std::snprintf(share, sizeof share, "%6.2f", 100.0 * static_cast<double>(cycles) / static_cast<double>(total));
        file << HexWord(address) << ' ' << cycles << ' ' << share << "  " << text << '\n';
    }
    file.close();
    // Closing first flushes the stream, so a failed write shows up in its state here.
    if (!file) ReportError("--profile: cannot write " + Quoted(ProfileFile));
}

// A single step, or a run until a marker; false when the --timeout passed first.
bool tRunner::DebugRun(bool singleStep) {
    auto& control = TheMachine.Control;
    Stop = tStop::Cycles;
    // The run ends at the timeout through the normal cycle stop in HandOver, which RunUntilStop
    // reports as Quit.
    StopCycles = EmulatedCycles() + static_cast<int64_t>(UntilTimeout * CyclesPerSecond);
    RestartThrottle();
    control.DebuggerActive = true;
    TheMachine.Memory.SetPaused(singleStep);
    const tStopReport report = RunUntilStop(TheMachine.Cpu, BreakFlags);
    control.DebuggerActive = false;
    TheMachine.Memory.SetPaused(false);
    control.QuitRequested = false;
    // True when the run stopped for anything other than the timeout, such as reaching a marker or
    // ending a step.
    return report.End != tRunEnd::Quit;
}

int tRunner::RunToMarker(uint16_t address, uint32_t marker, std::string_view option) {
    BreakFlags.Set(address, marker);
    if (DebugRun(false)) return ExitSuccess;
    BreakFlags.Clear(address, marker); // no stale marker for a later action
    Err << "kelvane-run: " << option << ": PC did not reach " << HexWord(address) << " within "
        << FormatSeconds(UntilTimeout) << " emulated seconds (PC is " << HexWord(TheMachine.Cpu.PC) << ")\n";
    return ExitActionFailed;
}

int tRunner::RunToIo(uint16_t first, uint16_t last) {
    auto& memory = TheMachine.Memory;
    memory.IoWatch = {first, last};
    // The outcome is judged by IoHit rather than by DebugRun's result.
    DebugRun(false);
    // Watch and hit are both cleared so a later action neither stops on this range nor reports
    // this access.
    memory.IoWatch = {};
    const auto hit = memory.IoHit;
    memory.IoHit = {};
    if (!hit.Hit) {
        Err << "kelvane-run: --break-io: no access to " << HexWord(first) << '-' << HexWord(last) << " within "
            << FormatSeconds(UntilTimeout) << " emulated seconds (PC is " << HexWord(TheMachine.Cpu.PC) << ")\n";
        return ExitActionFailed;
    }
    Out << (hit.Write ? "write " : "read ") << HexWord(hit.Address) << ' ' << (hit.Write ? "<- " : "-> ")
        << HexByte(hit.Value) << '\n';
    PrintRegisters();
    return ExitSuccess;
}

int tRunner::Trace(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // Each step prints the instruction about to run, then executes it; registers are printed
        // once at the end.
        PrintDisassembly(TheMachine.Cpu.PC, 1);
        DebugRun(true);
    }
    PrintRegisters();
    return ExitSuccess;
}

int tRunner::StepOver() {
    const tStepOver step = StepOverTarget(TheMachine.Memory, TheMachine.Cpu.PC);
    // When StepOverTarget says to step over, the run goes to the following instruction's address;
    // otherwise one single step is taken.
    if (step.Over) return RunToMarker(step.Next, BreakStepOver, "--step-over");
    DebugRun(true);
    return ExitSuccess;
}

int RunHeadless(std::span<const std::string> arguments, const std::filesystem::path& programDir, std::ostream& out,
                std::ostream& err, tPrinterOpener openPrinter) {
    const auto parsed = ParseRunnerOptions(arguments);
    if (const auto* error = std::get_if<tUsageError>(&parsed)) {
        err << "kelvane-run: " << error->Text << "\nTry 'kelvane-run --help' for more information.\n";
        return ExitUsage;
    }
    const auto& options = std::get<tRunnerOptions>(parsed);
    if (options.Help) {
        out << RunnerHelp();
        return ExitSuccess;
    }
    if (options.Version) {
        out << "kelvane-run " << KelvaneVersion << '\n';
        return ExitSuccess;
    }
    tRunner runner{out, err, std::move(openPrinter)};
    if (const int status = runner.Start(options.Rom, programDir); status != ExitSuccess) return status;
    // A disk makes the machine one with the Expansion Interface, and so the complete processor.
    tMachine& machine = runner.Machine();
    // Set before the disks go in and before power-on, which applies the configuration.
    SetExpansionInterface(machine, !options.Disks.empty());
    // NextMode takes effect only at power-on, hence before PowerOnMachine.
    if (options.CpuGiven) machine.Cpu.NextMode = options.CompleteCpu ? tCpuMode::Complete : tCpuMode::Specified;
    if (const int status = runner.InsertDisks(options.Disks); status != ExitSuccess) return status;
    PowerOnMachine(machine);
    int status = ExitSuccess;
    for (const auto& action : options.Actions)
        if ((status = runner.Do(action)) != ExitSuccess) break;
    // A save cut short by the end of the run is closed here, where its failure
    // still counts; so is the printer file.
    runner.Machine().Cassette.EndTapeOperation();
    runner.ClosePrinter();
    // The profile is written even when an action failed, covering the cycles run until then.
    runner.WriteProfile();
    return runner.ExitStatus(status);
}

} // namespace kelvane
