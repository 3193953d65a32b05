// BASIC in the free ROM, end to end through the headless runner (kelvane-run's
// whole program, run in this process): typed programs with their exact screen
// output, the stored program bytes, error messages, BREAK, and the cassette
// format of CSAVE / CLOAD / CLOAD?.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "machine/runner.h"
#include "machine/screen_text.h"
#include "machine/temp_dir.h"
#include "printer/printer_file.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

using tBytes = std::vector<uint8_t>;
using tLines = std::vector<std::string>;

const std::string Cursor = CellText(0xB0);
constexpr uint16_t ProgramStart = 0x42E9;

// Lines joined for --type, each ended by ENTER.
std::string Typed(const tLines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\\n";
    return text;
}

struct Basic : ::testing::Test {
    tTempDir dir;

    // The built ROM, or the one KELVANE_TEST_ROM names (a ROM assembled by hand while it is
    // being worked on).
    static std::string RomPath() {
        const char* chosen = std::getenv("KELVANE_TEST_ROM");
        return chosen && *chosen ? chosen : std::string(KELVANE_BINARY_DIR) + "/rom/image1.bin";
    }

    // Boots the ROM to READY (ENTER at MEMORY SIZE?), then the actions.
    std::string Run(const std::vector<std::string>& actions) {
        std::vector<std::string> arguments{"--rom",  RomPath(),
                                           "--until", "MEMORY SIZE?", "--type", "\\n", "--until", "READY"};
        arguments.insert(arguments.end(), actions.begin(), actions.end());
        std::ostringstream out, err;
        const int status = RunHeadless(arguments, dir.Path, out, err, tPrinterFile::Open);
        EXPECT_EQ(status, 0) << err.str();
        return out.str();
    }

    // The screen printed by --screen, lines without trailing blanks, empty lines at
    // the bottom dropped.
    static tLines ScreenOf(const std::string& out) {
        tLines lines;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }

    // Types the program, then CLS:RUN, and returns the screen once it has ended.
    tLines RunProgram(const tLines& program) {
        return ScreenOf(Run({"--type", Typed(program) + "CLS:RUN\\n", "--until", "READY\n>" + Cursor, "--screen"}));
    }

    // Bytes from a --dump listing.
    static tBytes DumpBytes(const std::string& out) {
        tBytes bytes;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream hex(line.substr(6, 47));
            std::string pair;
            while (hex >> pair) bytes.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
        }
        return bytes;
    }

    // Lines [first, first + count) of the runner's output: --screen prints 16 lines,
    // --dump one line per 16 bytes.
    static std::string Section(const std::string& out, size_t first, size_t count) {
        std::istringstream in(out);
        std::string line, text;
        for (size_t i = 0; std::getline(in, line); ++i)
            if (i >= first && i < first + count) text += line + '\n';
        return text;
    }

    static std::string DumpArg(uint16_t address, size_t length) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X:%zX", address, length);
        return text;
    }
};

// The first line without the tape routines' asterisks in its last two columns.
tLines WithoutTapeAsterisks(tLines screen) {
    if (!screen.empty()) {
        screen[0].erase(std::min<size_t>(screen[0].size(), 62));
        screen[0].erase(screen[0].find_last_not_of(' ') + 1);
    }
    return screen;
}

tLines Ending(tLines output) {
    output.push_back("READY");
    output.push_back(">" + Cursor);
    return output;
}

} // namespace

TEST_F(Basic, HelloRunsListsAndStoresAsLevelTwoDoes) {
    const auto out = Run({"--type", Typed({"10 PRINT \"HELLO\"", "CLS", "RUN", "LIST"}), "--until", "READY\n>" + Cursor,
                          "--screen", "--dump", DumpArg(ProgramStart, 16)});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)),
              (tLines{"READY", ">RUN", "HELLO", "READY", ">LIST", "10 PRINT \"HELLO\"", "READY", ">" + Cursor}));
    // link 42F7h, line 10, PRINT, blank, "HELLO", 00h, then the zero link
    const tBytes stored{0xF7, 0x42, 0x0A, 0x00, 0xB2, 0x20, 0x22, 'H', 'E', 'L', 'L', 'O', 0x22, 0x00, 0x00, 0x00};
    EXPECT_EQ(DumpBytes(Section(out, 16, 1)), stored);
}

// Every keyword typed once, separated by blanks, a few to a line, then the lines
// that show the tokenizer's special cases: what is typed, what LIST shows, and
// the program bytes stored (from the start of text, with the end link).
namespace {
struct tKeywordProgram {
    tLines Typed, Listed;
    tBytes Stored;
};

tKeywordProgram KeywordProgram() {
    const char* keywords[] = {
        "END", "FOR", "RESET", "SET", "CLS", "CMD", "RANDOM", "NEXT", nullptr /*DATA*/, "INPUT", "DIM", "READ",
        "LET", "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", nullptr /*REM*/, "STOP", nullptr /*ELSE*/, "TRON",
        "TROFF", "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL", "LINE", "EDIT", "ERROR", "RESUME", "OUT", "ON", "OPEN",
        "FIELD", "GET", "PUT", "CLOSE", "LOAD", "MERGE", "NAME", "KILL", "LSET", "RSET", "SAVE", "SYSTEM",
        "LPRINT", "DEF", "POKE", "PRINT", "CONT", "LIST", "LLIST", "DELETE", "AUTO", "CLEAR", "CLOAD", "CSAVE",
        "NEW", "TAB(", "TO", "FN", "USING", "VARPTR", "USR", "ERL", "ERR", "STRING$", "INSTR", "POINT", "TIME$",
        "MEM", "INKEY$", "THEN", "NOT", "STEP", "+", "-", "*", "/", "[", "AND", "OR", ">", "=", "<", "SGN",
        "INT", "ABS", "FRE", "INP", "POS", "SQR", "RND", "LOG", "EXP", "COS", "SIN", "TAN", "ATN", "PEEK", "CVI",
        "CVS", "CVD", "EOF", "LOC", "LOF", "MKI$", "MKS$", "MKD$", "CINT", "CSNG", "CDBL", "FIX", "LEN", "STR$",
        "VAL", "ASC", "CHR$", "LEFT$", "RIGHT$", "MID$"};
    tKeywordProgram program;
    std::string typed, listed;
    int number = 1;
    tBytes text;
    const auto flush = [&] {
        auto& stored = program.Stored;
        const uint16_t link = static_cast<uint16_t>(ProgramStart + stored.size() + 4 + text.size() + 1);
        stored.insert(stored.end(), {static_cast<uint8_t>(link & 0xFF), static_cast<uint8_t>(link >> 8),
                                     static_cast<uint8_t>(number), 0});
        stored.insert(stored.end(), text.begin(), text.end());
        stored.push_back(0);
        program.Typed.push_back(std::to_string(number) + " " + typed);
        program.Listed.push_back(std::to_string(number) + " " + listed);
        ++number;
        typed.clear();
        listed.clear();
        text.clear();
    };
    for (int i = 0; i < static_cast<int>(std::size(keywords)); ++i) {
        if (!keywords[i]) continue;
        if (!typed.empty()) {
            typed += ' ';
            listed += ' ';
            text.push_back(0x20);
        }
        typed += keywords[i] == std::string("[") ? "{UP}" : keywords[i]; // the up-arrow key types 5Bh
        listed += keywords[i];
        text.push_back(static_cast<uint8_t>(0x80 + i));
        if (typed.size() > 50) flush();
    }
    if (!typed.empty()) flush();
    // ? is PRINT; ELSE gets a ":" in front; ' is ":" REM "'"; DATA and REM keep their text.
    typed = "?A ELSE B'PRINT";
    listed = "PRINTA ELSE B'PRINT";
    text = {0xB2, 'A', 0x20, ':', 0x95, 0x20, 'B', ':', 0x93, 0xFB, 'P', 'R', 'I', 'N', 'T'};
    flush();
    typed = listed = "DATA PRINT,\"GOTO\":REM PRINT ?";
    text = {0x88, ' ', 'P', 'R', 'I', 'N', 'T', ',', '"', 'G', 'O', 'T', 'O', '"', ':', 0x93, ' ', 'P', 'R', 'I', 'N', 'T', ' ', '?'};
    flush();
    program.Stored.insert(program.Stored.end(), {0, 0});
    return program;
}
} // namespace

// Every keyword, typed separated by blanks, is stored as its Level II token.
TEST_F(Basic, TokenizerProducesTheLevelTwoTokenValues) {
    const auto program = KeywordProgram();
    const auto out = Run({"--type", Typed(program.Typed), "--seconds", "1", "--dump",
                          DumpArg(ProgramStart, program.Stored.size())});
    EXPECT_EQ(DumpBytes(out), program.Stored);
}

