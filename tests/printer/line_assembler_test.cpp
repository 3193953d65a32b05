// Printer bytes into lines: line endings, page marks, ignored codes, wrapping at
// both paper widths, and the listing's line limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/line_assembler.h"
#include "printer/printer_listing.h"

using namespace kelvane;

namespace {

// Holds what one Assemble call produced: the lines ended, in the order OnLine delivered them, and
// the open text that never saw an ending.
struct tAssembled {
    std::vector<std::string> Lines;
    std::string Pending;
};

// Each call builds a fresh assembler, so no half-seen CR or open text carries from one case into
// the next. OnLine and the column count are set before the first Feed, so every line is delivered
// and the wrap width applies from the first byte.
tAssembled Assemble(const std::string& bytes, int columns = NarrowColumns) {
    tAssembled result;
    tLineAssembler assembler;
    assembler.OnLine = [&](std::string_view line) { result.Lines.emplace_back(line); };
    assembler.SetColumns(columns);
    // The cast turns bytes 80h to FFh into 128 to 255 rather than negative chars, which the bit-7
    // cases rely on.
    for (char byte : bytes) assembler.Feed(static_cast<uint8_t>(byte));
    // Nothing is flushed here, so text without an ending shows up only in Pending and never in
    // Lines.
    result.Pending = assembler.Pending();
    return result;
}

// Each is exactly one full line at one paper width, which is the boundary the wrapping cases test.
const std::string X80(80, 'X'), X132(132, 'X');

} // namespace

TEST(LineAssembler, EndingsPageMarksAndIgnoredCodes) {
    // Bytes that contain a NUL are built with explicit lengths, because a string made from a char
    // pointer stops at the first zero. The literal "\x80\xBF" "A..." is split so that A is not
    // read as a further hex digit of the escape.
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        std::string pending;
    } cases[] = {
        {"CR", "HELLO\r", {"HELLO"}, ""},
        {"CR LF is one ending", "A\r\nB\r\n", {"A", "B"}, ""},
        {"LF alone", "A\nB\n", {"A", "B"}, ""},
        {"CR CR", "A\r\r", {"A", ""}, ""},
        {"CR LF LF", "A\r\n\n", {"A", ""}, ""},
        {"LF CR", "A\n\r", {"A", ""}, ""},
        {"FF ends the line and marks the page", "A\fB\r", {"A", "", "B"}, ""},
        {"FF after CR adds only the mark", "A\r\f", {"A", ""}, ""},
        {"FF alone", "\f", {""}, ""},
        {"LF after FF is a line of its own", "\f\n", {"", ""}, ""},
        {"other control codes are left out", std::string("A\tB\x07\x08", 5) + std::string(1, '\0') + "C\x1B\r", {"ABC"}, ""},
        {"an ignored code between CR and LF", std::string("A\r\x00\n", 4), {"A"}, ""},
        {"bit 7 codes and DEL are left out", "\x80\xBF" "A\x7F\xFF\r", {"A"}, ""},
        {"text without an ending waits", "AB\rCD", {"AB"}, "CD"},
    };
    // For example, "A\r\n\n" gives {"A", ""}: the CR ends A, the LF right after it is taken as
    // part of the same ending, and the second LF ends an empty line.
    for (const auto& c : cases) {
        const auto result = Assemble(c.bytes);
        // The name is streamed into the message because all the cases run in one loop.
        EXPECT_EQ(result.Lines, c.lines) << c.name;
        EXPECT_EQ(result.Pending, c.pending) << c.name;
    }
}

