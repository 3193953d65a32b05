#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

// Every include points down the folder order: a folder never includes from a
// folder above its own. Folders on the same level may use one another.
namespace {

const std::map<std::string, int> FolderLevel = {
    {"common", 0}, {"memory", 1}, {"z80", 2}, {"disasm", 2}, {"disk", 2}, {"basic", 3}, {"machine", 4},
    {"console", 5}, {"debugger", 5}, {"printer", 5}, {"saver", 5}, {"app", 6},
};

TEST(Layering, EveryIncludePointsDown) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(KELVANE_SOURCE_DIR) / "src";
    const std::regex include_line(R"re(^\s*#\s*include\s*"([a-z0-9_]+)/)re");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string folder = fs::relative(entry.path(), source).begin()->string();
        ASSERT_TRUE(FolderLevel.contains(folder)) << "unknown folder " << folder;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) continue;
            const auto target = FolderLevel.find(match[1].str());
            if (target == FolderLevel.end()) continue; // a Qt or system header in quotes
            EXPECT_LE(target->second, FolderLevel.at(folder))
                << entry.path().string() << ":" << number << " includes from " << match[1].str();
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
