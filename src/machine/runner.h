#pragma once
// kelvane-run: one machine without a window, driven by the actions of its command
// line. The runner is the machine's host: at every hand-over it counts emulated
// time, moves the typing on, holds the chosen speed and ends the running action
// once its stop condition holds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "basic/run_control.h"
#include "common/host.h"
#include "machine/key_typist.h"
#include "machine/machine.h"
#include "machine/printer_output.h"
#include "machine/runner_options.h"
#include "z80/debug_run.h"
#include "z80/profile_run.h"

namespace kelvane {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitActionFailed = 1;
inline constexpr int ExitUsage = 2;

// --until looks at the screen at most once in this much emulated time, and only
// when it was written to since the last look.
inline constexpr double TextCheckMilliseconds = 10;

// The whole program: parses arguments (without the program's own path), starts the
// machine with the ROM named by --rom or looked up from programDir, carries out the
// actions and returns the exit status. --printer opens its file with openPrinter
// (without one, --printer is refused).
int RunHeadless(std::span<const std::string> arguments, const std::filesystem::path& programDir, std::ostream& out,
                std::ostream& err, tPrinterOpener openPrinter = {});

class tRunner final : public tHost {
public:
    tRunner(std::ostream& out, std::ostream& err, tPrinterOpener openPrinter = {});
    ~tRunner() override;

    // InitMachine with the given ROM file (which must be usable) or the lookup from
    // programDir. Returns an exit status other than ExitSuccess when it cannot start.
    int Start(const std::optional<std::string>& rom, const std::filesystem::path& programDir);
    // Puts the disks in their drives; with a disk in drive 0 and our own ROM (which has
    // no boot routine) boots from it as Level II would.
    int InsertDisks(const std::vector<tDiskInsert>& disks);

    // Carries out one action; ExitSuccess, or the status to end with (an action that
    // fails ends the run at once, except --asm, which only marks the run as failed).
    int Do(const tAction& action);
    bool Failed() const { return AnyFailure; }
    // The status to end with after an action gave status: an action that failed
    // (--asm, a cassette file that could not be written) makes it 1, a --tape-in
    // file that could not be read 2, as if it had been named in an action.
    int ExitStatus(int status) const;
    // Writes the printer's open line and closes its file; a write failure fails the run.
    void ClosePrinter();
    // Writes the --profile file, if one was asked for; a write failure fails the run.
    void WriteProfile();

    tMachine& Machine() { return TheMachine; }
    int64_t EmulatedCycles() const { return Cycles + Control().CycleCount; }

    // The host seam.
    void HandOver() override;
    void WaitForEvent() override;
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override;
    void ReportError(std::string_view text) override;
    double NowSeconds() override;

private:
    enum class tStop { Cycles, Typing, Text };

    const tRunControl& Control() const { return TheMachine.Control; }
    // Runs the processor from PC until the stop condition holds.
    void RunUntil(tStop stop, int64_t endCycles, std::string text = {});
    bool StopReached();
    bool ScreenWorthALook();
    void Throttle();
    void RestartThrottle();

    int LoadModule(const std::string& file);
    int CopyMemoryImage(const tAction& action);
    int TypeText(const std::string& text);
    int WaitForText(const std::string& text);
    int64_t TimeoutCycles() const;
    void PrintRegisters();
    void PrintDump(uint16_t address, uint32_t length);
    int PrintDisassembly(uint16_t address, uint32_t count);
    int PrintAssembly(const tAction& action);
    int OpenPrinter(const std::string& file);
    // The debugger's run control: single steps, or runs to a marker.
    bool DebugRun(bool singleStep);
    int RunToMarker(uint16_t address, uint32_t marker, std::string_view option);
    int RunToIo(uint16_t first, uint16_t last);
    int Trace(uint32_t count);
    int StepOver();
    // The BASIC actions (runner_basic.cpp).
    int DoBasic(const tAction& action);
    int BasicRun(tBasicMode mode, uint16_t line, std::string_view option);
    bool RomFromFile = false;

    std::ostream& Out;
    std::ostream& Err;
    tMachine TheMachine;
    tKeyTypist Typist;
    int64_t Cycles = 0; // emulated cycles counted so far

    tStop Stop = tStop::Cycles;
    int64_t StopCycles = 0; // end of the run; for typing the longest wait for the program
    std::string StopText;
    bool TextFound = false;
    bool TypingStalled = false; // the typist waited longer than the timeout
    int64_t NextTextCheck = 0;
    std::optional<uint32_t> VideoWritesAtLook; // none: the screen not looked at in this wait

    double UntilTimeout = DefaultUntilTimeout;
    double Speed = 0; // 0: as fast as possible
    double ThrottleStartSeconds = 0;
    int64_t ThrottleStartCycles = 0;

    tBreakFlags BreakFlags;
    std::unique_ptr<tBasicRunControl> Basic;
    std::optional<std::string> TapeOut, TapeIn;
    bool AnyFailure = false;
    bool TapeUnreadable = false;

    std::unique_ptr<tCycleProfile> Profile; // counting since --profile
    std::string ProfileFile;

    tPrinterOpener PrinterOpener;
    std::unique_ptr<tPrinterOutput> PrinterFile;
};

} // namespace kelvane
