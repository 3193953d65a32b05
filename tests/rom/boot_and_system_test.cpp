// End to end through the headless runner (kelvane-run's whole program, run in this process):
// the free ROM boots to BASIC, answers MEMORY SIZE?, edits typed lines, and SYSTEM loads
// machine-language tapes built here.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "machine/runner.h"
#include "machine/temp_dir.h"

using kelvane::testing::tTempDir;

namespace {

const std::string RomPath = std::string(KELVANE_BINARY_DIR) + "/rom/image1.bin";

struct tRun {
    int Status = -1;
    std::string Output;
};

class EndToEnd : public ::testing::Test {
protected:
    tTempDir dir;

    // The headless program on the built ROM with the given actions; standard output only.
    tRun RunMachine(const std::vector<std::string>& actions) {
        std::vector<std::string> arguments{"--rom", RomPath};
        arguments.insert(arguments.end(), actions.begin(), actions.end());
        std::ostringstream out, err;
        tRun run;
        run.Status = kelvane::RunHeadless(arguments, dir.Path, out, err);
        run.Output = out.str();
        return run;
    }

    std::string WriteTape(const std::string& name, const std::vector<uint8_t>& bytes) {
        return dir.Write(name, bytes).string();
    }
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(EndToEnd, BootsThroughMemorySizeToTheBanner) {
    const auto run = RunMachine({"--until", "MEMORY SIZE?", "--type", "\\n", "--until", "READY", "--seconds",
                                 "0.2", "--screen", "--dump", "40B1:2"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "KELVANE FREE ROM")) << run.Output;
    EXPECT_FALSE(Contains(run.Output, "RADIO SHACK")) << run.Output;
    EXPECT_FALSE(Contains(run.Output, "MEMORY SIZE?")) << "the screen is cleared for the banner";
    EXPECT_TRUE(Contains(run.Output, "\n>")) << "BASIC's prompt\n" << run.Output;
    EXPECT_TRUE(Contains(run.Output, "40B1  FF FF")) << "48 KB found by testing\n" << run.Output;
}

// Each answer either sets the top of memory (number - 1) and goes on to the banner,
// or is refused and the question comes back.
TEST_F(EndToEnd, MemorySizeAnswers) {
    struct tCase {
        const char* Typed;
        const char* Top; // dump of 40B1h, or nullptr when the answer is refused
    };
    const tCase cases[] = {
        {"20000\\n", "40B1  1F 4E"},
        {"32768\\n", "40B1  FF 7F"},
        {"65535\\n", "40B1  FE FF"},
        {"2X{LEFT}0000\\n", "40B1  1F 4E"}, // edited before ENTER
        {"ABC\\n", nullptr},
        {"70000\\n", nullptr},
        {"100\\n", nullptr},
        {"{BREAK}", nullptr},
    };
    for (const auto& c : cases) {
        const auto run = RunMachine({"--until", "MEMORY SIZE?", "--type", c.Typed, "--seconds", "0.5", "--screen",
                                     "--dump", "40B1:2"});
        ASSERT_EQ(run.Status, 0) << c.Typed;
        if (c.Top) {
            EXPECT_TRUE(Contains(run.Output, c.Top)) << c.Typed << "\n" << run.Output;
            EXPECT_TRUE(Contains(run.Output, "KELVANE FREE ROM")) << c.Typed;
        } else {
            EXPECT_TRUE(Contains(run.Output, "MEMORY SIZE?")) << c.Typed << "\n" << run.Output;
            EXPECT_TRUE(Contains(run.Output, "40B1  00 00")) << c.Typed << "\n" << run.Output;
        }
    }
}

// What was typed and edited shows on the screen exactly; the right arrow tabs to
// the next screen column that is a multiple of 8.
TEST_F(EndToEnd, TypedLineIsEchoedWithEdits) {
    const auto run = RunMachine({"--until", "MEMORY SIZE?", "--type", "12{LEFT}{LEFT}9{RIGHT}8", "--seconds", "0.2",
                                 "--screen"});
    ASSERT_EQ(run.Status, 0);
    EXPECT_TRUE(Contains(run.Output, "MEMORY SIZE? 9  8")) << run.Output;
}

// A SYSTEM tape: leader, A5h, 55h, name, 3Ch blocks with checksums, 78h entry.
struct tBlock {
    uint16_t Address;
    std::vector<uint8_t> Data;
};

std::vector<uint8_t> SystemTape(const std::string& name, const std::vector<tBlock>& blocks, uint16_t entry,
                                bool spoilChecksum = false) {
    std::vector<uint8_t> tape(255, 0x00);
    tape.push_back(0xA5);
    tape.push_back(0x55);
    std::string padded = (name + "      ").substr(0, 6);
    tape.insert(tape.end(), padded.begin(), padded.end());
    for (const auto& b : blocks) {
        tape.push_back(0x3C);
        tape.push_back(static_cast<uint8_t>(b.Data.size()));
        tape.push_back(static_cast<uint8_t>(b.Address & 0xFF));
        tape.push_back(static_cast<uint8_t>(b.Address >> 8));
        unsigned sum = (b.Address & 0xFF) + (b.Address >> 8);
        for (uint8_t d : b.Data) sum += d;
        tape.insert(tape.end(), b.Data.begin(), b.Data.end());
        tape.push_back(static_cast<uint8_t>((sum + (spoilChecksum ? 1 : 0)) & 0xFF));
    }
    tape.push_back(0x78);
    tape.push_back(static_cast<uint8_t>(entry & 0xFF));
    tape.push_back(static_cast<uint8_t>(entry >> 8));
    return tape;
}

// LD HL,3F80h ; then for each character LD (HL),c ; INC HL ; finally JR $ —
// a program that writes text on the last-but-one line and stays there.
std::vector<uint8_t> ShowText(const std::string& text) {
    std::vector<uint8_t> code{0x21, 0x80, 0x3F};
    for (char c : text) {
        code.insert(code.end(), {0x36, static_cast<uint8_t>(c), 0x23});
    }
    code.insert(code.end(), {0x18, 0xFE});
    return code;
}

std::vector<std::string> ToSystemPrompt(const std::string& tape) {
    return {"--tape-in", tape, "--until", "MEMORY SIZE?", "--type", "\\n", "--until", "READY",
            "--type", "SYSTEM\\n", "--until", "*?"};
}

TEST_F(EndToEnd, SystemLoadsATapeAndSlashJumpsToItsEntry) {
    // Two blocks, the second one with 256 bytes (count 00h), entry in the first.
    std::vector<uint8_t> filler(256);
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<uint8_t>(i);
    const auto tape = WriteTape("system1.cas", SystemTape("HELLO", {{0x7000, ShowText("LOADED OK")}, {0x7100, filler}}, 0x7000));
    auto actions = ToSystemPrompt(tape);
    actions.insert(actions.end(), {"--type", "HELLO\\n", "--seconds", "1", "--screen", "--dump", "40DF:2",
                                   "--dump", "71FE:2", "--type", "/\\n", "--seconds", "0.5", "--screen"});
    const auto run = RunMachine(actions);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "40DF  00 70")) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "71FE  FE FF")) << run.Output;
    const auto afterLoad = run.Output.substr(0, run.Output.find("40DF"));
    EXPECT_TRUE(Contains(afterLoad, "*? HELLO")) << afterLoad;
    EXPECT_FALSE(Contains(afterLoad, "LOADED OK")) << "not started before /";
    EXPECT_TRUE(Contains(run.Output.substr(run.Output.find("71FE")), "LOADED OK")) << run.Output;
}

