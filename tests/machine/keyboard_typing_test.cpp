#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/key_by_char.h"
#include "machine/key_typist.h"

using namespace kelvane;

TEST(KeyByChar, EveryTypableCharacterFindsItsMatrixKey) {
    struct {
        char Character;
        uint8_t Row, Column;
        bool Shift;
    } cases[] = {
        {'@', 0x01, 0x01, false}, {'A', 0x01, 0x02, false}, {'a', 0x01, 0x02, false}, {'G', 0x01, 0x80, false},
        {'H', 0x02, 0x01, false}, {'o', 0x02, 0x80, false}, {'P', 0x04, 0x01, false}, {'W', 0x04, 0x80, false},
        {'X', 0x08, 0x01, false}, {'Z', 0x08, 0x04, false}, {'0', 0x10, 0x01, false}, {'7', 0x10, 0x80, false},
        {'8', 0x20, 0x01, false}, {'9', 0x20, 0x02, false}, {':', 0x20, 0x04, false}, {';', 0x20, 0x08, false},
        {',', 0x20, 0x10, false}, {'-', 0x20, 0x20, false}, {'.', 0x20, 0x40, false}, {'/', 0x20, 0x80, false},
        {'!', 0x10, 0x02, true},  {'"', 0x10, 0x04, true},  {'#', 0x10, 0x08, true},  {'$', 0x10, 0x10, true},
        {'%', 0x10, 0x20, true},  {'&', 0x10, 0x40, true},  {'\'', 0x10, 0x80, true}, {'(', 0x20, 0x01, true},
        {')', 0x20, 0x02, true},  {'*', 0x20, 0x04, true},  {'+', 0x20, 0x08, true},  {'<', 0x20, 0x10, true},
        {'=', 0x20, 0x20, true},  {'>', 0x20, 0x40, true},  {'?', 0x20, 0x80, true},  {' ', 0x40, 0x80, false},
        {'\n', 0x40, 0x01, false}, {'^', 0x40, 0x08, false}, {'[', 0x40, 0x08, false},
    };
    for (const auto& c : cases) {
        const auto key = MachineKeyForChar(c.Character);
        ASSERT_TRUE(key) << c.Character;
        EXPECT_EQ(*key, (tMachineKey{c.Row, c.Column, c.Shift})) << c.Character;
    }
    for (char none : {'\\', '_', '{', '|', '~', '`', '\t'}) EXPECT_FALSE(MachineKeyForChar(none)) << none;
}

TEST(TypedText, EscapesBecomeTheirKeys) {
    const auto parsed = ParseTypedText("A\\n{BREAK}{CLEAR}{UP}{DOWN}{LEFT}{RIGHT}{ENTER}{SHIFTUP}!");
    ASSERT_TRUE(std::holds_alternative<std::vector<tMachineKey>>(parsed)) << std::get<std::string>(parsed);
    const std::vector<tMachineKey> expected{
        {0x01, 0x02, false}, EnterKey, BreakKey, ClearKey, UpKey, DownKey, LeftKey, RightKey, EnterKey,
        {UpKey.Row, UpKey.Column, true}, {0x10, 0x02, true}};
    EXPECT_EQ(std::get<std::vector<tMachineKey>>(parsed), expected);
    for (const char* bad : {"{BREAK", "{}", "{break}", "~", "\\\\"})
        EXPECT_TRUE(std::holds_alternative<std::string>(ParseTypedText(bad))) << bad;
}

TEST(TypedText, KeysAreNamedAsTheUserTypesThem) {
    const std::pair<tMachineKey, const char*> cases[] = {
        {{0x01, 0x02, false}, "A"}, {{0x10, 0x02, true}, "!"}, {{0x10, 0x01, true}, "SHIFT-0"},
        {EnterKey, "ENTER"},        {BreakKey, "BREAK"},       {SpaceKey, "SPACE"},
        {{0x20, 0x80, false}, "/"}, {{0x01, 0x02, true}, "SHIFT-A"}, {{UpKey.Row, UpKey.Column, true}, "SHIFT-UP"},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name);
}