// LIST spells every token out again, and hides the ":" stored before ELSE and "'".
TEST_F(Basic, ListShowsEveryKeywordAsTyped) {
    const auto program = KeywordProgram();
    const size_t count = program.Listed.size();
    const size_t half = count / 2;
    const auto out = Run({"--type", Typed(program.Typed) + "CLS\nLIST -" + std::to_string(half) + "\n", "--until",
                          "READY\n>" + Cursor, "--screen", "--type",
                          "CLS\nLIST " + std::to_string(half + 1) + "-\n", "--until", "READY\n>" + Cursor, "--screen"});
    tLines first{"READY", ">LIST -" + std::to_string(half)}, second{"READY", ">LIST " + std::to_string(half + 1) + "-"};
    first.insert(first.end(), program.Listed.begin(), program.Listed.begin() + static_cast<std::ptrdiff_t>(half));
    second.insert(second.end(), program.Listed.begin() + static_cast<std::ptrdiff_t>(half), program.Listed.end());
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)), Ending(first));
    EXPECT_EQ(ScreenOf(Section(out, 16, 16)), Ending(second));
}

TEST_F(Basic, LinesAreInsertedReplacedDeletedAndListedByRange) {
    const auto out = Run({"--type",
                          Typed({"30 PRINT 3", "10 PRINT 1", "20 PRINT 9", "40 PRINT 4", "20 PRINT 2", "40", "CLS",
                                 "LIST", "LIST 20", "LIST 20-"}),
                          "--until", "READY\n>" + Cursor, "--screen", "--type", Typed({"CLS", "LIST -20", "LIST 15-25"}),
                          "--until", "READY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)), Ending({"READY", ">LIST", "10 PRINT 1", "20 PRINT 2", "30 PRINT 3", "READY",
                                                    ">LIST 20", "20 PRINT 2", "READY", ">LIST 20-", "20 PRINT 2",
                                                    "30 PRINT 3"}));
    EXPECT_EQ(ScreenOf(Section(out, 16, 16)),
              Ending({"READY", ">LIST -20", "10 PRINT 1", "20 PRINT 2", "READY", ">LIST 15-25", "20 PRINT 2"}));
}

// A short program per statement family and the exact screen it leaves.
TEST_F(Basic, StatementFamiliesPrintExactly) {
    struct tCase {
        const char* Name;
        tLines Program, Output;
    };
    const tCase cases[] = {
        {"print separators",
         {"10 PRINT \"A\";\"B\",\"C\";TAB(20);\"D\"", "20 PRINT 1;-2;3", "30 PRINT \"X\",", "40 ?\"Y\""},
         {"AB              C   D", " 1 -2  3", "X               Y"}},
        {"print at", {"10 PRINT @ 100,\"AT\""}, {"", "                                    AT"}},
        {"for next",
         {"10 FOR I=1 TO 3:PRINT I;:NEXT", "20 FOR J=10 TO 1 STEP -3:PRINT J;:NEXT J",
          "30 FOR I=1 TO 2:FOR J=1 TO 2:PRINT I*10+J;:NEXT J,I", "40 PRINT"},
         {" 1  2  3  10  7  4  1  11  12  21  22"}},
        {"for up to the ends of the integers",
         {"10 FOR I=32766 TO 32767:PRINT I;:NEXT", "20 FOR I=-32767 TO -32768 STEP -1:PRINT I;:NEXT:PRINT \"OK\""},
         {" 32766  32767 -32767 -32768 OK"}},
        {"gosub on",
         {"10 GOSUB 100:PRINT \"B\"", "20 ON 2 GOSUB 100,200", "30 ON 3 GOTO 100,200", "40 ON 1 GOTO 60",
          "50 PRINT \"NO\"", "60 END", "100 PRINT \"A\";:RETURN", "200 PRINT \"C\";:RETURN"},
         {"AB", "C"}},
        {"if then else",
         {"10 A=1", "20 IF A=1 THEN PRINT \"T1\" ELSE PRINT \"F1\"", "30 IF A=2 THEN PRINT \"T2\" ELSE PRINT \"F2\"",
          "40 IF A THEN 60", "50 PRINT \"SKIPPED\"", "60 IF A<>1 GOTO 80 ELSE PRINT \"G\"",
          "80 IF A=1 THEN IF A=2 THEN PRINT \"X\" ELSE PRINT \"Y\" ELSE PRINT \"Z\""},
         {"T1", "F2", "G", "Y"}},
        {"let and operators",
         {"10 LET A=7:B=A*3-4/2+2{UP}3:C%=-A", "20 PRINT A;B;C%;(A>5)+(A<5);NOT 0;6 AND 3;6 OR 3",
          "30 PRINT 7/2;-7/2;A>=7;A<=6;A<>7;A=7;-32767-1",
          "40 PRINT NOT 1=1;NOT 1=2 AND 0;1 OR 2 AND 0;--3;2{UP}3{UP}2;-2{UP}2;2*-3;(1+2)*3"},
         {" 7  27 -7 -1 -1  2  7", " 3.5 -3.5 -1  0  0 -1 -32768", " 0  0  1  3  64 -4 -6  9"}},
        {"functions",
         {"10 POKE 20000,77:PRINT PEEK(20000);ABS(-5);SGN(-3);SGN(0);SGN(9);INT(9);CHR$(65);CHR$(66)",
          "20 FOR I=1 TO 40:R=RND(6):IF R<1 OR R>6 THEN PRINT \"BAD\"", "30 NEXT:PRINT \"OK\""},
         {" 77  5 -1  0  1  9 AB", "OK"}},
        {"graphics",
         {"10 SET(0,0):SET(3,2):RESET(0,0):A=PEEK(15360):B=PEEK(15361)",
          "20 PRINT @ 128,A;B;POINT(3,2);POINT(2,2);POINT(127,47)"},
         {CellText(0x80) + CellText(0xA0), "", " 128  160 -1  0  0"}},
        {"smallest integer and typed names",
         {"10 A=-32768:B=- 32768:PRINT A;B;A OR 1;-2{UP}2;-3{UP}2;-0", "20 A%=3:A=4:AB=5:PRINT A%;A;AB;A%+A"},
         {"-32768 -32768 -32767 -4 -9  0", " 3  4  5  7"}},
        {"rem and stop quietly", {"10 REM NOTHING", "20 PRINT \"R\" ' NOR THIS", "30 END", "40 PRINT \"NO\""}, {"R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunProgram(c.Program), Ending(c.Output));
    }
}

// The sign of a product and a quotient follows both operands: every sign pair of
// a few magnitudes, the products at the ends of the integers, then the products and
// quotients one past them. Expected values are computed here, not written out.
TEST_F(Basic, ProductAndQuotientSignsFollowBothOperands) {
    const auto printed = [](long v) { return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " "; };
    const std::pair<long, long> magnitudes[] = {{128, 2}, {200, 3}, {181, 181}, {32767, 1}, {16384, 2}, {256, 128}};
    for (const auto& [x, y] : magnitudes) {
        tLines program, output;
        for (const long a : {x, -x})
            for (const long b : {y, -y}) {
                const long product = a * b;
                if (product > 32767 || product < -32768) continue; // below
                program.push_back(std::to_string(program.size() + 1) + "0 A=" + std::to_string(a) + ":B=" +
                                  std::to_string(b) + ":C=A*B:PRINT C;C/B;C/A;B*A");
                std::string line = printed(product) + printed(a) + printed(b) + printed(product);
                output.push_back(line.erase(line.find_last_not_of(' ') + 1));
            }
        SCOPED_TRACE(std::to_string(x) + "*" + std::to_string(y));
        EXPECT_EQ(RunProgram(program), Ending(output));
    }
    // Integers one past their range become singles; storing one back is ?OV.
    const std::pair<const char*, const char*> overflows[] = {
        {"A%=16384:B%=2:PRINT A%*B%", " 32768"},      {"A%=-16384:B%=-2:PRINT A%*B%", " 32768"},
        {"A%=-32768:B%=-1:PRINT A%*B%", " 32768"},    {"A%=-32768:B%=-1:PRINT A%/B%", " 32768"},
        {"A%=-32768:B%=1:PRINT A%*B%;A%/B%", "-32768 -32768"}, {"A%=-32768:B%=-1:C%=A%*B%", "?OV ERROR"},
    };
    for (const auto& [typed, message] : overflows) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(ScreenOf(Run({"--type", Typed({std::string("CLS:") + typed}), "--until", "READY\n>" + Cursor,
                                "--screen"})),
                  Ending({message}));
    }
}

TEST_F(Basic, InputAsksAgainOnBadOrMissingReplies) {
    const auto out = Run({"--type", Typed({"10 INPUT \"N\";A,B", "20 PRINT A*B", "30 INPUT C", "40 PRINT C", "CLS:RUN"}),
                          "--until", "N?", "--type", "6\\n", "--until", "??", "--type", "7\\n", "--until", " 42\n?",
                          "--type", "X\\n", "--until", "?REDO\n?", "--type", "-5,9\\n", "--until", "READY\n>" + Cursor,
                          "--screen"});
    EXPECT_EQ(ScreenOf(out), Ending({"N? 6", "?? 7", " 42", "? X", "?REDO", "? -5,9", "?EXTRA IGNORED", "-5"}));
}

// A reply may be any number, in any of the forms a constant takes; text that is
// not one asks again.
TEST_F(Basic, InputTakesNumbersInEveryForm) {
    const auto out = Run({"--type", Typed({"10 INPUT A:PRINT A:GOTO 10", "CLS:RUN"}), "--until", "?", "--type",
                          "-32769\\n", "--until", "-32769\n?", "--type", "1.5E3\\n", "--until", "1500\n?", "--type",
                          "-.25\\n", "--until", "-.25\n?", "--type", "2X\\n", "--until", "?REDO\n?", "--type", "{BREAK}",
                          "--until", "READY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(out), Ending({"? -32769", "-32769", "? 1.5E3", " 1500", "? -.25", "-.25", "? 2X", "?REDO", "?",
                                     "BREAK IN 10"}));
}