TEST_F(EndToEnd, SystemSlashNumberJumpsToADecimalAddress) {
    const auto tape = WriteTape("system2.cas", SystemTape("X", {{0x7000, ShowText("AT 28672")}}, 0x1234));
    auto actions = ToSystemPrompt(tape);
    actions.insert(actions.end(), {"--type", "\\n", "--seconds", "1", "--type", "/28672\\n", "--seconds", "0.5",
                                   "--screen"});
    const auto run = RunMachine(actions);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "AT 28672")) << run.Output;
}

// A tape that puts JP 7000h into the 41E2h exit starts itself when the load ends.
TEST_F(EndToEnd, SystemTapeStartsItselfThroughTheExitAt41E2) {
    const auto tape = WriteTape("system3.cas", SystemTape("AUTO", {{0x7000, ShowText("STARTED")},
                                                                   {0x41E2, {0xC3, 0x00, 0x70}}},
                                                          0x0000));
    auto actions = ToSystemPrompt(tape);
    actions.insert(actions.end(), {"--type", "AUTO\\n", "--seconds", "1", "--screen"});
    const auto run = RunMachine(actions);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "STARTED")) << run.Output;
}

// Asking for another name skips the first program on the tape; a bad checksum
// shows C at the top right but the bytes are still loaded.
TEST_F(EndToEnd, SystemSkipsOtherNamesAndMarksChecksumErrors) {
    auto bytes = SystemTape("OTHER", {{0x7000, {0x11, 0x22}}}, 0x7000);
    const auto second = SystemTape("WANTED", {{0x7010, {0x33, 0x44}}}, 0x7010, true);
    bytes.insert(bytes.end(), second.begin(), second.end());
    const auto tape = WriteTape("system4.cas", bytes);
    auto actions = ToSystemPrompt(tape);
    actions.insert(actions.end(), {"--type", "WANTED\\n", "--seconds", "1", "--screen", "--dump", "7000:2",
                                   "--dump", "7010:2", "--dump", "3C3E:1"});
    const auto run = RunMachine(actions);
    ASSERT_EQ(run.Status, 0) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "7000  00 00")) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "7010  33 44")) << run.Output;
    EXPECT_TRUE(Contains(run.Output, "3C3E  43")) << run.Output;
}

// BREAK at the *? prompt, and BREAK while the tape is searched for its sync byte
// (a tape without one), both return to BASIC with the motor off.
TEST_F(EndToEnd, SystemBreakReturnsToBasic) {
    const auto tape = WriteTape("system5.cas", std::vector<uint8_t>(300, 0x00));
    for (const bool searching : {false, true}) {
        auto actions = ToSystemPrompt(tape);
        if (searching) actions.insert(actions.end(), {"--type", "\\n", "--seconds", "0.5"});
        actions.insert(actions.end(), {"--type", "{BREAK}", "--seconds", "0.5", "--type", "PRINT 12\\n",
                                       "--seconds", "0.5", "--screen", "--dump", "403D:1"});
        const auto run = RunMachine(actions);
        ASSERT_EQ(run.Status, 0) << run.Output;
        EXPECT_TRUE(Contains(run.Output, "\n>PRINT 12 ")) << run.Output;
        EXPECT_TRUE(Contains(run.Output, "\n 12 ")) << run.Output;
        EXPECT_TRUE(Contains(run.Output, "403D  00")) << "motor off\n" << run.Output;
    }
}

} // namespace
