/*
 * Checks where a ROM image is looked for and how a candidate file is judged. RomSearchPath lists
 * the program's own directory first, then the user data directory and then each system data
 * directory, each followed by kelvane/Romimage.mem. The variables come from a map rather than the
 * real environment. ReadRomFile sorts a file into missing, unusable with a reason naming it, or
 * usable with its bytes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "machine/rom_lookup.h"
#include "map_environment.h"
#include "temp_dir.h"

using namespace kelvane;
using kelvane::testing::MapEnvironment;
using kelvane::testing::tTempDir;

// A relative XDG_DATA_HOME falls back to HOME/.local/share, empty and relative XDG_DATA_DIRS
// entries are dropped, and "/b/" loses its trailing slash. With neither HOME nor XDG_DATA_HOME set
// there is no user entry, and a set XDG_DATA_DIRS replaces /usr/local/share and /usr/share.
TEST(RomLookup, BesideTheProgramThenTheDataDirectories) {
    using tPaths = std::vector<std::filesystem::path>;
    struct {
        const char* Name;
        std::map<std::string, std::string> Variables;
        tPaths Expected;
    } cases[] = {
        {"all set",
         {{"XDG_DATA_HOME", "/home/u/data"}, {"HOME", "/home/u"}, {"XDG_DATA_DIRS", "/opt/share:/usr/share"}},
         {"/usr/bin/Romimage.mem", "/home/u/data/kelvane/Romimage.mem", "/opt/share/kelvane/Romimage.mem",
          "/usr/share/kelvane/Romimage.mem"}},
        {"defaults",
         {{"HOME", "/home/u"}},
         {"/usr/bin/Romimage.mem", "/home/u/.local/share/kelvane/Romimage.mem",
          "/usr/local/share/kelvane/Romimage.mem", "/usr/share/kelvane/Romimage.mem"}},
        {"empty and relative entries are ignored",
         {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/h"}, {"XDG_DATA_DIRS", ":/a::rel:/b/"}},
         {"/usr/bin/Romimage.mem", "/h/.local/share/kelvane/Romimage.mem", "/a/kelvane/Romimage.mem",
          "/b/kelvane/Romimage.mem"}},
        {"no home",
         {{"XDG_DATA_DIRS", "/d"}},
         {"/usr/bin/Romimage.mem", "/d/kelvane/Romimage.mem"}},
    };
    for (const auto& c : cases) EXPECT_EQ(RomSearchPath("/usr/bin", MapEnvironment(c.Variables)), c.Expected) << c.Name;
}

TEST(RomLookup, ProgramDirectoryIsWhereThisProgramLives) {
    // The test binary, named kelvane_tests_machine, must be found in the returned directory even
    // though the argument is "ignored".
    const auto dir = ProgramDirectory("ignored");
    EXPECT_TRUE(std::filesystem::exists(dir / "kelvane_tests_machine")) << dir;
}

TEST(RomFile, MissingIsSilentAndUnusableFilesSayWhy) {
    tTempDir dir;
    std::filesystem::create_directory(dir / "folder");
    struct {
        std::string Name;
        size_t Size;
        tRomFile::tStatus Status;
        // Sizes from 1 byte to exactly 0x10000 are accepted; 0 and 0x10001 are not. Only unusable
        // files carry a problem text.
        const char* Reason;
    } cases[] = {
        {"missing", 0, tRomFile::tStatus::Missing, ""},
        {"empty", 0, tRomFile::tStatus::Unusable, "is empty"},
        {"one byte", 1, tRomFile::tStatus::Ok, ""},
        {"full", 0x10000, tRomFile::tStatus::Ok, ""},
        {"too big", 0x10001, tRomFile::tStatus::Unusable, "larger than 64 KB"},
        {"folder", 0, tRomFile::tStatus::Unusable, "cannot be read"},
    };
    for (const auto& c : cases) {
        if (c.Name != "missing" && c.Name != "folder") {
            std::vector<uint8_t> bytes(c.Size);
            // Byte i is i·7 mod 256, so a correct last byte shows the whole file was read; for the
            // 0x10000-byte file that is 0xFFFF·7 mod 256 = F9h.
            for (size_t i = 0; i < c.Size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
            dir.Write(c.Name, bytes);
        }
        const tRomFile rom = ReadRomFile(dir / c.Name);
        EXPECT_EQ(rom.Status, c.Status) << c.Name;
        if (c.Status == tRomFile::tStatus::Ok) {
            ASSERT_EQ(rom.Bytes.size(), c.Size) << c.Name;
            EXPECT_EQ(rom.Bytes.back(), static_cast<uint8_t>((c.Size - 1) * 7)) << c.Name;
        } else {
            EXPECT_TRUE(rom.Bytes.empty()) << c.Name;
        }
        if (c.Status == tRomFile::tStatus::Unusable) {
            EXPECT_NE(rom.Problem.find((dir / c.Name).string()), std::string::npos) << rom.Problem;
            EXPECT_NE(rom.Problem.find(c.Reason), std::string::npos) << rom.Problem;
        } else {
            EXPECT_EQ(rom.Problem, "") << c.Name;
        }
    }
}

TEST(RomFile, UnreadableFileIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    tTempDir dir;
    const auto file = dir.Write("locked", {1, 2, 3});
    // With every permission bit removed, opening fails for an ordinary user, and ReadRomFile must
    // call the file unusable rather than missing.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    const tRomFile rom = ReadRomFile(file);
    EXPECT_EQ(rom.Status, tRomFile::tStatus::Unusable);
    EXPECT_NE(rom.Problem.find("cannot be read"), std::string::npos) << rom.Problem;
}
