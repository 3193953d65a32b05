// End to end: the built kelvane-run program, started as a user would start it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "tiny_roms.h"

using namespace kelvane::testing;

namespace {

struct RunnerProgram : ::testing::Test {
    tTempDir dir;

    void SetUp() override {
        ASSERT_EQ(::access(RunnerBinary.c_str(), X_OK), 0) << RunnerBinary << " is not built";
    }

    tOutcome Run(const std::vector<std::string>& arguments) { return RunRunnerProgram(dir, arguments); }
};

} // namespace

TEST_F(RunnerProgram, LoadsAModuleMadeHereAndRunsIt) {
    const auto rom = dir.Write("tiny.rom", HelloRom).string();
    const auto module = dir.Write("k.cmd", KModule).string();
    const auto result = Run({"--rom", rom, "--load", module, "--seconds", "0.1", "--dump", "3C00:6", "--screen"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out.substr(0, 23), "3C00  20 20 20 20 20 4B") << result.Out;
    EXPECT_NE(result.Out.find("\n     K" + std::string(58, ' ') + "\n"), std::string::npos) << result.Out;
}

TEST_F(RunnerProgram, ExitStatusTellsSuccessFailureAndUsage) {
    const auto rom = dir.Write("tiny.rom", HelloRom).string();
    EXPECT_EQ(Run({"--rom", rom, "--until", "HELLO"}).Status, 0);
    EXPECT_EQ(Run({"--rom", rom, "--timeout", "0.1", "--until", "BYE"}).Status, 1);
    EXPECT_EQ(Run({"--rom", rom, "--load", (dir / "none.cmd").string()}).Status, 2);
    EXPECT_EQ(Run({"--no-such-option"}).Status, 2);
    const auto help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("--disasm ADDR:COUNT"), std::string::npos);
}

// The tests below boot the built-in free ROM.