namespace {

constexpr tMachineKey KeyA{0x01, 0x02, false};
constexpr tMachineKey KeyB{0x01, 0x04, false};
constexpr tMachineKey KeyExclamation{0x10, 0x02, true};

// What the matrix shows: row and column of every held slot.
using tHeld = std::vector<std::pair<uint32_t, uint32_t>>;
tHeld Held(const tKeyboardState& keys) {
    tHeld held;
    for (const auto& slot : keys.KeySlots)
        if (slot.Column) held.emplace_back(slot.Row, slot.Column);
    return held;
}

// A typist on a keyboard, with a program that reads the matrix as the ROM's scan
// does (rows 0-6 in turn) or as its BREAK test does (row 6 alone), and a clock.
struct TypistOnKeyboard : ::testing::Test {
    tKeyboardState Keys;
    tKeyTypist Typist;
    int64_t Now = 0;

    TypistOnKeyboard() { Scan(); } // the program has been scanning

    // A scan made while the ROM waits for a key, or (busy) once per statement.
    void Scan(bool waiting = true) {
        for (uint8_t row = 0x01; row <= 0x40; row = static_cast<uint8_t>(row << 1))
            Keys.ProgramRead(static_cast<uint16_t>(0x3800 | row), waiting);
    }
    void BusyScan() { Scan(false); }
    void BreakTest() { Keys.ProgramRead(0x3840); }
    // Emulated time passes and the typist is handed control.
    void Pass(double ms) {
        Now += CyclesForMilliseconds(ms);
        Typist.Advance(Now, Keys);
    }
    // Scans every ms until the typist lets go of the key it holds or the time is up.
    double ScansUntilReleased(double maxMs = 1000) {
        const tHeld held = Held(Keys);
        double ms = 0;
        for (; ms < maxMs && Held(Keys) == held; ++ms) {
            Scan();
            Pass(1);
        }
        return ms;
    }
};

} // namespace

TEST_F(TypistOnKeyboard, HoldsAKeyUntilTheProgramHasScannedItTwiceAndTheDebouncePauseIsOver) {
    Typist.Type({KeyA, KeyA, KeyB}, Now);
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
    // A busy program: no reads, however long.
    Pass(5000);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
    EXPECT_EQ(Typist.WaitedCycles(Now), CyclesForMilliseconds(5000));
    // Two scans right after each other: read twice, but the ROM's pause is not over.
    Scan();
    Scan();
    Pass(0);
    Pass(54);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
    Pass(1);
    EXPECT_EQ(Held(Keys), tHeld{}) << "scanned twice and 55 ms since the first scan";
    EXPECT_EQ(Typist.Typed(), 1u);
    EXPECT_FALSE(Typist.Done());

    // The same key again waits until the program has scanned it let go.
    Pass(100);
    EXPECT_EQ(Held(Keys), tHeld{});
    EXPECT_EQ(Typist.WaitedCycles(Now), CyclesForMilliseconds(100));
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
    EXPECT_EQ(Typist.WaitedCycles(Now), 0);
    // Another key follows once a scan has seen the last one up.
    EXPECT_LE(ScansUntilReleased(), 60);
    EXPECT_EQ(Held(Keys), tHeld{});
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x04}}));
    EXPECT_LE(ScansUntilReleased(), 60);
    EXPECT_EQ(Held(Keys), tHeld{});
    EXPECT_TRUE(Typist.Done());
    EXPECT_EQ(Typist.Typed(), 3u);
    EXPECT_EQ(Typist.Total(), 3u);
    EXPECT_EQ(Typist.WaitedCycles(Now + 1000000), 0) << "nothing waits";
}

TEST_F(TypistOnKeyboard, AKeyTakenBeforeTheProgramWentBusyIsLetGoAfterItSettles) {
    Typist.Type({EnterKey}, Now); // RUN's ENTER: one scan takes it, then the program runs
    Pass(0);
    Scan();
    Pass(0);
    Pass(149);
    EXPECT_EQ(Held(Keys), (tHeld{{0x40, 0x01}}));
    Pass(1);
    EXPECT_EQ(Held(Keys), tHeld{});
    EXPECT_TRUE(Typist.Done());
}