TEST_F(Basic, ErrorsShowTheirCodesAndLine) {
    struct tCase {
        tLines Typed;
        std::string Message;
    };
    const tCase cases[] = {
        {{"PRINT 1+)"}, "?SN ERROR"},
        {{"10 GOTO 99", "RUN"}, "?UL ERROR IN 10"},
        {{"PRINT 1E38*10"}, "?OV ERROR"},
        {{"PRINT 1E39"}, "?OV ERROR"},
        {{"PRINT -32769+CINT(-.5)"}, "-32770"},
        {{"10 X%=32767.5:X%=32768", "RUN"}, "?OV ERROR IN 10"},
        {{"10 X=-1E20:X%=X", "RUN"}, "?OV ERROR IN 10"},
        {{"20 PRINT 5/0", "RUN"}, "?/0 ERROR IN 20"},
        {{"PRINT 5.5/0#"}, "?/0 ERROR"},
        {{"PRINT SQR(-1)"}, "?FC ERROR"},
        {{"PRINT LOG(0)"}, "?FC ERROR"},
        {{"PRINT (-8){UP}(1/3)"}, "?FC ERROR"},
        {{"PRINT RND(-1)"}, "?FC ERROR"},
        {{"DEFSTR S:S=1"}, "?TM ERROR"},
        {{"RETURN"}, "?RG ERROR"},
        {{"NEXT"}, "?NF ERROR"},
        {{"CONT"}, "?CN ERROR"},
        {{"END:PRINT 1", "CONT"}, "?CN ERROR"},
        {{"POKE 20000,256"}, "?FC ERROR"},
        {{"SET(128,0)"}, "?FC ERROR"},
        {{"10 REM KEPT", "PRINT USR(0)"}, "?FC ERROR"}, // no routine set yet
        {{"INPUT A"}, "?ID ERROR"},
        {{"PRINT \"A\"+1"}, "?TM ERROR"},
        {{"OPEN"}, "?L3 ERROR"},
        {{"10 DIM A(5)", "20 A(6)=1", "RUN"}, "?BS ERROR IN 20"},
        {{"A(1,2)=1:A(1)=1"}, "?BS ERROR"},
        {{"A(-1)=1"}, "?FC ERROR"},
        {{"PRINT INP(256)"}, "?FC ERROR"},
        {{"DIM A(2):DIM A(3)"}, "?DD ERROR"},
        {{"10 READ A,B", "20 DATA 1", "RUN"}, "?OD ERROR IN 10"},
        {{"RESUME"}, "?RW ERROR"},
        {{"A$=STRING$(51,65)"}, "?OS ERROR"},
        {{"CLEAR 600:A$=STRING$(200,65):B$=A$+A$"}, "?LS ERROR"},
        {{"PRINT \"A\"+(\"B\"+(\"C\"+(\"D\"+(\"E\"+(\"F\"+(\"G\"+(\"H\"+\"I\")))))))"}, "?ST ERROR"},
        {{"ERROR 30"}, "?UE ERROR"},
        {{"PRINT ASC(\"\")"}, "?FC ERROR"},
        {{"PRINT MID$(\"A\",0)"}, "?FC ERROR"},
        {{"PRINT \"A\"*\"B\""}, "?TM ERROR"},
        {{"A$=1"}, "?TM ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        auto typed = c.Typed;
        typed.back() = "CLS:" + typed.back();
        const auto screen = ScreenOf(Run({"--type", Typed(typed), "--until", "READY\n>" + Cursor, "--screen"}));
        EXPECT_EQ(screen, Ending({c.Message}));
    }
    // A bad DATA item is a syntax error in the DATA line, which goes to the editor after READY.
    EXPECT_EQ(ScreenOf(Run({"--type", Typed({"10 READ A", "20 DATA 1X", "CLS:RUN"}), "--until", "20 " + Cursor,
                            "--screen"})),
              (tLines{"?SN ERROR IN 20", "READY", "20 " + Cursor}));
}

TEST_F(Basic, BreakAndStopCanContinue) {
    const auto out = Run({"--type", Typed({"10 I=I+1:IF I<1000 THEN 10", "20 PRINT \"A\"", "30 STOP", "40 PRINT \"B\"",
                                           "CLS:RUN"}),
                          "--seconds", "0.3", "--type", "{BREAK}", "--until", "READY\n>" + Cursor, "--type",
                          "CONT\\n", "--until", "BREAK IN 30", "--type", "CONT\\n", "--until", "B\nREADY", "--screen"});
    const auto screen = ScreenOf(out);
    ASSERT_GE(screen.size(), 1u);
    EXPECT_EQ(screen[0], "BREAK IN 10");
    EXPECT_EQ(tLines(screen.begin() + 1, screen.end()),
              Ending({"READY", ">CONT", "A", "BREAK IN 30", "READY", ">CONT", "B"}));
}

// Every number a Level II machine was seen to print, as direct commands and as
// a program: single and double precision, E and D notation and where they
// start, rounding, integers that overflow into singles, and the functions.
TEST_F(Basic, NumbersPrintAsLevelTwoPrintsThem) {
    struct tRow {
        const char* Expression;
        const char* Shown;
    };
    const std::vector<std::vector<tRow>> chunks = {
        {{"1/3", " .333333"}, {"2/3", " .666667"}, {"10/4", " 2.5"}, {"-0.5", "-.5"}, {"1E6", " 1E+06"},
         {"999999", " 999999"}, {"1000000", " 1E+06"}, {"1234567", " 1.23457E+06"}, {"123456789", " 123456789"},
         {".01", " .01"}, {".001", " 1E-03"}, {".0099", " 9.9E-03"}, {"1E-10", " 1E-10"}},
        {{"-1E38", "-1E+38"}, {"2{UP}24", " 1.67772E+07"}, {"2{UP}10", " 1024"}, {"1/3#", " .3333333333333333"},
         {"1#/3", " .3333333333333333"}, {"123456789012345678#", " 1.234567890123457D+17"}, {"1D16", " 1D+16"},
         {"1D17", " 1D+17"}, {"3.14159265358979#", " 3.14159265358979"}, {"SQR(2)", " 1.41421"},
         {"SQR(2#)", " 1.41421"}, {"SIN(1)", " .841471"}, {"ATN(1)*4", " 3.14159"}},
        {{"LOG(10)", " 2.30259"}, {"EXP(1)", " 2.71828"}, {"INT(-2.5)", "-3"}, {"FIX(-2.5)", "-2"},
         {"CINT(2.5)", " 2"}, {"CINT(-2.5)", "-3"}, {"32767+1", " 32768"}, {"-32768-1", "-32769"},
         {"100000*100000", " 1E+10"}, {"0.1+0.2", " .3"}, {"1-0.9", " .1"}, {"SGN(-0.1)", "-1"},
         {"CSNG(1#/3)", " .333333"}},
        {{"CDBL(1/3)", " .3333333432674408"}, {".000001", " 1E-06"}, {"1.5E-5", " 1.5E-05"}, {"65535!", " 65535"},
         {"99999.95", " 100000"}, {"999999.5", " 1E+06"}, {"0.00999999", " 9.99999E-03"}, {"1;2;-3", " 1  2 -3"},
         {"INT(1E10)", " 1E+10"}, {"1E10+1", " 1E+10"}, {"2{UP}0.5", " 1.41421"}, {"0{UP}0", " 1"},
         {"RND(0)<1", "-1"}},
        {{"POS(0)", " 0"}, {"FRE(\"\")", " 50"}, {"TAB(5);\"X\";TAB(2);\"Y\"", "     XY"}, {"\"AB\";POS(0)", "AB 2"},
         {"FRE(0)>40000", "-1"}, {"\"AB\">\"A\"", "-1"}, {"\"AB\"=\"A\"", " 0"}, {"\"AB\"<\"A\"", " 0"}},
        {{"STR$(5);\"/\"", " 5/"}, {"STR$(-1.5);\"/\"", "-1.5/"}, {"VAL(\"12.5E2\")", " 1250"}, {"LEN(\"ABC\")", " 3"},
         {"MID$(\"HELLO\",2,3)", "ELL"}, {"STRING$(3,\"*\")", "***"}, {"ASC(\"A\")", " 65"},
         {"USING \"!\";\"HELLO\"", "H"}, {"USING \"%   %\";\"HELLO\"", "HELLO"}},
    };
    for (const auto& chunk : chunks) {
        std::string direct = "CLS";
        tLines program, shown;
        for (const auto& row : chunk) {
            direct += std::string(":PRINT ") + row.Expression;
            program.push_back(std::to_string(program.size() + 1) + " PRINT " + row.Expression);
            shown.push_back(row.Shown);
        }
        SCOPED_TRACE(direct);
        EXPECT_EQ(ScreenOf(Run({"--type", Typed({direct}), "--until", "READY\n>" + Cursor, "--screen"})), Ending(shown));
        EXPECT_EQ(RunProgram(program), Ending(shown));
    }
}

// Arithmetic on the edges: mixed types meet in the wider one, integers overflow
// into singles, logic works on integers, no negative zero, the extreme
// exponents, and the type of a name by suffix or by DEF range.
TEST_F(Basic, ArithmeticKeepsLevelTwoTypesAndEdges) {
    struct tCase {
        const char* Name;
        tLines Program, Output;
    };
    const tCase cases[] = {
        {"mixed types",
         {"10 A%=32767:B=A%+1:C#=1#/3:PRINT B;A%*2;-A%-2;C#*3;1/3*3#", "20 PRINT 1/3=1/3;1#/3=1/3;.5<1;2>1.5;-(-32768)",
          "30 PRINT 6.7 AND 3;NOT 1.5;-2.5 OR 0;7/2*2;2{UP}-1;(-2){UP}3"},
         {" 32768  65534 -32769  1  1.000000029802322", "-1  0 -1 -1  32768", " 2 -2 -3  7  .5 -8"}},
        {"zero and the exponent range",
         {"10 PRINT -(0.5-0.5);0*-1.5;1E-38;1E-38/1E10;1.70141E38;-3E-39*1E10",
          "20 PRINT 1.2345678D-20;.0123456;123456.7;1234567.5!;1234567.5"},
         {" 0  0  1E-38  0  1.70141E+38 -3E-29", " 1.2345678D-20  .0123456  123457  1.23457E+06  1234567.5"}},
        {"suffixes and def ranges",
         {"10 DEFINT I-K:DEFDBL D:I=2.7:J=-2.5:D=1/3:A=1/3:A#=1#/3:A%=7", "20 PRINT I;J;A;A%", "30 PRINT D;A#",
          "40 DEFSNG D:D=2/3:PRINT D;D#"},
         {" 2 -3  .333333  7", " .3333333432674408  .3333333333333333", " .666667  .3333333432674408"}},
        {"for with fractional and negative steps",
         {"10 FOR X=0 TO 1 STEP .25:PRINT X;:NEXT:PRINT", "20 FOR X=1 TO 0 STEP -.5:PRINT X;:NEXT X:PRINT",
          "30 FOR I%=3 TO 1 STEP -1:FOR Y#=.5 TO 1:PRINT I%;Y#;:NEXT:NEXT:PRINT", "40 FOR X=1 TO 0:PRINT X;:NEXT:PRINT X"},
         {" 0  .25  .5  .75  1", " 1  .5  0", " 3  .5  2  .5  1  .5", " 1  2"}},
        {"functions",
         {"10 PRINT ABS(-2.5);SGN(0);SGN(3.5);INT(2.9);FIX(2.9);CINT(-0.5);SQR(0)",
          "20 PRINT COS(1);TAN(1);ATN(-3);LOG(0.5);EXP(-1);SIN(-4)", "30 PRINT 10{UP}3;3{UP}-2;2.5{UP}2;CDBL(2.5)",
          "40 A=RND(0):B=RND(0):PRINT A>=0;A<1;A<>B;MEM>32767"},
         {" 2.5  0  1  2  2 -1  0", " .540302  1.55741 -1.24905 -.693147  .367879  .756802",
          " 1000  .111111  6.25  2.5", "-1 -1 -1 -1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RunProgram(c.Program), Ending(c.Output));
    }
}

// Whole powers reach their whole number: INT(10^2) is 100 as on Level II
// (whose 10^2 is 100.00001), so rounding with INT(X*10^N+.5)/10^N works;
// our logarithms alone gave 99.99999.
TEST_F(Basic, WholePowersReachTheWholeNumber) {
    EXPECT_EQ(RunProgram({"10 PRINT INT(10{UP}1);INT(10{UP}2);INT(10{UP}3);INT(10{UP}4);INT(10{UP}5)",
                          "20 PRINT INT(2{UP}8);INT(3{UP}4);INT(5{UP}2);INT(100{UP}.5);INT(13{UP}4);INT(99{UP}2)",
                          "30 PRINT INT(1.5*10{UP}2);INT(2.25*10{UP}2);INT(0.125*10{UP}3+.5)/10{UP}3;10{UP}.30103-2"}),
              Ending({" 10  100  1000  10000  100000", " 256  81  25  10  28561  9801",
                      " 150  225  .125  2.38419E-07"}));
}

// An integer's sign is its high byte's bit 7: integers whose low byte has bit 7
// set (255, 16383, 32767) are positive to ABS, SGN, a FOR step and IF.
TEST_F(Basic, IntegerSignComesFromTheHighByte) {
    EXPECT_EQ(RunProgram({"10 PRINT ABS(255);ABS(16383);ABS(32767);ABS(-255);ABS(-32768);ABS(0)",
                          "20 PRINT SGN(255);SGN(32767);SGN(-128);SGN(0);SGN(-32768)",
                          "30 FOR I%=1 TO 200 STEP 128:PRINT I%;:NEXT:IF 128 THEN PRINT \"T\""}),
              Ending({" 255  16383  32767  255  32768  0", " 1  1 -1  0 -1", " 1  129 T"}));
}

// PRINT USING's numeric fields, as a Level II machine was seen to print them,
// and a few more: digit places, point, commas, ** fill, $$, a sign in front or
// behind, E notation (four up-arrows), % when the number does not fit, text
// around the fields, the format used again for further values.
TEST_F(Basic, PrintUsingFormatsNumericFields) {
    const tLines first{
        "10 PRINT USING \"##.##\";3.14159:PRINT USING \"##.##\";-3.14159:PRINT USING \"##.##\";123.456",
        "20 PRINT USING \"$$##.##\";12.5:PRINT USING \"**##.##\";12.5:PRINT USING \"###,###.#\";1234567.89",
        "30 PRINT USING \"+##.##\";2.5:PRINT USING \"##.##-\";-2.5:PRINT USING \"##\";1;2;3",
    };
    EXPECT_EQ(RunProgram(first),
              Ending({" 3.14", "-3.14", "%123.46", " $12.50", "**12.50", "%1,234,567.9", " +2.50", " 2.50-", " 1 2 3"}));
    const tLines second{
        "40 PRINT USING \"ITEM ## COSTS $$#.##\";5;3.5:PRINT USING \"#.#\";0.05:PRINT USING \"#.#\";0.15",
        "50 PRINT USING \"#.#\";0.25:PRINT USING \"###\";-12.5:PRINT USING \"**$##.##\";1.5",
        "60 PRINT USING \"#,### DOLLARS \";1234;5;:PRINT \"END\"",
        "70 PRINT USING \"#.##{UP}{UP}{UP}{UP}\";12345:PRINT USING \"+.##{UP}{UP}{UP}{UP}\";123",
        "80 PRINT USING \"###.#{UP}{UP}{UP}{UP}\";-0.000123:PRINT USING \".##\";0.5",
    };
    EXPECT_EQ(RunProgram(second), Ending({"ITEM  5 COSTS  $3.50", "0.1", "0.2", "0.3", "-13", "***$1.50",
                                          "1,234 DOLLARS     5 DOLLARS END", "0.12E+05", "+.12E+03", "-12.3E-05",
                                          ".50"}));
}

// PRINT USING as Level II: a negative number in an exponent field without a
// sign of its own takes the place of the 0 before the point; a sign behind
// comes after the exponent; a double's exponent is D; 0 has the exponent 0;
// places beyond a single's 6 digits (a double's 16) are 0.
TEST_F(Basic, PrintUsingShowsSignsExponentsAndPrecisionAsLevelTwo) {
    const std::string e4 = "{UP}{UP}{UP}{UP}";
    EXPECT_EQ(RunProgram({"10 PRINT USING \"#.##" + e4 + "\";-.0863;:PRINT USING \" #.##" + e4 + "\";0;1/3#",
                          "20 PRINT USING \"##.##" + e4 + "-\";-123.45;5;:PRINT \"/\"",
                          "30 PRINT USING \"#.#########\";1/3;:PRINT USING \" #########\";1234567",
                          "40 PRINT USING \"#.#################\";2/3#;:PRINT USING \" ##.##\";0"}),
              Ending({"-.86E-01 0.00E+00 0.33D+00", "12.35E+01-50.00E-01 /", "0.333333000   1234570",
                      "0.66666666666666670  0.00"}));
}

// Fewer than four up-arrows are not an exponent field but text after the field,
// and no format is read past its end.
TEST_F(Basic, PrintUsingReadsNoFurtherThanItsFormat) {
    EXPECT_EQ(RunProgram({"10 PRINT USING \"#.#{UP}{UP}{UP}\";5", "20 PRINT USING \"#.#{UP}\";5;6",
                          "30 PRINT USING \"##{UP}{UP}X\";12", "40 A$=\"#{UP}{UP}{UP}{UP}\":PRINT USING LEFT$(A$,4);7"}),
              Ending({"5.0[[[", "5.0[6.0[", "12[[X", "7[[["}));
}

// ---------------------------------------------------------------- cassette

TEST_F(Basic, CsaveWritesLeaderSyncHeaderNameAndTheProgramImage) {
    const auto tape = dir / "a.bas";
    Run({"--tape-out", tape.string(), "--type", Typed({"10 PRINT \"HELLO\"", "20 GOTO 10", "CSAVE \"A\""}), "--until",
         "READY\n>" + Cursor});
    tBytes expected(255, 0x00);
    expected.insert(expected.end(), {0xA5, 0xD3, 0xD3, 0xD3, 'A'});
    expected.insert(expected.end(), {0xF7, 0x42, 0x0A, 0x00, 0xB2, 0x20, 0x22, 'H', 'E', 'L', 'L', 'O', 0x22, 0x00});
    expected.insert(expected.end(), {0x00, 0x43, 0x14, 0x00, 0x8D, 0x20, '1', '0', 0x00});
    expected.insert(expected.end(), {0x00, 0x00});
    EXPECT_EQ(tTempDir::Read(tape), expected);
}

TEST_F(Basic, CsaveNewCloadGivesBackTheSameProgram) {
    const auto tape = (dir / "prog.bas").string();
    const tLines program{"10 A=2:PRINT \"SUM\";A+3 ' NOTE", "20 IF A=2 THEN PRINT \"Y\" ELSE PRINT \"N\"", "30 END"};
    const auto out = Run({"--tape-out", tape, "--tape-in", tape, "--type", Typed(program), "--seconds", "0.5",
                          "--dump", DumpArg(ProgramStart, 96), "--type", Typed({"CSAVE \"P\"", "NEW", "CLOAD"}),
                          "--until", "CLOAD\nREADY", "--dump", DumpArg(ProgramStart, 96), "--type",
                          Typed({"CLS", "LIST", "RUN"}), "--until", "Y\nREADY", "--screen"});
    const auto before = DumpBytes(Section(out, 0, 6)), after = DumpBytes(Section(out, 6, 6));
    EXPECT_EQ(before, after);
    const auto screen = ScreenOf(Section(out, 12, 16));
    EXPECT_EQ(screen, Ending({"READY", ">LIST", program[0], program[1], program[2], "READY", ">RUN", "SUM 5", "Y"}));
}

// PRINT #-1 writes one data record a statement (leader, A5h, the items with commas
// between them, 0Dh) and INPUT #-1 reads them back; a number item that is not one is
// ?FD. The tape keeps running from record to record, so a program's records are one file.
TEST_F(Basic, PrintAndInputHashMinusOneUseDataRecords) {
    const auto tape = (dir / "data.cas").string();
    Run({"--tape-out", tape, "--type", Typed({"10 PRINT #-1,\"AB\",5,-1.5", "20 PRINT #-1,\"C D\"", "CLS:RUN"}),
         "--until", "READY\n>" + Cursor});
    std::ifstream in(tape, std::ios::binary);
    const tBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tBytes expected(255, 0x00);
    expected.push_back(0xA5);
    for (char c : std::string("AB, 5 ,-1.5 \r")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), 255, 0x00);
    expected.push_back(0xA5);
    for (char c : std::string("C D\r")) expected.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(bytes, expected);

    const auto read = [&](const std::string& program) {
        return WithoutTapeAsterisks(ScreenOf(Run({"--tape-in", tape, "--type", Typed({program, "CLS:RUN"}), "--until",
                                                  "READY\n>" + Cursor, "--screen"})));
    };
    EXPECT_EQ(read("10 INPUT #-1,A$,B,C:INPUT #-1,D$:PRINT A$;B;C;D$"), Ending({"AB 5 -1.5 C D"}));
    EXPECT_EQ(read("10 INPUT #-1,A$,B,C:INPUT #-1,X"), Ending({"?FD ERROR IN 10"}));
}

// A tape saved on a machine with the program elsewhere: CLOAD places it at the
// program start and rebuilds the links; CLOAD "B" skips the program named A.
TEST_F(Basic, CloadRelinksAndSkipsOtherNames) {
    tBytes tape;
    const auto program = [&tape](char name, const char* text) {
        tape.insert(tape.end(), 255, 0x00);
        tape.insert(tape.end(), {0xA5, 0xD3, 0xD3, 0xD3, static_cast<uint8_t>(name)});
        tape.insert(tape.end(), {0x34, 0x12, 0x05, 0x00, 0xB2, 0x20, 0x22}); // link from another machine
        for (const char* c = text; *c; ++c) tape.push_back(static_cast<uint8_t>(*c));
        tape.insert(tape.end(), {0x22, 0x00, 0x00, 0x00});
    };
    program('A', "FIRST");
    program('B', "SECOND");
    const auto file = dir.Write("two.bas", tape).string();
    const auto out = Run({"--tape-in", file, "--type", Typed({"CLOAD \"B\""}), "--until", "READY\n>" + Cursor,
                          "--type", Typed({"CLS:RUN"}), "--until", "READY\n>" + Cursor, "--screen", "--dump",
                          DumpArg(ProgramStart, 4)});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)), Ending({"SECOND"}));
    const uint16_t next = ProgramStart + 4 + 3 + 6 + 2;
    EXPECT_EQ(DumpBytes(Section(out, 16, 1)),
              (tBytes{static_cast<uint8_t>(next & 0xFF), static_cast<uint8_t>(next >> 8), 0x05, 0x00}));
}

