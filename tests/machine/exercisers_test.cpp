// A short run of the Z80 instruction exercisers: a few of their groups in
// each processor mode, chosen to be quick and to touch what the modes differ
// in (flags 5 and 3, BIT on (IX+d), the index half registers, DAA, the
// prefixes before plain loads). The whole runs: scripts/exercisers.sh.
#include <gtest/gtest.h>

#include <algorithm>

#include "exerciser.h"

namespace kelvane {
namespace {

using namespace testing;

struct tExerciserCase {
    const char* Program;
    tCpuMode Mode;
    std::vector<int> Groups;
    std::vector<int> Wrong; // the groups expected to fail
};

void RunExerciserCase(const tExerciserCase& c) {
    const auto file = ExerciserDirectory() / c.Program;
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the exercisers are not there: " << file;
    SCOPED_TRACE(c.Program);
    tExerciser ex{c.Mode};
    ASSERT_TRUE(ex.Load(file));
    ASSERT_TRUE(ex.KeepGroups(c.Groups));
    ASSERT_TRUE(ex.RunToEnd(2'000'000'000));
    EXPECT_EQ(ex.Byte(ExerciserDone), c.Groups.size());
    EXPECT_EQ(ex.Byte(ExerciserWrong), c.Wrong.size());
    for (size_t i = 0; i < c.Groups.size(); ++i) {
        const bool wrong = std::find(c.Wrong.begin(), c.Wrong.end(), c.Groups[i]) != c.Wrong.end();
        EXPECT_EQ(ex.Byte(static_cast<uint16_t>(ExerciserResults + i)), wrong ? 2 : 1) << "group " << c.Groups[i];
    }
}

TEST(Exercisers, CompleteModePassesZexallGroups) {
    // bit n,(ix+1); inc/dec ixh, iyl; ld h/l,(ix+1); ld <bcdexya>; ldd, ldi;
    // shf/rot (ix+1); set/res (ix+1); ld (bc/de),a
    RunExerciserCase({"zexall.cmd", tCpuMode::Complete, {9, 29, 32, 47, 51, 53, 55, 60, 63, 67}, {}});
}

TEST(Exercisers, CompleteModePassesZexdocGroups) {
    RunExerciserCase({"zexdoc.cmd", tCpuMode::Complete, {47, 51, 60}, {}});
}

// The as-specified mode's prefixes before plain loads are two-byte no-ops:
// group 51 fails, the others pass.
TEST(Exercisers, SpecifiedModeFailsTheIndexPrefixedLoads) {
    RunExerciserCase({"zexdoc.cmd", tCpuMode::Specified, {47, 51, 60}, {51}});
}

} // namespace
} // namespace kelvane
