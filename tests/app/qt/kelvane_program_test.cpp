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
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen " KELVANE_BINARY_DIR "/src/app/kelvane ") +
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

} // namespace