TEST_F(TypistOnKeyboard, ABreakTestDoesNotTakeAnotherKeyOfItsRowButPollingLongEnoughDoes) {
    Typist.Type({SpaceKey, BreakKey, LeftKey}, Now);
    Pass(0);
    for (int i = 0; i < 500; ++i) {
        BreakTest();
        Pass(1);
    }
    EXPECT_EQ(Held(Keys), (tHeld{{0x40, 0x80}})) << "SPACE waits for a real scan";
    EXPECT_LE(ScansUntilReleased(), 60);
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x40, 0x04}}));
    // BREAK is what the BREAK test looks for.
    double ms = 0;
    for (; ms < 200 && Held(Keys) == tHeld{{0x40, 0x04}}; ++ms) {
        BreakTest();
        Pass(1);
    }
    EXPECT_LE(ms, 60);
    // The program stopped and waits for a key again, and its scan sees BREAK up: LEFT follows.
    for (ms = 0; ms < 200 && Held(Keys).empty(); ++ms) {
        Scan();
        Pass(1);
    }
    EXPECT_EQ(ms, 1);
    // A game that only ever polls the row gets LEFT after a second.
    EXPECT_EQ(Held(Keys), (tHeld{{0x40, 0x20}}));
    for (ms = 0; ms < 2000 && !Held(Keys).empty(); ++ms) {
        BreakTest();
        Pass(1);
    }
    EXPECT_GE(ms, 999);
    EXPECT_LE(ms, 1002);
    EXPECT_TRUE(Typist.Done());
}

// A key let go while a scan is under way (after its row was read) stays down in
// the scan's picture of that row; pressed again later, the scan would not see it go
// down. So no key follows before a scan has read the released key's row, or before
// SettleCycles for a program that has gone busy.
TEST_F(TypistOnKeyboard, TheNextKeyWaitsForAScanOfTheLastOnesRowOrUntilItSettles) {
    Typist.Type({KeyA, KeyB}, Now);
    Pass(0);
    ScansUntilReleased();
    Keys.ProgramRead(0x3840, true); // waiting again, but row 0 not read yet
    Keys.ProgramRead(0x3810, true);
    Pass(149);
    EXPECT_EQ(Held(Keys), tHeld{}) << "no scan of row 0 yet";
    Pass(1);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x04}})) << "B after SettleCycles";
    Typist.Type({KeyA}, Now);
    ScansUntilReleased();
    Keys.ProgramRead(0x3801, true); // the scan has read row 0 and moves on ...
    Keys.ProgramRead(0x3802, true);
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}})) << "... row 0 seen with B up: A follows";
}

// A busy BASIC scans once per statement for BREAK and throws any other key away
// (Level II does), so after a key the next one waits until the program waits for
// a key again; BREAK does not wait, and a program that never waits in the ROM's
// routine gets the key after BusySettleCycles.
TEST_F(TypistOnKeyboard, TheNextKeyWaitsUntilTheProgramWaitsForAKeyAgain) {
    Typist.Type({EnterKey, KeyA, BreakKey, KeyB}, Now);
    Pass(0);
    ScansUntilReleased(); // ENTER taken: the program runs the line
    for (int ms = 0; ms < 1500; ++ms) {
        BusyScan();
        Pass(1);
    }
    EXPECT_EQ(Held(Keys), tHeld{}) << "A is held back while the program is busy";
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}})) << "the program waits for a key: A follows";
    ScansUntilReleased();
    BusyScan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x40, 0x04}})) << "BREAK goes to the busy program at once";
    for (int ms = 0; ms < 200 && !Held(Keys).empty(); ++ms) {
        BreakTest();
        Pass(1);
    }
    ASSERT_EQ(Held(Keys), tHeld{});
    double ms = 0;
    for (; ms < 3000 && Held(Keys).empty(); ++ms) {
        BusyScan();
        Pass(1);
    }
    EXPECT_EQ(ms, 2000) << "never waiting in the ROM's routine: B after BusySettleCycles";
}