TEST_F(Basic, CloadQuestionComparesAndSaysBad) {
    const auto tape = (dir / "v.bas").string();
    const auto out = Run({"--tape-out", tape, "--tape-in", tape, "--type",
                          Typed({"10 PRINT 1", "CSAVE \"V\"", "CLS", "CLOAD?", "10 PRINT 2", "CLOAD?"}), "--until",
                          "BAD\nREADY\n>" + Cursor, "--screen"});
    EXPECT_EQ(WithoutTapeAsterisks(ScreenOf(out)), Ending({"READY", ">CLOAD?", "READY", ">10 PRINT 2", ">CLOAD?", "BAD"}));
}

TEST_F(Basic, RunFromALineAndClearForgetVariables) {
    const auto screen = ScreenOf(Run({"--type",
                                      Typed({"10 PRINT \"TEN\";A", "20 PRINT \"TWENTY\";A:A=5:CLEAR:PRINT A", "A=3",
                                             "CLS:RUN 20"}),
                                      "--until", "READY\n>" + Cursor, "--screen"}));
    EXPECT_EQ(screen, Ending({"TWENTY 0", " 0"}));
}

// A machine-language routine POKEd by the program: 0A7Fh fetches the argument,
// 0A9Ah returns the result; a routine that only returns leaves the argument, of
// any type, in the accumulator as the value; one that jumps to 1A19h ends up at
// READY.
TEST_F(Basic, UsrRoutinesUseTheFixedEntryPoints) {
    const auto screen =
        ScreenOf(Run({"--type",
                      Typed({"10 DATA 0", "20 POKE 20000,205:POKE 20001,127:POKE 20002,10:POKE 20003,35",
                             "30 POKE 20004,35:POKE 20005,195:POKE 20006,154:POKE 20007,10",
                             "40 POKE 16526,32:POKE 16527,78:PRINT USR(5);USR(-3);USR(2.5)",
                             "45 POKE 20010,201:POKE 16526,42:PRINT USR(2.5);USR(1#/3):POKE 16526,32",
                             "50 POKE 20000,195:POKE 20001,25:POKE 20002,26:X=USR(0):PRINT \"NOT HERE\"", "CLS:RUN"}),
                      "--until", "READY\n>" + Cursor, "--screen"}));
    EXPECT_EQ(screen, Ending({" 7 -1  4", " 2.5  .3333333333333333"}));
}

