/*
 * Tests ParseRunnerOptions, which turns an argument list into either a tRunnerOptions (the ROM,
 * CPU mode, help and version flags, and an ordered list of tAction records) or a tUsageError whose
 * Text names what was wrong. The Parsed helper unwraps a success or records the error. The tests
 * check the order and decoded values of actions, that each rejected argument is named in the
 * message, how --cpu sets CompleteCpu, which options may precede --rom, and that RunnerHelp lists
 * every usage form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/runner_options.h"

using namespace kelvane;

namespace {

// Returns default options after a usage error instead of calling std::get, which would throw on
// the error alternative; ADD_FAILURE is non-fatal, so the calling test still runs and fails
// visibly.
tRunnerOptions Parsed(std::vector<std::string> arguments) {
    auto result = ParseRunnerOptions(arguments);
    if (auto* error = std::get_if<tUsageError>(&result)) {
        ADD_FAILURE() << "usage error: " << error->Text;
        return {};
    }
    return std::get<tRunnerOptions>(result);
}

} // namespace

// --rom is stored in Rom rather than as an action, leaving 16 actions; "--timeout=5" shows that
// NAME=VALUE is accepted as well as a separate value.
TEST(RunnerOptions, ActionsKeepTheirOrderAndValues) {
    const auto options = Parsed({"--rom", "my.rom", "--load", "game.cmd", "--mem", "a@b.bin@7F00", "--type",
                                 "RUN\\n", "--seconds", "2.5", "--timeout=5", "--until", "READY\\n>\\\\", "--tape-out",
                                 "o.bas", "--tape-in", "i.bas", "--screen", "--regs", "--dump", "3c00:40",
                                 "--disasm", "0:12", "--asm", "JP 1234@4000", "--asm", "NOP", "--speed", "1", "--printer", "p.txt"});
    EXPECT_EQ(options.Rom, "my.rom");
    // Address, HasAddress, Count and Number must match even where unused: each unused one is
    // expected to be zero or false.
    struct {
        tActionKind Kind;
        std::string Text;
        uint16_t Address;
        bool HasAddress;
        uint32_t Count;
        double Number;
    } expected[] = {
        {tActionKind::Load, "game.cmd", 0, false, 0, 0},  {tActionKind::Mem, "a@b.bin", 0x7F00, true, 0, 0},
        {tActionKind::Type, "RUN\\n", 0, false, 0, 0},    {tActionKind::Seconds, "", 0, false, 0, 2.5},
        {tActionKind::Timeout, "", 0, false, 0, 5},       {tActionKind::Until, "READY\n>\\", 0, false, 0, 0},
        {tActionKind::TapeOut, "o.bas", 0, false, 0, 0},  {tActionKind::TapeIn, "i.bas", 0, false, 0, 0},
        {tActionKind::Screen, "", 0, false, 0, 0},        {tActionKind::Regs, "", 0, false, 0, 0},
        {tActionKind::Dump, "", 0x3C00, false, 0x40, 0},  {tActionKind::Disasm, "", 0x0000, false, 12, 0},
        {tActionKind::Asm, "JP 1234", 0x4000, true, 0, 0}, {tActionKind::Asm, "NOP", 0, false, 0, 0},
        {tActionKind::Speed, "", 0, false, 0, 1},        {tActionKind::Printer, "p.txt", 0, false, 0, 0},
    };
    // Fatal, so a wrong action count stops the test before the loop indexes past the end of
    // Actions.
    ASSERT_EQ(options.Actions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& action = options.Actions[i];
        EXPECT_EQ(action.Kind, expected[i].Kind) << i;
        EXPECT_EQ(action.Text, expected[i].Text) << i;
        EXPECT_EQ(action.Address, expected[i].Address) << i;
        EXPECT_EQ(action.HasAddress, expected[i].HasAddress) << i;
        EXPECT_EQ(action.Count, expected[i].Count) << i;
        EXPECT_EQ(action.Number, expected[i].Number) << i;
    }
}

// Every case must fail with text containing Mentions: a bare file name, a missing value, --rom or
// --cpu after an action, addresses or lengths beyond 16 bits, non-numeric, negative, huge, NaN or
// infinite times, zero speed or timeout, and --type text with '|', unknown or unclosed braces, or
// non-ASCII or control bytes named by hex code.
TEST(RunnerOptions, UsageErrorsNameTheProblem) {
    struct {
        std::vector<std::string> Arguments;
        const char* Mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"game.cmd"}, "game.cmd"},
        {{"--load"}, "--load"},
        {{"--screen", "--rom", "x.rom"}, "before the actions"},
        {{"--mem", "file.bin"}, "FILE@ADDR"},
        {{"--mem", "file.bin@10000"}, "FILE@ADDR"},
        {{"--mem", "file.bin@zz"}, "FILE@ADDR"},
        {{"--dump", "4000"}, "ADDR:LEN"},
        {{"--dump", "4000:10001"}, "ADDR:LEN"},
        {{"--dump", "g000:10"}, "ADDR:LEN"},
        {{"--disasm", "0:x"}, "ADDR:COUNT"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "1e300"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--timeout", "1e300"}, "--timeout"},
        {{"--speed", "1e-300"}, "--speed"},
        {{"--speed", "0"}, "--speed"},
        {{"--timeout", "0"}, "--timeout"},
        {{"--type", "a|b"}, "'|'"},
        {{"--type", "{HOME}"}, "{HOME}"},
        {{"--type", "A{BREAK"}, "{BREAK"},
        {{"--type", "caf\xC3\xA9"}, "code C3h"},
        {{"--type", "a\tb"}, "code 09h"},
        {{"--type", "\\\\"}, "'\\'"},
        {{"--screen=yes"}, "takes no value"},
        {{"--asm", "NOP@xyz"}, "TEXT@ADDR"},
        {{"--cpu", "fast"}, "\"specified\" or \"complete\""},
        {{"--cpu"}, "\"specified\" or \"complete\""},
        {{"--screen", "--cpu", "complete"}, "before the actions"},
    };
    for (const auto& c : cases) {
        const auto result = ParseRunnerOptions(c.Arguments);
        const auto* error = std::get_if<tUsageError>(&result);
        // Checked fatally so a parse that succeeds is reported by its first argument and the null
        // error is never dereferenced.
        ASSERT_NE(error, nullptr) << c.Arguments[0];
        EXPECT_NE(error->Text.find(c.Mentions), std::string::npos) << error->Text;
    }
}

// CompleteCpu is false unless --cpu is "complete", in either the separate or the "=" form.
TEST(RunnerOptions, CpuChoosesTheProcessorMode) {
    EXPECT_FALSE(Parsed({"--screen"}).CompleteCpu);
    EXPECT_FALSE(Parsed({"--cpu", "specified", "--screen"}).CompleteCpu);
    EXPECT_TRUE(Parsed({"--cpu=complete", "--screen"}).CompleteCpu);
    EXPECT_NE(RunnerHelp().find("--cpu MODE"), std::string::npos);
}

// --speed and --tape-in are accepted ahead of --rom, unlike --screen in the usage error cases;
// --help after --rom still sets Help without losing the Rom already read.
TEST(RunnerOptions, SettingsMayComeBeforeTheRomAndHelpIsNoticedAnywhere) {
    const auto options = Parsed({"--speed", "2", "--tape-in", "t.bas", "--rom", "r.mem", "--help"});
    EXPECT_EQ(options.Rom, "r.mem");
    EXPECT_TRUE(options.Help);
    EXPECT_TRUE(Parsed({"--version"}).Version);
}

// Only checks that each usage form appears somewhere in the help text, not its order or wording.
TEST(RunnerOptions, HelpDocumentsEveryOption) {
    const std::string help = RunnerHelp();
    for (const char* option : {"--rom FILE", "--load FILE", "--mem FILE@ADDR", "--type TEXT", "--seconds N",
                               "--until TEXT", "--timeout N", "--tape-out FILE", "--tape-in FILE", "--screen",
                               "--regs", "--dump ADDR:LEN", "--disasm ADDR:COUNT", "--asm TEXT[@ADDR]", "--speed N",
                               "--printer FILE", "--help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}