TEST_F(RunnerProgram, BuiltInRomBootsToItsPromptAndEchoesATypedLine) {
    const auto result = Run({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", "READY", "--until", ">",
                             "--type", "PRINT 6*7", "--seconds", "0.5", "--screen"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find("\n>PRINT 6*7"), std::string::npos) << result.Out;
}

TEST_F(RunnerProgram, BuiltInBasicEvaluatesTheTypedLine) {
    const auto result = Run({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--type", "PRINT 6*7\\n",
                             "--until", " 42", "--screen"});
    EXPECT_EQ(result.Status, 0) << result.Err;
}

// Every wait counts emulated time only: the same script stops at the same cycle
// however fast the host runs it (flat out, or held to 50 times the machine's speed).
TEST_F(RunnerProgram, TheSameScriptStopsAtTheSameCycleOnEveryRun) {
    const std::vector<std::string> script{
        "--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--type",
        "FOR I=1 TO 300:PRINT I;:NEXT:PRINT \"DO\"+\"NE\"\\n", "--until", "DONE", "--regs"};
    std::vector<std::string> stops;
    for (const std::vector<std::string>& speed : {std::vector<std::string>{}, {"--speed", "50"}, {}}) {
        std::vector<std::string> arguments = speed;
        arguments.insert(arguments.end(), script.begin(), script.end());
        const auto result = Run(arguments);
        ASSERT_EQ(result.Status, 0) << result.Err;
        stops.push_back(result.Out.substr(result.Out.find("Cycles=")));
    }
    EXPECT_EQ(stops[0], stops[1]);
    EXPECT_EQ(stops[0], stops[2]);
}

// A program that reads a line, then is busy for about a second scanning the
// keyboard through 002Bh and throwing the keys away (as Level II BASIC does once
// per statement), then reads a second line. Typed at once, the second line must
// wait for the second line input instead of going to the busy scans.
TEST_F(RunnerProgram, KeysTypedWhileTheProgramIsBusyWaitForItsNextLineInput) {
    const auto busyThenLine = dir.Write("busy.cmd", {
        0x01, 0x27, 0x00, 0x70,
        0x31, 0x00, 0x7F,       // 7000h  LD SP,7F00h     a stack of its own
        0x21, 0x00, 0x71,       //        LD HL,7100h
        0x06, 0x10,             //        LD B,16
        0xCD, 0x40, 0x00,       //        CALL 0040h      the first line
        0x06, 0x96,             //        LD B,150
        0xC5,                   // 700Dh  PUSH BC
        0xCD, 0x2B, 0x00,       //        CALL 002Bh      a key is thrown away
        0x01, 0x90, 0x01,       //        LD BC,400
        0xCD, 0x60, 0x00,       //        CALL 0060h      about 6 ms
        0xC1,                   //        POP BC
        0x10, 0xF3,             //        DJNZ 700Dh
        0x21, 0x00, 0x72,       //        LD HL,7200h
        0x06, 0x10,             //        LD B,16
        0xCD, 0x40, 0x00,       //        CALL 0040h      the second line
        0x76,                   // 7022h  HALT
        0x18, 0xFD,             //        JR 7022h
        0x02, 0x02, 0x00, 0x70, // entry 7000h
    }).string();
    const auto result = Run({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--load", busyThenLine,
                             "--type", "1\\nAB\\n", "--seconds", "0.1", "--dump", "7100:2", "--dump", "7200:3"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, "7100  31 0D" + std::string(44, ' ') + "1.\n7200  41 42 0D" + std::string(41, ' ') + "AB.\n");
}

TEST_F(RunnerProgram, BuiltInBasicSavesAndLoadsAProgramThroughTheCassetteFile) {
    const auto tape = (dir / "prog.bas").string();
    const auto saved = Run({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--tape-out", tape,
                            "--type", "10 PRINT 12345\\n", "--type", "CSAVE \"A\"\\n", "--seconds", "3"});
    ASSERT_EQ(saved.Status, 0) << saved.Err;
    ASSERT_GT(tTempDir::Read(tape).size(), 5u);

    const auto loaded = Run({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--tape-in", tape,
                             "--type", "CLOAD\\n", "--seconds", "2", "--type", "LIST\\n", "--until", "10 PRINT 12345",
                             "--type", "RUN\\n", "--until", " 12345"});
    EXPECT_EQ(loaded.Status, 0) << loaded.Err;
}

namespace {

// Forty program lines with every kind of key: letters, digits, SHIFT punctuation
// and spaces.
std::vector<std::string> FortyLines() {
    std::vector<std::string> lines;
    for (int n = 10; n <= 400; n += 10) {
        const std::string number = std::to_string(n);
        lines.push_back(n % 20 ? number + " PRINT \"LINE " + number + ": (A+B)*C<>D?\";" + number + "*3;\"#$%&'\""
                               : number + " REM THE QUICK BROWN FOX JUMPS OVER 0123456789 ,-./;=@!");
    }
    return lines;
}

// The listing in three screens of at most fourteen lines each.
std::vector<std::string> ListInScreens() {
    std::vector<std::string> actions;
    for (const char* range : {"10-140", "150-280", "290-400"})
        actions.insert(actions.end(), {"--type", std::string("CLS:LIST ") + range + "\\n", "--until", "READY\n>",
                                       "--screen"});
    return actions;
}

// Each line must show on a screen line of its own.
void ExpectListed(const std::string& screens, const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        EXPECT_NE(screens.find("\n" + line + std::string(64 - line.size(), ' ') + "\n"), std::string::npos)
            << "missing: " << line << "\nscreens:\n"
            << screens;
}

} // namespace

TEST_F(RunnerProgram, AFortyLineProgramTypedInOneGoWithoutPausesArrivesWhole) {
    const auto lines = FortyLines();
    std::string typed;
    for (const auto& line : lines) typed += line + "\\n";
    const auto tape = (dir / "forty.cas").string();
    std::vector<std::string> arguments{"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--tape-out", tape,
                                       "--type", typed};
    const auto listing = ListInScreens();
    arguments.insert(arguments.end(), listing.begin(), listing.end());
    arguments.insert(arguments.end(), {"--type", "CSAVE \"F\"\\n", "--until", "CSAVE \"F\"\nREADY"});
    const auto typedRun = Run(arguments);
    ASSERT_EQ(typedRun.Status, 0) << typedRun.Err;
    ExpectListed("\n" + typedRun.Out, lines);

    // The .cas name is kept, and the tape loads back into a fresh machine.
    ASSERT_TRUE(std::filesystem::exists(tape));
    EXPECT_FALSE(std::filesystem::exists(tape + ".bas"));
    arguments = {"--until", "MEMORY SIZE?", "--type", "\\n", "--until", ">", "--tape-in", tape, "--type", "CLOAD\\n",
                 "--until", "READY\n>"};
    arguments.insert(arguments.end(), listing.begin(), listing.end());
    const auto loaded = Run(arguments);
    ASSERT_EQ(loaded.Status, 0) << loaded.Err;
    ExpectListed("\n" + loaded.Out, lines);
}