TEST_F(Basic, SystemStatementShowsTheTapePrompt) {
    const auto screen = ScreenOf(Run({"--type", Typed({"CLS:SYSTEM"}), "--until", "*?", "--screen"}));
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen[0].substr(0, 2), "*?");
}

// POKE 16396,23 (a 17h at the BREAK hook 400Ch) keeps BREAK from stopping the
// program; POKE 16396,201 (RET) gives it back.
TEST_F(Basic, BreakHookAt400CCanDisableBreak) {
    const auto screen = ScreenOf(
        Run({"--type",
             Typed({"10 POKE 16396,23:FOR I=1 TO 2000:NEXT:POKE 16396,201", "20 PRINT \"ON\":GOTO 20", "CLS:RUN"}),
             "--seconds", "0.3", "--type", "{BREAK}", "--until", "ON", "--seconds", "0.2", "--type", "{BREAK}",
             "--until", "READY\n>" + Cursor, "--screen"}));
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[screen.size() - 3], "BREAK IN 20"); // the first BREAK, during line 10, was ignored
}

// A tape whose program never ends (a damaged or truncated file reads as FFh)
// fills memory: ?OM, and no half-loaded program is left behind.
TEST_F(Basic, CloadOfADamagedTapeEndsInOutOfMemoryWithNoProgram) {
    tBytes tape(255, 0x00);
    tape.insert(tape.end(), {0xA5, 0xD3, 0xD3, 0xD3, 'A', 0x00, 0x43, 0x0A, 0x00, 0xB2, 0x20});
    const auto file = dir.Write("bad.bas", tape).string();
    const auto screen = WithoutTapeAsterisks(
        ScreenOf(Run({"--tape-in", file, "--type", Typed({"10 PRINT 1", "CLS:CLOAD"}), "--until", "READY\n>" + Cursor,
                      "--type", Typed({"LIST"}), "--until", "LIST\nREADY\n>" + Cursor, "--screen"})));
    EXPECT_EQ(screen, Ending({"?OM ERROR", "READY", ">LIST"}));
}

