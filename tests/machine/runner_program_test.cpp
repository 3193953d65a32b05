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
