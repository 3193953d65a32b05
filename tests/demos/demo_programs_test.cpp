// The four demonstration programs, run on the headless runner: each loads where
// the screen saver expects it, keeps changing the screen, stays inside its own
// code and never writes outside its own area and video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/pasmo_symbols.h"
#include "machine/loader.h"
#include "machine/runner.h"
#include "machine/temp_dir.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

const fs::path RomBuildDir = fs::path(KELVANE_BINARY_DIR) / "rom";

struct tDemoCase {
    int Image;
    uint16_t LoadAddress;  // where its type-01h records start
    bool PaintsScreenFirst; // begins with type-07h records filling video memory
};

const tDemoCase DemoCases[] = {
    {2, 0x5500, false},
    {3, 0x6000, false},
    {4, 0x7000, true},
    {5, 0x6C00, false},
};

// Splits a load module into its records as the loader reads them; the module must
// end exactly with its transfer record.
std::vector<tLoadRecord> SplitRecords(const std::vector<uint8_t>& module) {
    std::vector<tLoadRecord> records;
    size_t at = 0;
    size_t recordEnd = 0; // where the last complete record ends
    const tByteReader next = [&]() -> std::optional<uint8_t> {
        if (at >= module.size()) return std::nullopt;
        return module[at++];
    };
    tRecordReader reader;
    while (const auto record = reader.Next(next)) {
        records.push_back(*record);
        at += record->Length;
        recordEnd = at;
        if (record->Transfer) break;
    }
    EXPECT_EQ(recordEnd, module.size()) << "bytes after the transfer record or a record cut short";
    return records;
}

struct tRunResult {
    int Status;
    std::string Out;
    std::string Err;
};

tRunResult RunRunner(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    // No ROM file beside a program in an empty folder: the built-in ROM is used,
    // which the demonstrations never call anyway.
    const int status = RunHeadless(arguments, fs::path(KELVANE_BINARY_DIR) / "no-such-dir", out, err);
    return {status, out.str(), err.str()};
}