// ------------------------------------------------------ strings and arrays

// Names and scores read from DATA into arrays, sorted, and printed as a table:
// string variables, string and numeric arrays, DATA with a quoted item, and
// PRINT USING with string and number fields together.
TEST_F(Basic, ScoreTableFromDataIsSortedAndFormatted) {
    const tLines program{
        "10 DIM N$(10),S(10)",
        "20 FOR I=1 TO 10:READ N$(I),S(I):NEXT",
        "30 FOR I=1 TO 9:FOR J=I+1 TO 10",
        "40 IF S(J)>S(I) THEN T=S(I):S(I)=S(J):S(J)=T:T$=N$(I):N$(I)=N$(J):N$(J)=T$",
        "50 NEXT J,I",
        "60 FOR I=1 TO 10:PRINT USING \"## %        % ###.#\";I;N$(I);S(I):NEXT",
        "70 DATA ADA,91.5,BOB,78,\"CY, JR\",85.75,DEE,99,ED,60",
        "80 DATA FLO,72.5,GUS,88,HAL,45,IVY,93,JO,81",
        "90 RESTORE:READ A$,B:PRINT A$;B;LEN(N$(5));N$(5)<N$(6);N$(1)+\"/\"+N$(10)",
    };
    EXPECT_EQ(RunProgram(program), Ending({" 1 DEE         99.0", " 2 IVY         93.0", " 3 ADA         91.5",
                                           " 4 GUS         88.0", " 5 CY, JR      85.8", " 6 JO          81.0",
                                           " 7 BOB         78.0", " 8 FLO         72.5", " 9 ED          60.0",
                                           "10 HAL         45.0", "ADA 91.5  6 -1 DEE/HAL"}));
}

// Comparison by character codes, concatenation, and the functions on strings
// held in variables, in direct mode and in a program.
TEST_F(Basic, StringVariablesCompareJoinAndSlice) {
    const tLines program{
        "10 A$=\"HELLO\":B$=A$+\" WORLD\":DEFSTR S:S=\"AB\"",
        "20 PRINT B$;LEN(B$);LEFT$(B$,3);\"/\";RIGHT$(B$,3);\"/\";MID$(B$,7);\"/\";MID$(B$,20);\"/\"",
        "30 PRINT \"A\"<\"B\";\"AB\"=S;\"B\">\"AB\";\"A\"<\"AB\";\"\"<\"A\";CHR$(97)>\"Z\";S<>\"AB\"",
        "40 PRINT LEFT$(A$,0);\"/\";RIGHT$(A$,9);\"/\";STRING$(2,65);CHR$(66);ASC(B$);VAL(\" -3.5X\");VAL(\"Q\")",
        "50 C$=CHR$(34)+A$+CHR$(34):PRINT C$;STR$(1E10)",
    };
    EXPECT_EQ(RunProgram(program),
              Ending({"HELLO WORLD 11 HEL/RLD/WORLD//", "-1 -1 -1 -1 -1 -1  0", "/HELLO/AAB 72 -3.5  0",
                      "\"HELLO\" 1E+10"}));
}

// Arrays of every type, in one and more dimensions, laid out as Level II lays
// them out: VARPTR of the first element, the header behind it, and the first
// subscript varying fastest.
TEST_F(Basic, ArraysAreStoredAsLevelTwoStoresThem) {
    const tLines program{
        "10 DIM A%(2,3),D#(4):A%(2,3)=7:D#(4)=1/3#:B(10)=5:C$(1)=\"X\"",
        "20 K=VARPTR(A%(0,0)):PRINT A%(2,3);D#(4);B(10);C$(1);B(0)",
        "30 PRINT PEEK(K-10);PEEK(K-9);PEEK(K-8);PEEK(K-7)+256*PEEK(K-6);PEEK(K-5);PEEK(K-4);PEEK(K-2)",
        "40 PRINT VARPTR(A%(1,0))-K;VARPTR(A%(0,1))-K;VARPTR(A%(2,3))-K;PEEK(VARPTR(A%(2,3)))",
        "50 DIM E(1,1,1),F:E(1,1,1)=2:PRINT E(1,1,1);VARPTR(E(1,1,1))-VARPTR(E(0,0,0)):G(12)=1",
    };
    // G(12) is past an undimensioned array's 0-10, also after DIM of a plain name
    EXPECT_EQ(RunProgram(program), Ending({" 7  .3333333333333333  5 X 0", " 2  0  65  29  2  3  4",
                                           " 2  6  22  7", " 2  28", "?BS ERROR IN 50"}));
}

// ON ERROR GOTO with each RESUME form, ERR and ERL, ERROR n, and the handler's
// own error stopping the program.
TEST_F(Basic, ErrorHandlerResumesInEveryForm) {
    const tLines program{
        "10 ON ERROR GOTO 100",
        "20 A=1/0:PRINT \"NEXT\"",
        "30 ERROR 5",
        "40 N=11:X(N)=1",
        "50 PRINT \"END\";N:ON ERROR GOTO 0:PRINT 1/0",
        "100 PRINT \"ERR\";ERR;ERL",
        "110 IF ERL=20 THEN RESUME NEXT",
        "120 IF ERL=30 THEN RESUME 40",
        "130 N=N-5:RESUME",
    };
    EXPECT_EQ(RunProgram(program), Ending({"ERR 20  20", "NEXT", "ERR 8  30", "ERR 16  40", "END 6",
                                           "?/0 ERROR IN 50"}));
    EXPECT_EQ(RunProgram({"10 ON ERROR GOTO 20:ERROR 100", "20 PRINT ERR;ERL:A=1/0"}),
              Ending({" 198  10", "?/0 ERROR IN 20"}));
}

// A loop that builds and drops strings fills string space many times over:
// garbage collection keeps every live string intact and gives the rest back.
TEST_F(Basic, GarbageCollectionKeepsLiveStrings) {
    const tLines program{
        "10 CLEAR 1000:DIM A$(30)",
        "20 FOR P=1 TO 20:FOR I=0 TO 30:A$(I)=LEFT$(STRING$(30,65+((I+P) AND 15)),I):NEXT I,P",
        "30 K=-1:FOR I=0 TO 30:IF A$(I)<>STRING$(I,65+((I+20) AND 15)) THEN K=0",
        "40 NEXT:B$=\"X\":FOR I=1 TO 200:B$=B$+\"X\":B$=MID$(B$,2):NEXT",
        "50 PRINT K;FRE(\"\");A$(30);B$",
    };
    EXPECT_EQ(RunProgram(program), Ending({"-1  534 " + std::string(30, 'C') + "X"}));
}

// INPUT of strings: quoted (commas kept), unquoted (blanks in front dropped),
// and the prompt; READ of strings from DATA.
TEST_F(Basic, InputTakesQuotedAndUnquotedStrings) {
    const auto out = Run({"--type", Typed({"10 INPUT \"WHO\";A$,B$:PRINT A$;\"/\";B$", "20 INPUT C$:PRINT LEN(C$)",
                                           "CLS:RUN"}),
                          "--until", "WHO?", "--type", "\"X, Y\",  Z Z\\n", "--until", "/Z Z\n?", "--type", "\\n",
                          "--until", "READY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(out), Ending({"WHO? \"X, Y\",  Z Z", "X, Y/Z Z", "?", " 0"}));
}