TEST_F(TypistOnKeyboard, ShiftIsHeldWithItsKeyAndLetGoWithIt) {
    Typist.Type({KeyExclamation, KeyA}, Now);
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x10, 0x02}, {0x80, 0x01}}));
    EXPECT_EQ(Keys.KeysDown, 2);
    ScansUntilReleased();
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
    EXPECT_EQ(Keys.KeysDown, 1);
}

TEST_F(TypistOnKeyboard, AKeyLetGoByOthersIsPressedAgainUnlessTheProgramHadScannedIt) {
    Typist.Type({KeyA, KeyB}, Now);
    Pass(0);
    Keys.ReleaseAllKeys(); // say, the end of a tape operation
    Scan();
    Scan();
    Pass(1);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}})) << "not scanned yet: pressed again";
    Scan();
    Keys.ReleaseAllKeys();
    Pass(1);
    EXPECT_EQ(Typist.Typed(), 1u) << "scanned once: typed";
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x04}}));
}

TEST_F(TypistOnKeyboard, CancelLetsGoAndDropsTheRestButTheSameKeyNextStillWaitsForTheRelease) {
    Typist.Type({KeyA, KeyB, KeyA}, Now);
    Pass(0);
    Typist.Cancel(Keys, Now);
    EXPECT_TRUE(Typist.Done());
    EXPECT_EQ(Held(Keys), tHeld{});
    EXPECT_EQ(Typist.Typed(), 1u);
    EXPECT_EQ(Typist.Total(), 3u) << "what was asked for";
    Typist.Type({KeyA}, Now);
    EXPECT_EQ(Typist.Total(), 1u);
    Pass(10);
    EXPECT_EQ(Held(Keys), tHeld{}) << "A again only once the program saw it up";
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
}

// After a long spell without scans, typing that starts with the key typed last
// waits (and counts towards its time-out) from when it was asked for.
TEST_F(TypistOnKeyboard, TypingTheLastKeyAgainAfterALongSpellWaitsFromTheNewRequest) {
    Typist.Type({KeyA}, Now);
    Pass(0);
    ScansUntilReleased();
    Pass(40000); // no scans: the program is busy, or nothing was typed
    Typist.Type({KeyA}, Now);
    EXPECT_EQ(Typist.WaitedCycles(Now), 0);
    Pass(10);
    EXPECT_EQ(Typist.WaitedCycles(Now), CyclesForMilliseconds(10));
    Scan();
    Pass(0);
    EXPECT_EQ(Held(Keys), (tHeld{{0x01, 0x02}}));
}

TEST(KeyReadWatch, CountsOnlyReadsOfTheRowThatFollowAnotherRow) {
    tKeyReadWatch watch;
    watch.Watch(0x02, 0x08, true, false);
    const struct {
        uint16_t Address;
        uint8_t Value;
        uint32_t Reads, Polls;
    } reads[] = {
        {0x3802, 0x08, 0, 1}, // no other row read yet
        {0x3801, 0x00, 0, 1}, {0x3802, 0x08, 1, 2}, {0x3802, 0x08, 1, 3}, // read again: a poll only
        {0x3880, 0x00, 1, 3}, {0x3802, 0x08, 1, 4}, // SHIFT's row is not a scan
        {0x3804, 0x00, 1, 4}, {0x3802, 0x00, 1, 4}, // key not down
        {0x3840, 0x00, 1, 4}, {0x387F, 0x08, 2, 5}, // several rows at once: it reads the row too
    };
    for (const auto& read : reads) {
        watch.Note(read.Address, read.Value);
        EXPECT_EQ(watch.Reads, read.Reads) << std::hex << read.Address;
        EXPECT_EQ(watch.Polls, read.Polls) << std::hex << read.Address;
    }
}
