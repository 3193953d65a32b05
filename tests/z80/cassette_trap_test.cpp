/*
 * Tests drive the cassette trap the way a Z80 program would, through MotorControl, SaveByte and
 * LoadByte. Bit 2 of the motor value starts and ends a tape operation, and the byte calls move one
 * byte at a time between those two points. A scripted host stands in for the file dialogs and for
 * error reporting. It answers from queued SaveAnswers and OpenAnswers and records every request
 * and error, so the tests can count them. Each test writes into a fresh temporary directory and
 * reads the files back to compare bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/scripted_host.h"
#include "machine/temp_dir.h"
#include "z80/cassette_trap.h"

using namespace kelvane;
using kelvane::testing::tScriptedHost;
using kelvane::testing::tTempDir;

namespace {

// Only bit 2 of the value passed to MotorControl switches the motor; a later test passes 07h and
// FBh to show the other bits are ignored.
constexpr uint8_t MotorOn = 0x04;
constexpr uint8_t MotorOff = 0x00;

struct CassetteTrap : ::testing::Test {
    tScriptedHost host;
    tKeyboardState keys;
    // Members are built in declaration order, so host and keys exist before the trap that is
    // constructed over them.
    tCassetteTrap trap{host, keys};
    tTempDir dir;

    // One complete save operation: the bytes land in whichever file the queued save answer names.
    void Save(const std::vector<uint8_t>& bytes) {
        trap.MotorControl(MotorOn);
        for (uint8_t b : bytes) trap.SaveByte(b);
        trap.MotorControl(MotorOff);
    }

    // Reads count bytes in one operation; asking for more than the file holds exposes what the
    // tape gives past its end.
    std::vector<uint8_t> Load(size_t count) {
        std::vector<uint8_t> bytes;
        trap.MotorControl(MotorOn);
        for (size_t i = 0; i < count; ++i) bytes.push_back(trap.LoadByte());
        trap.MotorControl(MotorOff);
        return bytes;
    }

    // Puts one key in slot 0 with column 02h and a down count of 1, so a test can see whether
    // ending an operation clears both.
    void HoldKey() { keys.KeySlots[0] = {0x02, 0x01, 'A'}, keys.KeysDown = 1; }
};

} // namespace

TEST_F(CassetteTrap, SaveThenLoadGivesBackExactlyTheBytesWritten) {
    // Includes 00h, FFh, 0Dh and 1Ah, bytes that a text-mode file could alter, so the round trip
    // must be binary.
    const std::vector<uint8_t> program{0x00, 0xA5, 0xD3, 0x42, 0xFF, 0x0D, 0x1A, 0x00};
    const auto file = dir / "PROG.bas";
    host.SaveAnswers = {file.string()};
    Save(program);
    EXPECT_EQ(tTempDir::Read(file), program);

    host.OpenAnswers = {file.string()};
    // Two extra reads, to check the fill after the last stored byte.
    auto loaded = Load(program.size() + 2);
    EXPECT_EQ(std::vector<uint8_t>(loaded.begin(), loaded.begin() + program.size()), program);
    EXPECT_EQ(loaded[program.size()], 0xFF) << "past the end the tape reads FFh";
    EXPECT_EQ(loaded[program.size() + 1], 0xFF);
    EXPECT_TRUE(host.Errors.empty());
}

// A second motor-on inside an operation must not open a second dialog, and each direction uses its
// own title with a shared filter.
TEST_F(CassetteTrap, AsksOnceWithTheDialogTextsOfEachDirection) {
    host.SaveAnswers = {(dir / "a.bas").string()};
    trap.MotorControl(MotorOn);
    trap.SaveByte(1);
    trap.MotorControl(MotorOn); // a second motor-on while saving changes nothing
    trap.SaveByte(2);
    trap.MotorControl(MotorOff);
    ASSERT_EQ(host.SaveRequests.size(), 1u);
    EXPECT_EQ(host.SaveRequests[0].Title, " Save BASIC Program");
    EXPECT_EQ(host.SaveRequests[0].Filter, "All files (*.*)|*.*|Basic Program (*.bas)|*.bas|Cassette image (*.cas)|*.cas");
    EXPECT_EQ(host.SaveRequests[0].FilterIndex, 2);
    EXPECT_EQ(tTempDir::Read(dir / "a.bas"), (std::vector<uint8_t>{1, 2}));

    host.OpenAnswers = {(dir / "a.bas").string()};
    EXPECT_EQ(Load(3), (std::vector<uint8_t>{1, 2, 0xFF}));
    ASSERT_EQ(host.OpenRequests.size(), 1u);
    EXPECT_EQ(host.OpenRequests[0].Title, " Load BASIC Program");
    EXPECT_EQ(host.OpenRequests[0].Filter, "All files (*.*)|*.*|Basic Program (*.bas)|*.bas|Cassette image (*.cas)|*.cas");
    EXPECT_EQ(host.OpenRequests[0].FilterIndex, 2);
    // The open dialog starts with an empty name even though a.bas was just saved; only the save
    // dialog is offered the last name.
    EXPECT_EQ(host.OpenRequests[0].FileName, "");

    host.SaveAnswers = {(dir / "b.bas").string()};
    Save({7});
    ASSERT_EQ(host.SaveRequests.size(), 2u) << "every tape operation asks again";
    EXPECT_EQ(host.SaveRequests[1].FileName, (dir / "a.bas").string()) << "the save dialog offers the last name";
}

// A name in InsertedTape replaces the open dialog for exactly one load and is then cleared.
TEST_F(CassetteTrap, AnInsertedTapeServesTheNextLoadWithoutADialog) {
    const auto tape = dir / "game.cas";
    host.SaveAnswers = {tape.string()};
    Save({9, 8, 7});
    trap.InsertedTape = tape.string();
    EXPECT_EQ(Load(4), (std::vector<uint8_t>{9, 8, 7, 0xFF}));
    EXPECT_TRUE(host.OpenRequests.empty());
    EXPECT_FALSE(trap.InsertedTape);

    // A cancelled dialog on the following load still reads as FFh.
    host.OpenAnswers = {std::nullopt};
    EXPECT_EQ(Load(1), (std::vector<uint8_t>{0xFF}));
    EXPECT_EQ(host.OpenRequests.size(), 1u) << "the next load asks again";
}

// Traced through the cases: a blank or all-space name becomes Unknown.bas; an extension of two or
// three characters is kept (PROG.TXT, .ab, prog.cas); one of one or five characters, or none, gets
// .bas appended (a.b to a.b.bas, x.basic to x.basic.bas, PROG to PROG.bas).
TEST(CassetteSaveName, BlankNamesAndMissingExtensions) {
    struct {
        const char* Chosen;
        const char* Saved;
    } cases[] = {
        {"", "Unknown.bas"},    {"   ", "Unknown.bas"},   {"PROG", "PROG.bas"},  {"PROG.TXT", "PROG.TXT"},
        {"prog.bas", "prog.bas"}, {"a.b", "a.b.bas"},      {".ab", ".ab"},        {"ab", "ab.bas"},
        {"x.basic", "x.basic.bas"}, {"dir/PROG", "dir/PROG.bas"}, {"prog.cas", "prog.cas"}, {"P.CAS", "P.CAS"},
    };
    // The chosen name is printed in quotes so a failing blank or spaces case stays visible.
    for (const auto& c : cases) EXPECT_EQ(CassetteSaveName(c.Chosen), c.Saved) << '"' << c.Chosen << '"';
}

TEST_F(CassetteTrap, SaveGoesToTheCompletedName) {
    host.SaveAnswers = {(dir / "PROG").string()};
    Save({0x55});
    EXPECT_EQ(tTempDir::Read(dir / "PROG.bas"), std::vector<uint8_t>{0x55});
    // Only the completed name is created; the name as typed never becomes a file.
    EXPECT_FALSE(std::filesystem::exists(dir / "PROG"));

    // The second save is cancelled; it exists only to check which name the dialog offers.
    host.SaveAnswers = {std::nullopt};
    Save({0x66});
    ASSERT_EQ(host.SaveRequests.size(), 2u);
    EXPECT_EQ(host.SaveRequests[1].FileName, (dir / "PROG.bas").string()) << "the dialog keeps the completed name";
}

TEST_F(CassetteTrap, MotorOffReleasesKeysOnlyWhenATapeOperationEnds) {
    HoldKey();
    trap.MotorControl(MotorOff);
    EXPECT_EQ(keys.KeysDown, 1) << "motor off while idle changes nothing";
    EXPECT_EQ(keys.KeySlots[0].Column, 0x02u);

    trap.MotorControl(MotorOn | 0x03); // only bit 2 counts
    // A motor-on sets both the active and the prompt state.
    EXPECT_TRUE(trap.CassetteActive);
    EXPECT_TRUE(trap.CassettePrompt);
    trap.MotorControl(0xFB); // every bit but the motor
    EXPECT_FALSE(trap.CassetteActive);
    EXPECT_FALSE(trap.CassettePrompt);
    // Ending the operation clears held keys: both the down count and the slot's column drop to 0.
    EXPECT_EQ(keys.KeysDown, 0);
    EXPECT_EQ(keys.KeySlots[0].Column, 0u);
}

// Failures are reported once and never stop the machine: reads give FFh, writes
// are dropped, and the next tape operation works again.
TEST_F(CassetteTrap, ReadWithNothingOpenGivesFFhAndOneReport) {
    // No operation is under way, so the read fails without a dialog; the second failure adds no
    // report.
    EXPECT_EQ(trap.LoadByte(), 0xFF);
    EXPECT_EQ(trap.LoadByte(), 0xFF);
    EXPECT_EQ(host.Errors.size(), 1u);
    EXPECT_TRUE(host.OpenRequests.empty()) << "no motor on, no dialog";
    // A write with nothing open is dropped, and the failure count stays at one.
    trap.SaveByte(0x12);
    EXPECT_EQ(host.Errors.size(), 1u);

    // After the failures, a normal save still reaches its file.
    host.SaveAnswers = {(dir / "later.bas").string()};
    Save({9});
    EXPECT_EQ(tTempDir::Read(dir / "later.bas"), std::vector<uint8_t>{9});
}

TEST_F(CassetteTrap, FileThatCannotBeCreatedDropsTheSaveWithOneReport) {
    host.SaveAnswers = {(dir / "no-such-dir" / "P.bas").string()};
    Save({1, 2, 3, 4});
    ASSERT_EQ(host.Errors.size(), 1u);
    // The report names the file that could not be created.
    EXPECT_NE(host.Errors[0].find("P.bas"), std::string::npos) << host.Errors[0];
    EXPECT_FALSE(trap.CassetteActive);

    // A load of a file that does not exist gives FFh and a second report naming it.
    host.OpenAnswers = {(dir / "missing.bas").string()};
    EXPECT_EQ(Load(2), (std::vector<uint8_t>{0xFF, 0xFF}));
    ASSERT_EQ(host.Errors.size(), 2u);
    EXPECT_NE(host.Errors[1].find("missing.bas"), std::string::npos) << host.Errors[1];
}

TEST_F(CassetteTrap, CancelledLoadReadsAsAnEmptyTapeWithoutAskingAgain) {
    host.OpenAnswers = {std::nullopt};
    // Fifty reads from a cancelled load all give FFh, after a single dialog and no error.
    EXPECT_EQ(Load(50), std::vector<uint8_t>(50, 0xFF));
    EXPECT_EQ(host.OpenRequests.size(), 1u);
    EXPECT_TRUE(host.Errors.empty());

    host.OpenAnswers = {"   "}; // a blank name counts as cancelled
    EXPECT_EQ(Load(2), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(host.OpenRequests.size(), 2u);
    EXPECT_TRUE(host.Errors.empty());
}

TEST_F(CassetteTrap, CancelledSaveCreatesNoFileAndDropsItsBytes) {
    host.SaveAnswers = {std::nullopt};
    Save({1, 2, 3});
    EXPECT_EQ(host.SaveRequests.size(), 1u);
    EXPECT_TRUE(host.Errors.empty());
    // The directory stays empty, and no Unknown.bas appears in the working directory, so a cancel
    // is not treated as a blank name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path));
    EXPECT_FALSE(std::filesystem::exists("Unknown.bas"));

    host.SaveAnswers = {(dir / "next.bas").string()};
    Save({4});
    EXPECT_EQ(tTempDir::Read(dir / "next.bas"), std::vector<uint8_t>{4}) << "the next save works";
}

// A full disk: a short save fails only when the close flushes its buffered bytes, a
// long one already while it is written. Either way one report that names the file,
// and the device is written as named, not completed to a stray "full.bas" beside it.
TEST_F(CassetteTrap, FullDiskIsReportedOnceNamingTheFile) {
    // On Linux, /dev/full opens normally but every write to it fails as if the disk were full.
    struct {
        size_t Length;
        size_t ReportsBeforeClose;
    } cases[] = {{16, 0}, {20000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Length);
        // Cleared each round, so each length counts only its own reports.
        host.Errors.clear();
        host.SaveAnswers = {"/dev/full"};
        trap.MotorControl(MotorOn);
        for (size_t i = 0; i < c.Length; ++i) trap.SaveByte(static_cast<uint8_t>(i));
        EXPECT_EQ(host.Errors.size(), c.ReportsBeforeClose);
        trap.MotorControl(MotorOff);
        ASSERT_EQ(host.Errors.size(), 1u);
        // The device name must appear in quotes in the message.
        EXPECT_NE(host.Errors[0].find("\"/dev/full\""), std::string::npos) << host.Errors[0];
    }
    EXPECT_FALSE(std::filesystem::exists("/dev/full.bas"));
}

TEST_F(CassetteTrap, EndingTheOperationClosesAnOpenSaveAndReportsItsFailure) {
    host.SaveAnswers = {"/dev/full"};
    trap.MotorControl(MotorOn);
    trap.SaveByte(0x55);
    // Closes the save the same way a motor-off would, so the buffered byte's failure is reported
    // here.
    trap.EndTapeOperation();
    EXPECT_FALSE(trap.CassetteActive);
    ASSERT_EQ(host.Errors.size(), 1u);
    EXPECT_NE(host.Errors[0].find("/dev/full"), std::string::npos) << host.Errors[0];

    trap.EndTapeOperation(); // nothing under way: nothing to say
    EXPECT_EQ(host.Errors.size(), 1u);
}