// TRON shows each line as it starts; LPRINT and LLIST go to the printer with
// TAB counted in the printer's columns; INKEY$, INP, OUT and VARPTR.
TEST_F(Basic, TracePrinterAndMachineStatements) {
    const auto printed = dir / "printer.txt";
    const auto out = Run({"--printer", printed.string(), "--type",
                          Typed({"10 A=5:LPRINT \"HI\";A;TAB(10);\"X\"", "20 PRINT INKEY$;\"/\";VARPTR(A)>0;INP(255)<256",
                                 "30 OUT 255,0", "CLS:TRON:RUN"}),
                          "--until", "READY\n>" + Cursor, "--type", Typed({"TROFF:LLIST 10"}), "--until",
                          "READY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(out), Ending({"<10><20>/-1 -1", "<30>", "READY", ">TROFF:LLIST 10"}));
    std::ifstream in(printed);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "HI 5      X\n10 A=5:LPRINT \"HI\";A;TAB(10);\"X\"\n");
    // The printer DCB pointed at the video driver: LPRINT shows on the screen.
    EXPECT_EQ(ScreenOf(Run({"--type", Typed({"CLS:POKE 16422,88:POKE 16423,4:LPRINT \"HI\";5:PRINT \"X\""}), "--until",
                            "READY\n>" + Cursor, "--screen"})),
              Ending({"HI 5", "X"}));
}

// EDIT, AUTO and DELETE. These need a ROM with the line editor wired in: until it is in
// the built image, run them with KELVANE_TEST_ROM naming such a ROM (filter Basic.Edit*).

namespace {

// The screen after the program is typed, then CLS, then the actions typed, then LIST.
struct tEditCase {
    const char* Keys; // typed after "EDIT 10" and its ENTER
    tLines Shown;     // the lines EDIT leaves on the screen
    const char* Listed;
};

} // namespace

TEST_F(Basic, EditSubCommandsChangeTheLineAsShown) {
    const tEditCase cases[] = {
        {"\\n", {"10 A=1:B=2:C=3"}, "10 A=1:B=2:C=3"},
        {"2 3D\\n", {"10 A=!1:B!=2:C=3"}, "10 A==2:C=3"},
        {"S:IX{SHIFTUP}E", {"10 A=1X"}, "10 A=1X:B=2:C=3"},
        {"2S:K=\\n", {"10 A=1:B=2!:C!=3"}, "10 A=1:B=2=3"},
        {"3S=D\\n", {"10 A=1:B=2:C!=!3"}, "10 A=1:B=2:C3"},
        {"9S=\\n", {"10 A=1:B=2:C=3"}, "10 A=1:B=2:C=3"}, // fewer than asked: to the end
        {"K:2K=\\n", {"10 !A=1!!:B=2:C!=3"}, "10 =3"},
        {"2CXY\\n", {"10 XY1:B=2:C=3"}, "10 XY1:B=2:C=3"},
        {"XZ\\n", {"10 A=1:B=2:C=3Z"}, "10 A=1:B=2:C=3Z"},
        {"4 HPRINT 5\\n", {"10 A=1:PRINT 5"}, "10 A=1:PRINT 5"},
        {"6 {LEFT}{LEFT}D\\n", {"10 A=1:!B!=2:C=3"}, "10 A=1:=2:C=3"},
        {"12{LEFT}IX\\n", {"10 XA=1:B=2:C=3"}, "10 XA=1:B=2:C=3"}, // no further left than the start
        {"IXYZ{LEFT}{LEFT}W\\n", {"10 XWA=1:B=2:C=3"}, "10 XWA=1:B=2:C=3"},
        {"L2 DAQ", {"10 A=1:B=2:C=3", "10 A=!1!", "10"}, "10 A=1:B=2:C=3"},
        {"HX{BREAK}", {"10 X"}, "10 A=1:B=2:C=3"},
        {"H\\n", {"10"}, nullptr}, // nothing left: the line is gone
    };
    for (const auto& c : cases) {
        tLines expected{"READY", ">EDIT 10"};
        expected.insert(expected.end(), c.Shown.begin(), c.Shown.end());
        expected.push_back(">LIST");
        if (c.Listed) expected.push_back(c.Listed);
        const auto screen = ScreenOf(Run({"--type", Typed({"10 A=1:B=2:C=3", "CLS", "EDIT 10"}) + c.Keys + "LIST\\n",
                                          "--until", "READY\n>" + Cursor, "--screen"}));
        EXPECT_EQ(screen, Ending(expected)) << c.Keys;
    }
}

// ENTER alone stores the line again exactly as typing it did, keywords, "?", ELSE and
// "'" included; "EDIT ." edits the line EDIT worked on last.
TEST_F(Basic, EditStoresThroughTheTypedLinePath) {
    const auto line = "10 IF A THEN ?\"X\";B ELSE GOTO 20 ' NOTE:?";
    const auto typed = Run({"--type", Typed({line}), "--seconds", "0.5", "--dump", DumpArg(ProgramStart, 48)});
    const auto edited = Run({"--type", Typed({line, "EDIT 10", "", "EDIT .", ""}), "--seconds", "1", "--dump",
                             DumpArg(ProgramStart, 48)});
    EXPECT_EQ(DumpBytes(edited), DumpBytes(typed));
    const auto screen = ScreenOf(Run({"--type", Typed({line, "CLS", "EDIT 10"}) + "Q", "--until", "10\n>" + Cursor, "--screen"}));
    EXPECT_EQ(screen, (tLines{"READY", ">EDIT 10", "10", ">" + Cursor}));
}

TEST_F(Basic, EditOfAMissingLineIsUndefinedAndAnUnlistableOneTooLong) {
    std::string questions = "10 ";
    for (int i = 0; i < 45; ++i) questions += "?:"; // lists as 45 "PRINT:": more than the editor holds
    const auto screen = ScreenOf(Run({"--type", Typed({"20 END", "CLS", "EDIT 15", "EDIT", questions, "EDIT 10", "LIST 20"}),
                                      "--until", "20 END\nREADY\n>" + Cursor, "--screen"}));
    const std::string typed = ">" + questions; // two screen lines
    EXPECT_EQ(screen, Ending({"READY", ">EDIT 15", "?UL ERROR", "READY", ">EDIT", "?SN ERROR", "READY", typed.substr(0, 64),
                              typed.substr(64), ">EDIT 10", "?LS ERROR", "READY", ">LIST 20", "20 END"}));
}

// A typed line (240 characters) grows to 253 through EDIT and no further; storing
// it, with the apostrophe that the tokenizer turns into three bytes, leaves the
// program after it intact; a line that lists as 253 characters can be edited again.
TEST_F(Basic, EditGrowsALineTo253CharactersAndNoFurther) {
    const std::string start = "10 '" + std::string(236, 'A');
    const auto out = Run({"--type", Typed({start, "20 END"}) + "EDIT 10\\nX" + std::string(20, 'B') + "\\nCLS\\nLIST 20\\n",
                          "--until", "20 END\nREADY\n>" + Cursor, "--screen", "--dump", DumpArg(ProgramStart, 4),
                          "--type", "EDIT 10\\nD\\n", "--seconds", "3", "--dump", DumpArg(ProgramStart, 4)});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)), Ending({"READY", ">LIST 20", "20 END"}));
    const auto link = [](size_t textBytes) {
        const auto next = static_cast<uint16_t>(ProgramStart + 4 + textBytes);
        return tBytes{static_cast<uint8_t>(next & 0xFF), static_cast<uint8_t>(next >> 8), 10, 0};
    };
    // 250 characters after "10 ": ":" REM "'" for the apostrophe, 236 A, 13 B, 00h
    EXPECT_EQ(DumpBytes(Section(out, 16, 1)), link(3 + 236 + 13 + 1));
    EXPECT_EQ(DumpBytes(Section(out, 17, 1)), link(236 + 13 + 1)); // the apostrophe deleted
}

// After ?SN in a running program the line waits in EDIT; the mended line runs.
TEST_F(Basic, EditFollowsASyntaxErrorInAProgram) {
    const auto screen = ScreenOf(Run({"--type", Typed({"10 PRINT 1", "20 X=)*2", "30 PRINT X", "CLS", "RUN"}), "--until",
                                      "?SN ERROR IN 20\nREADY\n20 " + Cursor, "--type", "S)C3\\nRUN\\n",
                                      "--until", "READY\n>" + Cursor, "--screen"}));
    EXPECT_EQ(screen, Ending({"READY", ">RUN", " 1", "?SN ERROR IN 20", "READY", "20 X=3*2", ">RUN", " 1", " 6"}));
}

