// End to end: the debugging actions of kelvane-run on a small program given as
// the ROM image, so that it starts at 0000h.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "run_program.h"

using namespace kelvane::testing;

namespace {

// A main program that calls a routine and then loops.
const std::vector<uint8_t> CallingRom{
    0x31, 0x00, 0x80, // 0000 LD SP,8000h
    0x3E, 0x01,       // 0003 LD A,01h
    0xCD, 0x10, 0x00, // 0005 CALL 0010h
    0x3C,             // 0008 INC A
    0x18, 0xFD,       // 0009 JR 0008h
    0x00, 0x00, 0x00, 0x00, 0x00,
    0x04, // 0010 INC B
    0xC9, // 0011 RET
};

struct RunnerDebugging : ::testing::Test {
    tTempDir dir;
    std::string Rom;

    void SetUp() override {
        ASSERT_EQ(::access(RunnerBinary.c_str(), X_OK), 0) << RunnerBinary << " is not built";
        Rom = dir.Write("calling.rom", CallingRom).string();
    }

    tOutcome Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--rom", Rom});
        return RunRunnerProgram(dir, arguments);
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(RunnerDebugging, BreakStopsBeforeTheInstructionAtTheAddress) {
    const auto result = Run({"--break", "0008", "--regs"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(Has(result.Out, "AF=01")) << result.Out; // INC A at 0008h has not run
    EXPECT_TRUE(Has(result.Out, "BC=0100")) << result.Out;
    EXPECT_TRUE(Has(result.Out, "PC=0008")) << result.Out;

    // From the address itself the run goes round the loop once.
    const auto again = Run({"--break", "8", "--break", "8", "--regs"});
    ASSERT_EQ(again.Status, 0) << again.Err;
    EXPECT_TRUE(Has(again.Out, "AF=02")) << again.Out;
}

TEST_F(RunnerDebugging, BreakThatIsNeverReachedTimesOut) {
    const auto result = Run({"--timeout", "0.05", "--break", "0040", "--regs"});
    EXPECT_EQ(result.Status, 1);
    EXPECT_TRUE(Has(result.Err, "--break: PC did not reach 0040 within 0.05 emulated seconds")) << result.Err;
    EXPECT_EQ(result.Out, "") << "the actions after the failed one do not run";
}

TEST_F(RunnerDebugging, TracePrintsEachInstructionThenTheRegisters) {
    const auto result = Run({"--trace", "4"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out.substr(0, result.Out.find("AF=")),
              "0000  31 00 80  LD SP,8000\n"
              "0003  3E 01  LD A,01\n"
              "0005  CD 10 00  CALL 0010\n"
              "0010  04  INC B\n");
    EXPECT_TRUE(Has(result.Out, "PC=0011")) << result.Out;
    EXPECT_TRUE(Has(result.Out, "SP=7FFE")) << result.Out;
}

TEST_F(RunnerDebugging, StepOverRunsTheCalledRoutineOrStepsOnce) {
    const auto over = Run({"--break", "0005", "--step-over", "--regs"});
    ASSERT_EQ(over.Status, 0) << over.Err;
    EXPECT_TRUE(Has(over.Out, "PC=0008")) << over.Out;
    EXPECT_TRUE(Has(over.Out, "BC=0100")) << over.Out;

    const auto single = Run({"--step-over", "--regs"}); // LD SP,8000h is traced
    ASSERT_EQ(single.Status, 0) << single.Err;
    EXPECT_TRUE(Has(single.Out, "PC=0003")) << single.Out;
}

TEST_F(RunnerDebugging, HelpAndUsageErrors) {
    const auto help = Run({"--help"});
    EXPECT_TRUE(Has(help.Out, "--break ADDR")) << help.Out;
    EXPECT_TRUE(Has(help.Out, "--trace N"));
    EXPECT_TRUE(Has(help.Out, "--step-over"));
    EXPECT_EQ(Run({"--trace", "0"}).Status, 2);
    EXPECT_EQ(Run({"--break", "12345"}).Status, 2);
    EXPECT_EQ(Run({"--step-over=1"}).Status, 2);
}

} // namespace

// --profile: the loop's two instructions take nearly all the cycles, JR (12
// cycles) three times as many as INC A (4), each line with its instruction.
TEST_F(RunnerDebugging, ProfileCountsTheCyclesOfEachAddress) {
    const auto file = dir / "profile.txt";
    const auto result = Run({"--profile", file.string(), "--seconds", "0.05"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    std::ifstream in(file);
    std::vector<std::string> address, text;
    std::vector<uint64_t> cycles;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string a, share, rest;
        uint64_t c = 0;
        fields >> a >> c >> share;
        std::getline(fields, rest);
        address.push_back(a);
        cycles.push_back(c);
        text.push_back(rest.substr(rest.find_first_not_of(' ')));
    }
    ASSERT_GE(address.size(), 2u);
    EXPECT_EQ(address[0], "0009");
    EXPECT_EQ(text[0], "JR 0008");
    EXPECT_EQ(address[1], "0008");
    EXPECT_EQ(text[1], "INC A");
    EXPECT_NEAR(static_cast<double>(cycles[0]) / static_cast<double>(cycles[1]), 3.0, 0.01);
    // The run ends at the first hand-over after its time: within a batch of instructions.
    EXPECT_NEAR(static_cast<double>(cycles[0] + cycles[1]), 0.05 * 1769912, 1000.0);

    // A file that cannot be written fails the run.
    EXPECT_EQ(Run({"--profile", (dir / "missing" / "profile.txt").string(), "--seconds", "0.01"}).Status, 1);
}