// The bytes of the --dump blocks in the runner's output, one vector per block.
std::vector<std::vector<uint8_t>> ParseDumps(const std::string& text) {
    std::vector<std::vector<uint8_t>> dumps;
    std::istringstream lines(text);
    std::string line;
    int expected = -1;
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    while (std::getline(lines, line)) {
        if (line.size() < 8 || !std::all_of(line.begin(), line.begin() + 4, isHex) || line[4] != ' ' ||
            line[5] != ' ' || !isHex(line[6])) {
            expected = -1; // any other output ends a block
            continue;
        }
        const int address = std::stoi(line.substr(0, 4), nullptr, 16);
        if (address != expected) dumps.emplace_back();
        for (size_t i = 0; i < 16; ++i) {
            const size_t at = 6 + 3 * i;
            if (at + 2 > line.size() || line[at] == ' ') break;
            dumps.back().push_back(static_cast<uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
        }
        expected = (address + 16) & 0xFFFF;
    }
    return dumps;
}

unsigned RegisterValue(const std::string& regs, const std::string& name) {
    const auto at = regs.find(" " + name + "=");
    EXPECT_NE(at, std::string::npos) << regs;
    return at == std::string::npos ? 0u : static_cast<unsigned>(std::stoul(regs.substr(at + name.size() + 2, 4), nullptr, 16));
}

size_t GraphicsCells(const std::vector<uint8_t>& screen) {
    return static_cast<size_t>(std::count_if(screen.begin(), screen.end(), [](uint8_t b) { return b > 0x80 && b <= 0xBF; }));
}

class DemoProgramTest : public ::testing::TestWithParam<tDemoCase> {
protected:
    fs::path Module() const { return RomBuildDir / ("image" + std::to_string(GetParam().Image) + ".cmd"); }
    std::map<std::string, unsigned> Symbols() const {
        return ReadPasmoSymbols(RomBuildDir / ("demo" + std::to_string(GetParam().Image) + ".sym"));
    }
};

TEST_P(DemoProgramTest, LoadModuleHasTheSaversLayout) {
    const auto module = testing::tTempDir::Read(Module());
    ASSERT_FALSE(module.empty()) << Module();
    const auto records = SplitRecords(module);
    ASSERT_GE(records.size(), 2u);

    size_t next = 0;
    if (GetParam().PaintsScreenFirst) {
        // type-07h records filling video memory 3C00h-3FFFh in order, first of all
        uint32_t videoAt = 0x3C00;
        for (; next < records.size() && records[next].Type == 0x07; ++next) {
            EXPECT_EQ(records[next].Address, videoAt);
            videoAt += static_cast<uint32_t>(records[next].Length);
        }
        EXPECT_EQ(videoAt, 0x4000u);
    }
    ASSERT_LT(next, records.size());
    EXPECT_EQ(records[next].Type, 0x01);
    EXPECT_EQ(records[next].Address, GetParam().LoadAddress);
    uint32_t codeAt = GetParam().LoadAddress;
    for (; next + 1 < records.size(); ++next) {
        EXPECT_EQ(records[next].Type, 0x01);
        EXPECT_EQ(records[next].Address, codeAt) << "load blocks follow each other";
        codeAt += static_cast<uint32_t>(records[next].Length);
    }
    EXPECT_EQ(records.back().Type, 0x02);
    EXPECT_EQ(records.back().Address, Symbols().at("DEMO_ENTRY"));
}

TEST_P(DemoProgramTest, AnimatesAndStaysInItsArea) {
    const auto symbols = Symbols();
    const unsigned areaStart = symbols.at("DEMO_LOAD");
    const unsigned areaEnd = symbols.at("DEMO_AREA_END");
    const unsigned codeEnd = symbols.at("DEMO_LOAD_END");
    ASSERT_LT(areaStart, areaEnd);
    ASSERT_LE(areaEnd, 0x10000u);

    // Fill all RAM with a pattern first: whatever the program finds there, it must
    // not depend on it, and whatever it changes outside its area shows.
    std::vector<uint8_t> canary(0xC000);
    for (size_t i = 0; i < canary.size(); ++i) canary[i] = static_cast<uint8_t>((i * 73 + 41) ^ (i >> 8));
    const testing::tTempDir dir;
    const fs::path canaryFile = dir.Write("canary.mem", canary);

    // Two looks at the screen early on, then a long run (a whole maze, many
    // generations, hundreds of frames) before memory is examined.
    const auto run = RunRunner({"--mem", canaryFile.string() + "@4000", "--load", Module().string(), "--seconds", "4",
                                "--dump", "3C00:400", "--seconds", "3", "--dump", "3C00:400", "--seconds", "70",
                                "--regs", "--dump", "4000:C000"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto dumps = ParseDumps(run.Out);
    ASSERT_EQ(dumps.size(), 3u) << run.Out.substr(0, 400);
    const auto& early = dumps[0];
    const auto& later = dumps[1];
    const auto& ram = dumps[2];
    ASSERT_EQ(early.size(), 0x400u);
    ASSERT_EQ(later.size(), 0x400u);
    ASSERT_EQ(ram.size(), 0xC000u);

    EXPECT_GT(GraphicsCells(early), 20u) << "draws block graphics";
    EXPECT_GT(GraphicsCells(later), 20u);
    const auto changed = std::inner_product(early.begin(), early.end(), later.begin(), size_t{0}, std::plus<>(),
                                            [](uint8_t a, uint8_t b) { return a != b ? size_t{1} : size_t{0}; });
    EXPECT_GT(changed, 10u) << "the screen keeps changing";

    const unsigned pc = RegisterValue(run.Out, "PC");
    EXPECT_GE(pc, areaStart);
    EXPECT_LT(pc, codeEnd) << "still running its own code";
    const unsigned sp = RegisterValue(run.Out, "SP");
    EXPECT_GT(sp, codeEnd);
    EXPECT_LE(sp, areaEnd) << "its stack lies in its own area";

    size_t outside = 0;
    unsigned firstOutside = 0;
    for (unsigned address = 0x4000; address < 0x10000; ++address) {
        if (address >= areaStart && address < areaEnd) continue;
        if (ram[address - 0x4000] != canary[address - 0x4000] && outside++ == 0) firstOutside = address;
    }
    EXPECT_EQ(outside, 0u) << "first write outside the area at " << std::hex << firstOutside;
}

INSTANTIATE_TEST_SUITE_P(Images, DemoProgramTest, ::testing::ValuesIn(DemoCases),
                         [](const ::testing::TestParamInfo<tDemoCase>& tested) {
                             return "Image" + std::to_string(tested.param.Image);
                         });

// The title shows the moment the module is loaded, before any of its code ran.
TEST(TitleDemoTest, PictureIsOnScreenAtLoad) {
    const auto run = RunRunner({"--load", (RomBuildDir / "image4.cmd").string(), "--screen", "--dump", "3C00:400"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("A TRS-80 MODEL I EMULATOR"), std::string::npos) << run.Out;
    const auto dumps = ParseDumps(run.Out);
    ASSERT_EQ(dumps.size(), 1u);
    // the big letters: the band of rows 1..7 is mostly block graphics, and lit
    const std::vector<uint8_t> band(dumps[0].begin() + 64, dumps[0].begin() + 8 * 64);
    EXPECT_GT(GraphicsCells(band), 150u);
}

} // namespace
} // namespace kelvane