// AUTO numbers the typed lines from its start by its step, marks a line that exists
// with "*"; an empty line or BREAK ends it; past 65529 it stops by itself.
TEST_F(Basic, EditAutoNumbersTypedLines) {
    const auto out = Run({"--type", Typed({"20 OLD", "CLS", "AUTO", "A=1", "B=2", "", "AUTO 100,5", "C=3"}) + "{BREAK}",
                          "--until", "105\n>" + Cursor, "--screen", "--type",
                          Typed({"CLS", "AUTO 65520,9", "D=4", "E=5", "AUTO 1,0", "LIST"}), "--until",
                          "E=5\nREADY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)),
              (tLines{"READY", ">AUTO", "10 A=1", "20*B=2", "30", ">AUTO 100,5", "100 C=3", "105", ">" + Cursor}));
    EXPECT_EQ(ScreenOf(Section(out, 16, 16)),
              Ending({"READY", ">AUTO 65520,9", "65520 D=4", "65529 E=5", ">AUTO 1,0", "?FC ERROR", "READY", ">LIST",
                      "10 A=1", "20 B=2", "100 C=3", "65520 D=4", "65529 E=5"}));
}

TEST_F(Basic, EditDeleteRemovesLineRanges) {
    const auto out = Run({"--type",
                          Typed({"10 A=1", "20 B=2", "30 C=3", "40 D=4", "50 E=5", "60 F=6", "CLS", "DELETE 20-45",
                                 "DELETE 25", "DELETE 50,60", "DELETE 60-50", "DELETE 50-"}),
                          "--until", "50-\n?SN ERROR\nREADY\n>" + Cursor, "--screen", "--type",
                          Typed({"CLS", "DELETE", "DELETE 60", "LIST", "DELETE -55", "LIST"}), "--until",
                          "LIST\nREADY\n>" + Cursor, "--screen", "--type", Typed({"CLS", "DELETE -10"}), "--until",
                          "-10\n?FC ERROR\nREADY\n>" + Cursor, "--screen"});
    EXPECT_EQ(ScreenOf(Section(out, 0, 16)),
              Ending({"READY", ">DELETE 20-45", "READY", ">DELETE 25", "?FC ERROR", "READY", ">DELETE 50,60", "?SN ERROR",
                      "READY", ">DELETE 60-50", "?FC ERROR", "READY", ">DELETE 50-", "?SN ERROR"}));
    EXPECT_EQ(ScreenOf(Section(out, 16, 16)),
              Ending({"READY", ">DELETE", "?SN ERROR", "READY", ">DELETE 60", "READY", ">LIST", "10 A=1", "50 E=5", "READY",
                      ">DELETE -55", "READY", ">LIST"}));
    EXPECT_EQ(ScreenOf(Section(out, 32, 16)), Ending({"READY", ">DELETE -10", "?FC ERROR"}));
}

// Listings of the period leave THEN out, or write a comma or a colon in its place.
TEST_F(Basic, IfWithoutThenRunsWhatFollows) {
    EXPECT_EQ(RunProgram({"10 X=0:IF X=0 PRINT \"A\"", "20 IF X=0 : PRINT \"B\"", "30 IF X=0, PRINT \"C\"",
                          "40 IF X=1 PRINT \"N\":PRINT \"N\"", "50 IF X=1, PRINT \"N\"", "60 IF X=1 : PRINT \"N\"",
                          "70 IF X=0 PRINT \"D\" ELSE PRINT \"N\"", "80 IF X=1 PRINT \"N\" ELSE PRINT \"E\"",
                          "90 IF X=0 X=5:PRINT X", "100 IF X GOTO 120", "110 PRINT \"N\"", "120 IF X THEN PRINT \"F\""}),
              Ending({"A", "B", "C", "D", "E", " 5", "F"}));
}

// A program that ends (off its last line, or at END) inside an error handler that has
// not run RESUME stops with ?NR, named by the handler's last line.
TEST_F(Basic, HandlerEndingWithoutResumeIsNoResume) {
    struct tCase {
        tLines Program;
        tLines Output;
    };
    const tCase cases[] = {
        {{"10 ON ERROR GOTO 30", "20 PRINT 1/0", "30 PRINT \"X\""}, {"X", "?NR ERROR IN 30"}},
        {{"10 ON ERROR GOTO 40", "20 PRINT 1/0", "30 PRINT \"N\"", "40 PRINT \"X\":END", "50 PRINT \"N\""},
         {"X", "?NR ERROR IN 40"}},
        {{"10 ON ERROR GOTO 40", "20 PRINT 1/0", "30 END", "40 PRINT \"X\":RESUME NEXT"}, {"X"}},
        {{"10 ON ERROR GOTO 30", "20 PRINT \"Y\"", "30 PRINT \"Z\""}, {"Y", "Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Program.back());
        EXPECT_EQ(RunProgram(c.Program), Ending(c.Output));
    }
}

// A PRINT that ends in TAB(n) keeps its line open, as one ending in ";" does.
TEST_F(Basic, PrintEndingInTabKeepsTheLineOpen) {
    EXPECT_EQ(RunProgram({"10 PRINT \"A\";TAB(4)", "20 PRINT \"B\"", "30 PRINT TAB(2)\"C\";TAB(5);", "40 PRINT \"D\"",
                          "50 PRINT TAB(3),\"E\""}),
              Ending({"A   B", "  C  D", "                E"}));
}

// The video driver's new line (0Dh, as PRINT ends a line, and 0Ah) clears the line it
// moves to; a line entered by wrapping past the end of the one above, or by cursor
// down (1Ah), keeps what it shows. Row 1 holds XXXXXXXX before each case.
TEST_F(Basic, NewLineClearsTheLineItMovesTo) {
    struct tCase {
        const char* Print;
        std::string Row0;
        const char* Row1;
    };
    const tCase cases[] = {
        {"PRINT @ 0,\"A\"", "A", ""},
        {"PRINT @ 0,\"A\";CHR$(10);", "A", ""},
        {"PRINT @ 60,\"ABCDEF\";", std::string(60, ' ') + "ABCD", "EFXXXXXX"},
        {"PRINT @ 0,\"A\";CHR$(26);", "A", "XXXXXXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Print);
        EXPECT_EQ(RunProgram({std::string("10 CLS:PRINT @ 64,\"XXXXXXXX\";:") + c.Print, "20 PRINT @ 512,\"\";"}),
                  Ending({c.Row0, c.Row1, "", "", "", "", "", ""}));
    }
}

// An operand missing where the statement ends is ?MO; one that is not an operand is ?SN.
TEST_F(Basic, MissingOperandIsMoError) {
    const std::pair<tLines, const char*> cases[] = {
        {{"PRINT ("}, "?MO ERROR"},          {{"PRINT 1+"}, "?MO ERROR"}, {{"PRINT -"}, "?MO ERROR"},
        {{"A=:PRINT 1"}, "?MO ERROR"},       {{"PRINT SIN("}, "?MO ERROR"},
        {{"10 PRINT 2*(", "RUN"}, "?MO ERROR IN 10"}, {{"PRINT )"}, "?SN ERROR"},
    };
    for (const auto& [typed, message] : cases) {
        SCOPED_TRACE(typed.back());
        auto lines = typed;
        lines.back() = "CLS:" + lines.back();
        EXPECT_EQ(ScreenOf(Run({"--type", Typed(lines), "--until", "READY\n>" + Cursor, "--screen"})),
                  Ending({message}));
    }
}

// A form feed to the printer goes to the top of the next 66-line page by new lines,
// counted in the printer's line counter (4029h: lines printed + 1); at the top of a
// page it feeds a whole page.
TEST_F(Basic, FormFeedGoesToTheTopOfTheNextPage) {
    const auto printed = dir / "printer.txt";
    const auto out = Run({"--printer", printed.string(), "--type",
                          Typed({"CLS:LPRINT \"A\":LPRINT CHR$(12);:PRINT PEEK(16425)",
                                 "LPRINT \"B\":LPRINT CHR$(12);:LPRINT CHR$(12);:LPRINT \"C\";CHR$(12)"}),
                          "--until", "READY\n>" + Cursor, "--screen"});
    const auto screen = ScreenOf(out);
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen[0], " 1"); // back at the top of a page
    std::ifstream in(printed);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "A\n" + std::string(65, '\n') + "B\n" + std::string(65 + 66, '\n') + "C\n" + std::string(65, '\n') +
                        "\n");
}

// String space is the bytes above the one 40A0h holds (the top less 50 at power-on on
// 48 KB); the stack grows down from that byte, so MEM counts it as Level II does. CLEAR n
// moves both. (Level II's MEM after NEW is 48340: its evaluation holds 4 more bytes of
// stack when MEM is read.)
TEST_F(Basic, StringSpaceSitsAboveTheStackBase) {
    const auto screen = ScreenOf(Run({"--type",
                                      Typed({"CLS:PRINT PEEK(16544)+256*PEEK(16545);FRE(\"\");MEM",
                                             "CLEAR 100:PRINT PEEK(16544)+256*PEEK(16545);FRE(\"\");MEM",
                                             "A$=STRING$(100,65):PRINT FRE(\"\")", "B$=\"A\"+\"B\""}),
                                      "--until", "?OS ERROR\nREADY\n>" + Cursor, "--screen"}));
    EXPECT_EQ(screen, Ending({" 65485  50  48344", "READY", ">CLEAR 100:PRINT PEEK(16544)+256*PEEK(16545);FRE(\"\");MEM",
                              " 65435  100  48294", "READY", ">A$=STRING$(100,65):PRINT FRE(\"\")", " 0", "READY",
                              ">B$=\"A\"+\"B\"", "?OS ERROR"}));
}

// On the screen a number, with the blank after it, that does not fit the rest of the
// line starts on the next line whole; text still runs on across the line end.
TEST_F(Basic, NumberThatDoesNotFitStartsTheNextLine) {
    std::string thousands;
    for (int i = 0; i < 10; ++i) thousands += " 1000 ";
    thousands.erase(thousands.find_last_not_of(' ') + 1);
    EXPECT_EQ(RunProgram({"10 FOR I=1 TO 20:PRINT 1000;:NEXT", "20 PRINT:PRINT TAB(59);123;", "30 PRINT TAB(60);-123",
                          "40 PRINT TAB(58);\"ABCDEFGH\""}),
              Ending({thousands, thousands, std::string(60, ' ') + "123", "", "-123", std::string(58, ' ') + "ABCDEF",
                      "GH"}));
}
