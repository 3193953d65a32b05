/*
 * Runs the headless runner inside the test process, either through RunHeadless with string streams
 * for output and error text, or by driving a tRunner directly with Start and hand-built tAction
 * values and then reading its machine state and emulated cycle count. Each test writes its ROM,
 * data and tape files into a fresh temporary directory. Across the tests, status 0 means success,
 * 1 a failed action (later actions are then skipped, except after a failed --asm), and 2 a usage
 * error or an input file that cannot be read, with nothing printed to standard output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "machine/runner.h"
#include "temp_dir.h"
#include "tiny_roms.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// Exit status of one run together with everything it printed to each stream.
struct tOutcome {
    int Status;
    std::string Out, Err;
};

// The runner in this process, with ROMs and files made by the test.
struct Runner : ::testing::Test {
    tTempDir dir;

    // Fresh string streams for each call, so every outcome holds only that run's text; the
    // temporary directory is passed as the runner's directory argument.
    tOutcome Run(std::vector<std::string> arguments) {
        std::ostringstream out, err;
        const int status = RunHeadless(arguments, dir.Path, out, err);
        return {status, out.str(), err.str()};
    }

    // Every call rewrites the same rom.mem, so the path returned holds the latest image; each Run
    // reads it before the next call replaces it.
    std::string Rom(const tBytes& bytes) { return dir.Write("rom.mem", bytes).string(); }

    // With no newline, find returns npos and substr takes the whole text.
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
};

} // namespace

// The screen is looked at only after it was written to, and at most a few
// hundred times per second; neither may hide a text that stays on it.
TEST_F(Runner, UntilFindsATextPlacedDirectlyAndOneThatAppearsLateOnABusyScreen) {
    // Placed at 3C40h, 64 bytes after 3C00h, so READY sits on the second 64-column screen line
    // without the program writing it.
    const auto screen = dir.Write("screen.bin", {'R', 'E', 'A', 'D', 'Y'}).string();
    const auto placed = Run({"--rom", Rom(KeyRecorderRom), "--mem", screen + "@3C40", "--timeout", "0.1", "--until",
                             "READY"});
    EXPECT_EQ(placed.Status, 0) << placed.Err;

    const auto late = Run({"--rom", Rom(LateHelloRom), "--timeout", "1", "--until", "HELLO", "--regs"});
    EXPECT_EQ(late.Status, 0) << late.Err;
    // The offset 7 skips "Cycles="; stoll stops at the first character after the digits.
    const auto cycles = std::stoll(late.Out.substr(late.Out.find("Cycles=") + 7));
    // 16384 × 45 = 737280 cycles; finding HELLO sooner would mean a text not yet written was
    // matched.
    EXPECT_GT(cycles, 16384 * 45) << "found only after the program wrote it";

    // At the 1769912 cycles per emulated second assumed by the profile test, 0.3 s is about 530974
    // cycles, short of 737280, so the wait fails.
    const auto early = Run({"--rom", Rom(LateHelloRom), "--timeout", "0.3", "--until", "HELLO"});
    EXPECT_EQ(early.Status, 1);
}

TEST_F(Runner, RunsTheRomAndShowsTheScreen) {
    const auto result = Run({"--rom", Rom(HelloRom), "--seconds", "0.05", "--screen"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    // The screen prints as 16 lines of 64 characters, each ending in a newline: HELLO plus 59
    // blanks.
    EXPECT_EQ(FirstLine(result.Out), "HELLO" + std::string(59, ' '));
    EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), 16);
    EXPECT_EQ(result.Err, "");
}

TEST_F(Runner, UntilSucceedsWhenTheTextAppearsAndFailsWithTheScreenWhenNot) {
    const auto found = Run({"--rom", Rom(HelloRom), "--until", "HELLO"});
    EXPECT_EQ(found.Status, 0) << found.Err;

    const auto missing = Run({"--rom", Rom(HelloRom), "--timeout", "0.2", "--until", "GOODBYE", "--screen"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "") << "the actions after a failed --until do not run";
    EXPECT_NE(missing.Err.find("\"GOODBYE\" did not appear within 0.2 emulated seconds"), std::string::npos)
        << missing.Err;
    // The failure report includes the whole screen, whose first line ends with its 64th column.
    EXPECT_NE(missing.Err.find("HELLO" + std::string(59, ' ') + "\n"), std::string::npos) << missing.Err;
}

// Drives the runner without argument parsing; HelloRom halts, so most of the 0.5 s passes halted,
// yet the count must reach half of CyclesPerSecond and overshoot by under 5 ms of cycles.
TEST_F(Runner, EmulatedTimeIsCountedWhileRunningAndWhileHalted) {
    std::ostringstream out, err;
    tRunner runner{out, err};
    ASSERT_EQ(runner.Start(Rom(HelloRom), dir.Path), ExitSuccess);
    tAction seconds;
    seconds.Kind = tActionKind::Seconds;
    seconds.Number = 0.5;
    ASSERT_EQ(runner.Do(seconds), ExitSuccess);
    EXPECT_GE(runner.EmulatedCycles(), CyclesPerSecond / 2);
    EXPECT_LT(runner.EmulatedCycles(), CyclesPerSecond / 2 + CyclesForMilliseconds(5));
    EXPECT_TRUE(runner.Machine().Cpu.Halted);
}

// KeyRecorderRom stores what it reads from 4000h on: four bytes for three typed keys, because '!'
// is recorded as the key 1 plus SHIFT.
TEST_F(Runner, TypingReachesTheKeyboardMatrixWithShiftAndReleasesEverything) {
    std::ostringstream out, err;
    tRunner runner{out, err};
    ASSERT_EQ(runner.Start(Rom(KeyRecorderRom), dir.Path), ExitSuccess);
    tAction type;
    type.Kind = tActionKind::Type;
    type.Text = "A!\\n";
    ASSERT_EQ(runner.Do(type), ExitSuccess);
    const auto& ram = runner.Machine().Memory.Ram;
    EXPECT_EQ(ram[0x4000], 0x02) << "A: row 01h, bit 1";
    EXPECT_EQ(ram[0x4001], 0x02) << "! is SHIFT 1: row 10h, bit 1";
    EXPECT_EQ(ram[0x4002], 0x01) << "SHIFT: row 80h, bit 0";
    EXPECT_EQ(ram[0x4003], 0x01) << "ENTER: row 40h, bit 0";
    // After typing, no key may stay pressed: KeysDown is zero and every slot's Column is cleared.
    EXPECT_EQ(runner.Machine().Keyboard.KeysDown, 0);
    for (const auto& slot : runner.Machine().Keyboard.KeySlots) EXPECT_EQ(slot.Column, 0u);
    // Three keys (A, ! and the newline) each hold for at least DebounceCycles.
    EXPECT_GE(runner.EmulatedCycles(), 3 * tKeyTypist::DebounceCycles) << "each key held through the ROM's pause";
}

TEST_F(Runner, TypingIntoAProgramThatDoesNotReadTheKeyboardFailsAfterTheTimeout) {
    const auto result = Run({"--rom", Rom(HelloRom), "--timeout", "0.5", "--type", "AB", "--screen"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Out, "") << "the actions after a failed --type do not run";
    // The message counts keys from 1 and shows the first one not typed, then the screen.
    EXPECT_NE(result.Err.find("--type: the machine did not read the keyboard within 0.5 emulated seconds; key 1 of 2 "
                              "(A) not typed; the screen:\nHELLO"),
              std::string::npos)
        << result.Err;
}

TEST_F(Runner, LoadedModuleRunsFromItsEntry) {
    const auto module = dir.Write("k.cmd", KModule).string();
    // --regs comes straight after --load, before any running, so PC already shows the module's
    // entry.
    const auto result = Run({"--rom", Rom(HelloRom), "--load", module, "--regs", "--seconds", "0.05", "--screen",
                             "--dump", "7000:8"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("PC=7000"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("\n     K" + std::string(58, ' ') + "\n"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("7000  3E 4B 32 05 3C 76 18 FD"), std::string::npos) << result.Out;
}

TEST_F(Runner, MemoryImageIsCopiedAndNothingWrapsPastFFFF) {
    const auto data = dir.Write("data.bin", {0x01, 0x02, 0x03}).string();
    const auto result = Run({"--rom", Rom(HelloRom), "--mem", data + "@5000", "--mem", data + "@fffe", "--dump",
                             "5000:3", "--dump", "FFFE:3"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    // The second image at FFFEh fits only two bytes; the dump wraps to 0000h, where the ROM's own
    // 31h remains, so the third byte 03h was not written there. The 39 blanks stand for 13 missing
    // byte columns of three characters each.
    EXPECT_EQ(result.Out, "5000  01 02 03" + std::string(39, ' ') + "  ...\n" + "FFFE  01 02 31" +
                              std::string(39, ' ') + "  ..1\n");

    // A source without an end is read only as far as memory reaches.
    const auto endless = Run({"--rom", Rom(HelloRom), "--mem", "/dev/zero@FFFF", "--dump", "FFFF:1"});
    ASSERT_EQ(endless.Status, 0) << endless.Err;
    EXPECT_EQ(endless.Out.substr(0, 8), "FFFF  00");
}

TEST_F(Runner, DumpPrintsSixteenBytesALineWithText) {
    const auto data = dir.Write("text.bin", {'K', 'E', 'L', 'V', 'A', 'N', 'E', 0x00, 0x7F, 0x20, '1', '2', '3', '4',
                                             '5', '6', 'x'})
                          .string();
    // Length 11h is 17 bytes: one full line and one byte on the next; 45 blanks pad 15 missing
    // columns.
    const auto result = Run({"--rom", Rom(HelloRom), "--mem", data + "@6000", "--dump", "6000:11"});
    // In the text column 00h and 7Fh print as '.', while 20h stays a space.
    EXPECT_EQ(result.Out, "6000  4B 45 4C 56 41 4E 45 00 7F 20 31 32 33 34 35 36  KELVANE.. 123456\n"
                          "6010  78" + std::string(45, ' ') + "  x\n");
}

// Each --until waits for its own text, whatever the one before found; a text may
// run over a line end, where the line's trailing blanks are not part of the screen.
TEST_F(Runner, EachUntilWaitsForItsOwnTextAcrossLineEnds) {
    // Sixty-one blanks put TOP at the end of the 64-column line, NEXT starts the next line
    // followed by 60 blanks, and LAST starts the third.
    std::string lines = std::string(61, ' ') + "TOP" + "NEXT" + std::string(60, ' ') + "LAST";
    const auto screen = dir.Write("screen.bin", tBytes(lines.begin(), lines.end())).string() + "@3C40";
    struct {
        std::vector<std::string> Untils;
        int Status;
    } cases[] = {
        {{"HELLO", "TOP\\nNEXT"}, 0},
        {{"HELLO", "NEXT\\nLAST"}, 0},
        {{"HELLO", "GOODBYE"}, 1},
        {{"HELLO", "NEXT \\nLAST"}, 1},
        {{"TOP\\nNEXT\\nLAST", "HELLO"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--rom", Rom(HelloRom), "--mem", screen, "--timeout", "0.2"};
        for (const auto& text : c.Untils) arguments.insert(arguments.end(), {"--until", text});
        const auto result = Run(arguments);
        EXPECT_EQ(result.Status, c.Status) << c.Untils[0] << " then " << c.Untils[1] << ": " << result.Err;
    }
}

TEST_F(Runner, CassetteSaveAndLoadGoToTheTapeFiles) {
    // One file serves as both tape out and tape in, so the bytes the ROM saves are the ones it
    // then loads.
    const auto tape = (dir / "tape.bas").string();
    const auto result = Run({"--rom", Rom(CassetteRom), "--tape-out", tape, "--tape-in", tape, "--seconds", "0.1",
                             "--dump", "5000:4"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(tTempDir::Read(tape), (tBytes{0x4B, 0x39, 0x00}));
    // After the three saved bytes the tape is empty and the load yields FFh.
    EXPECT_EQ(result.Out.substr(0, 17), "5000  4B 39 00 FF") << "the bytes saved, then an empty tape";
    EXPECT_EQ(result.Err, "");
}

// A tape may come from a pipe (--tape-in <(...)): nothing may read from it before
// the trap does.
TEST_F(Runner, TapeFromAPipeLoadsFromItsFirstByte) {
    const auto pipe = dir / "tape.fifo";
    // Opening a FIFO blocks until the other end opens, so the writer runs on its own thread and is
    // joined only after the runner has read it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer{[&] {
        std::ofstream out{pipe, std::ios::binary};
        out << "\x11\x22\x33";
    }};
    const auto result = Run({"--rom", Rom(CassetteRom), "--tape-out", (dir / "out.bas").string(), "--tape-in",
                             pipe.string(), "--seconds", "0.1", "--dump", "5000:4"});
    writer.join();
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out.substr(0, 17), "5000  11 22 33 FF") << result.Out;
}

TEST_F(Runner, CassetteWithoutTapesOrWithBadOnesKeepsTheMachineRunning) {
    // Without tape files each cassette operation is cancelled with a message, the program still
    // runs to HALT, the load leaves 5000h at FFh, and the status stays 0.
    const auto withoutTapes = Run({"--rom", Rom(CassetteRom), "--seconds", "0.1", "--regs", "--dump", "5000:4"});
    EXPECT_EQ(withoutTapes.Status, 0);
    EXPECT_NE(withoutTapes.Err.find("save cancelled"), std::string::npos) << withoutTapes.Err;
    EXPECT_NE(withoutTapes.Err.find("load cancelled"), std::string::npos) << withoutTapes.Err;
    EXPECT_NE(withoutTapes.Out.find("HALT=1"), std::string::npos) << "ran to its end: " << withoutTapes.Out;
    EXPECT_NE(withoutTapes.Out.find("5000  FF FF FF FF"), std::string::npos) << withoutTapes.Out;

    // The machine runs on, but the exit status tells the failure: a tape that cannot
    // be read is a file that cannot be read, a save that went nowhere a failed action.
    const auto goodTape = dir.Write("good.bas", {0x4B}).string();
    struct {
        const char* Label;
        std::string TapeOut, TapeIn;
        int Status;
        const char* Mentions;
    } cases[] = {
        {"both bad", (dir / "none" / "out.bas").string(), (dir / "in.bas").string(), 2, "in.bas"},
        {"tape-in missing", (dir / "out.bas").string(), (dir / "missing.bas").string(), 2, "missing.bas"},
        {"tape-in a directory", (dir / "out.bas").string(), dir.Path.string(), 2, dir.Path.c_str()},
        {"tape-out cannot be created", (dir / "none" / "out.bas").string(), goodTape, 1, "out.bas"},
    };
    for (const auto& c : cases) {
        const auto badTapes = Run({"--rom", Rom(CassetteRom), "--tape-out", c.TapeOut, "--tape-in", c.TapeIn,
                                   "--seconds", "0.1", "--regs"});
        EXPECT_EQ(badTapes.Status, c.Status) << c.Label;
        EXPECT_NE(badTapes.Err.find(c.Mentions), std::string::npos) << c.Label << ": " << badTapes.Err;
        EXPECT_NE(badTapes.Out.find("HALT=1"), std::string::npos) << c.Label << ": " << badTapes.Out;
    }
}

// A save to a full disk is reported once, naming the file, and fails the run; the
// machine still runs to its end. A save still under way when the run ends is
// closed and checked too.
TEST_F(Runner, CassetteSaveToAFullDiskFailsTheRun) {
    // The motor is never switched off, so the save is still open when the run ends and must be
    // closed and checked by the runner.
    const tBytes savesWithoutMotorOff{
        0x3E, 0x04, 0xD3, 0xFF, // LD A,04h ; OUT (FFh),A  motor on
        0x3E, 0x55, 0xD3, 0x9F, // LD A,55h ; OUT (9Fh),A
        0x76, 0x18, 0xFD,       // HALT, for good
    };
    // Writes to /dev/full fail for lack of space.
    const std::string fullDisk = "/dev/full";
    struct {
        const char* Label;
        const tBytes& RomBytes;
        std::string TapeOut;
        int Status;
    } cases[] = {
        {"saved and closed", CassetteRom, fullDisk, 1},
        {"still saving at the end", savesWithoutMotorOff, fullDisk, 1},
        {"still saving, room on disk", savesWithoutMotorOff, (dir / "cut.bas").string(), 0},
    };
    for (const auto& c : cases) {
        const auto result = Run({"--rom", Rom(c.RomBytes), "--tape-out", c.TapeOut, "--seconds", "0.05", "--regs"});
        EXPECT_EQ(result.Status, c.Status) << c.Label << ": " << result.Err;
        EXPECT_NE(result.Out.find("HALT=1"), std::string::npos) << c.Label << ": " << result.Out;
        const size_t named = result.Err.find("\"/dev/full\"");
        EXPECT_EQ(named != std::string::npos, c.Status != 0) << c.Label << ": " << result.Err;
        if (named != std::string::npos) {
            // Searches from two past the opening quote, so only a second mention of the path is
            // found.
            EXPECT_EQ(result.Err.find("/dev/full", named + 2), std::string::npos) << "reported once: " << result.Err;
        }
    }
    // With room on disk, the unfinished save still keeps its single byte.
    EXPECT_EQ(tTempDir::Read(dir / "cut.bas"), tBytes{0x55});
}

TEST_F(Runner, FilesThatCannotBeReadAndUsageErrorsExitWithTwo) {
    const auto rom = Rom(HelloRom);
    // The same bytes that load as k.cmd in LoadedModuleRunsFromItsEntry are refused under the name
    // prog.bin.
    const auto notModule = dir.Write("prog.bin", KModule).string();
    struct {
        std::vector<std::string> Arguments;
        const char* Mentions;
    } cases[] = {
        {{"--rom", (dir / "missing.rom").string(), "--screen"}, "missing.rom"},
        {{"--rom", dir.Write("empty.rom", {}).string(), "--screen"}, "empty.rom"},
        {{"--rom", rom, "--load", (dir / "missing.cmd").string()}, "missing.cmd"},
        {{"--rom", rom, "--load", notModule}, "prog.bin"},
        {{"--rom", rom, "--mem", (dir / "missing.bin").string() + "@4000"}, "missing.bin"},
        {{"--rom", rom, "--until"}, "--until"},
        {{"--screen", "--rom", rom}, "--rom"},
    };
    for (const auto& c : cases) {
        const auto result = Run(c.Arguments);
        EXPECT_EQ(result.Status, 2) << c.Mentions;
        EXPECT_NE(result.Err.find(c.Mentions), std::string::npos) << result.Err;
        EXPECT_EQ(result.Out, "") << c.Mentions;
    }
}

TEST_F(Runner, HelpAndVersion) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    // The help output must equal RunnerHelp exactly, not just contain it.
    EXPECT_EQ(help.Out, RunnerHelp());
    const auto version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string{"kelvane-run "} + KelvaneVersion + "\n");
}

TEST_F(Runner, DisassemblyListsAddressBytesAndText) {
    // A count of 0 prints nothing, so the output holds only the three instructions from 0000h.
    const auto result = Run({"--rom", Rom(HelloRom), "--disasm", "0:3", "--disasm", "e:0"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "0000  31 00 7F  LD SP,7F00\n"
                          "0003  21 11 00  LD HL,0011\n"
                          "0006  11 00 3C  LD DE,3C00\n");
}

TEST_F(Runner, AssemblyPrintsTheBytesAndAFailureMarksTheRunFailed) {
    // No --rom is needed for --asm; JR 4010@4000 gives offset 0Eh = 4010h - (4000h + 2), and 20 in
    // "LD (IX+5),20" is read as 20h.
    const auto good = Run({"--asm", "LD A,5", "--asm", "JR 4010@4000", "--asm", "LD (IX+5),20"});
    EXPECT_EQ(good.Status, 0) << good.Err;
    EXPECT_EQ(good.Out, "3E 05\n18 0E\nDD 36 05 20\n");

    const auto bad = Run({"--asm", "FROB A", "--asm", "NOP"});
    EXPECT_EQ(bad.Status, 1);
    // Unlike a failed --until or --type, a failed --asm sets status 1 but lets the NOP after it
    // print 00.
    EXPECT_EQ(bad.Out, "00\n") << "later actions still run";
    EXPECT_NE(bad.Err.find("\"FROB A\" does not assemble"), std::string::npos) << bad.Err;
}