// A line is emitted once it holds the column count, and the next character starts a new line. An
// ending right after a full line adds no empty line, so X80 + "\r" gives one line, while 132 X's
// at 80 columns give 80 and then 52.
TEST(LineAssembler, LongLinesWrapAtThePaperWidth) {
    struct {
        int columns;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {NarrowColumns, X80 + "\r", {X80}},
        {NarrowColumns, X80 + "Y\r", {X80, "Y"}},
        {NarrowColumns, X80 + X80 + "\r\n", {X80, X80}},
        {NarrowColumns, X132 + "\r", {X80, std::string(52, 'X')}},
        {WideColumns, X132 + "\r", {X132}},
        {WideColumns, X132 + "YZ\r", {X132, "YZ"}},
    };
    // The width and the byte count identify a case, because a dump of the X's would be unreadable.
    for (const auto& c : cases) EXPECT_EQ(Assemble(c.bytes, c.columns).Lines, c.lines) << c.columns << " " << c.bytes.size();
}

// Narrowing the paper breaks the open line at once: 100 X's at 132 columns become 80 emitted and
// 20 pending. A Flush then emits the 20, and a second Flush with nothing open emits no line.
TEST(LineAssembler, NarrowingThePaperBreaksTheOpenLine) {
    std::vector<std::string> lines;
    tLineAssembler assembler;
    assembler.OnLine = [&](std::string_view line) { lines.emplace_back(line); };
    assembler.SetColumns(WideColumns);
    for (int i = 0; i < 100; ++i) assembler.Feed('X');
    assembler.SetColumns(NarrowColumns);
    EXPECT_EQ(lines, std::vector<std::string>{X80});
    EXPECT_EQ(assembler.Pending(), std::string(20, 'X'));
    assembler.Flush();
    EXPECT_EQ(lines.back(), std::string(20, 'X'));
    assembler.Flush();
    EXPECT_EQ(lines.size(), 2u) << "an empty open line is not a line";
}

// Ending 10005 lines, L0 to L10004, against the limit of 10000 drops the oldest five, so the front
// is L5. LinesEnded still counts every ended line, dropped ones included.
TEST(PrinterListing, KeepsTheNewestTenThousandLines) {
    tPrinterListing listing;
    const auto print = [&](const std::string& text) {
        for (char byte : text) listing.PrintByte(static_cast<uint8_t>(byte));
    };
    for (int i = 0; i < 10005; ++i) print("L" + std::to_string(i).append("\r\n"));
    print("OPEN");
    ASSERT_EQ(listing.Lines().size(), tPrinterListing::MaxLines);
    EXPECT_EQ(listing.Lines().front(), "L5");
    EXPECT_EQ(listing.Lines().back(), "L10004");
    EXPECT_EQ(listing.LinesEnded(), 10005u);
    EXPECT_EQ(listing.Pending(), "OPEN");
    EXPECT_EQ(listing.LinesDropped(), 5u);
    const std::string notice = "*** 5 earlier lines were dropped: the printer keeps the last 10000 lines ***";
    EXPECT_EQ(listing.DroppedNotice(), notice);
    const std::string text = listing.Text();
    // Seven covers the notice's "\n" (1), "L5\n" (3) and "L6\n" (3).
    EXPECT_EQ(text.substr(0, notice.size() + 7), notice + "\nL5\nL6\n") << "the saved text says so first";
    // The 13 characters are "\n" (1), "L10004\n" (7) and "OPEN\n" (5). The open line is written
    // with its own newline.
    EXPECT_EQ(text.substr(text.size() - 13), "\nL10004\nOPEN\n") << "the open line is saved too";

    // This CR ends OPEN and leaves the assembler waiting for a possible LF. Clear has to forget
    // that, or the LF printed next would be swallowed instead of ending an empty line.
    print("\r");
    listing.Clear();
    EXPECT_TRUE(listing.Lines().empty());
    EXPECT_EQ(listing.Pending(), "");
    // Clear resets the ended count as well, so with nothing dropped the notice is empty again.
    EXPECT_EQ(listing.LinesEnded(), 0u);
    EXPECT_EQ(listing.DroppedNotice(), "");
    EXPECT_EQ(listing.Text(), "");
    print("\nB\r");
    EXPECT_EQ(listing.Text(), "\nB\n") << "a CR dropped by Clear does not swallow the next LF";
}
