// End to end: the debugging actions of kelvane-run on a small program given as
// the ROM image, so that it starts at 0000h.
#include <gtest/gtest.h>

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
