// The desktop program's command-line options, run as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct tRun {
    int Status = -1;
    std::string Output;
};

// Runs kelvane with the arguments; Output is standard output, or standard error
// when errorOutput is set.
tRun RunKelvane(const std::string& arguments, bool errorOutput = false) {
    const std::string redirect = errorOutput ? " 2>&1 >/dev/null" : " 2>/dev/null";
    // No display: a preview that got as far as its window says so and ends, where
    // a switch mistaken for a program file would open the console and never end.
    const std::string command =
        std::string("DISPLAY=:9999 QT_QPA_PLATFORM=offscreen timeout 20 " KELVANE_BINARY_DIR "/src/app/kelvane ") +
        arguments + redirect + " </dev/null";
    tRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.Output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(KelvaneProgram, HelpPrintsTheUsageAndEndsWell) {
    const tRun run = RunKelvane("--help");
    EXPECT_EQ(run.Status, 0);
    for (const char* part : {"Usage: kelvane", "PROGRAM-FILE", "/S", "/P", "/A", "/C", "--version", "Romimage.mem"})
        EXPECT_NE(run.Output.find(part), std::string::npos) << part << " in\n" << run.Output;
}

TEST(KelvaneProgram, VersionPrintsTheVersion) {
    const tRun run = RunKelvane("--version");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output.rfind("kelvane ", 0), 0u) << run.Output;
    EXPECT_LT(run.Output.size(), 40u);
}

TEST(KelvaneProgram, AnyOtherDoubleDashIsAUsageError) {
    EXPECT_EQ(RunKelvane("--hlep").Output, "");
    const tRun run = RunKelvane("--hlep", true);
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Output.find("unknown option --hlep"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Usage: kelvane"), std::string::npos);
}

TEST(KelvaneProgram, PreviewSwitchTakesItsIdAfterAColonOrAsTheNextParameter) {
    struct {
        const char* Arguments;
        const char* Says; // in the error output
    } cases[] = {
        {"/P:", "needs a window id"},
        {"/P", "needs a window id"},
        {"-p:", "needs a window id"},
        {"/P:0xZZ", "is not a window id"},
        {"/P:1234", "cannot open the X display"},
        {"/P:0x4D2", "cannot open the X display"},
        {"/P 1234", "cannot open the X display"},
    };
    for (const auto& c : cases) {
        const tRun run = RunKelvane(c.Arguments, true);
        EXPECT_EQ(run.Status, 2) << c.Arguments << ": " << run.Output;
        EXPECT_NE(run.Output.find(c.Says), std::string::npos) << c.Arguments << ": " << run.Output;
        EXPECT_EQ(run.Output.find("disk program"), std::string::npos) << c.Arguments << ": " << run.Output;
    }
}

} // namespace
