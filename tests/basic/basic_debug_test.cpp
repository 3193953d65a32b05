// BASIC as BASIC: the tokeniser and lister against the free ROM's own typing
// and LIST, variables against PRINT, BASIC run control, damaged programs and
// kelvane-run's BASIC options end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "basic/numbers.h"
#include "basic/program.h"
#include "basic/run_control.h"
#include "basic/tokeniser.h"
#include "basic/variables.h"
#include "machine/runner.h"
#include "machine/screen_text.h"
#include "machine/temp_dir.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

using tBytes = std::vector<uint8_t>;
using tLines = std::vector<std::string>;

// An empty KELVANE_TEST_ROM counts as unset, and the ROM image from the build tree is used
// instead.
std::string RomPath() {
    const char* chosen = std::getenv("KELVANE_TEST_ROM");
    return chosen && *chosen ? chosen : std::string(KELVANE_BINARY_DIR) + "/rom/image1.bin";
}

// The text that CellText gives for byte B0h, expected right after the ">" prompt once a command
// has finished.
const std::string Cursor = CellText(0xB0);

// Lines for --type: each ends with ENTER; "[" is typed with the up-arrow key.
std::string Typed(const tLines& lines) {
    // Each line ends with the two characters backslash and n, not a newline character. For
    // example, {"10 X=2[3"} becomes "10 X=2{UP}3\\n".
    std::string text;
    for (const auto& line : lines) {
        for (const char c : line) text += c == '[' ? std::string("{UP}") : std::string(1, c);
        text += "\\n";
    }
    return text;
}

// A booted machine in this process, driven by runner actions.
struct tBooted {
    // Out and Err must be declared before Runner, because members are built in declaration order
    // and Runner is constructed from them.
    std::ostringstream Out, Err;
    tRunner Runner{Out, Err};
    tTempDir Dir;

    // Boots by waiting for the memory-size question, answering it with ENTER and waiting for
    // READY. A failed step is only recorded by EXPECT, so the test carries on.
    tBooted() {
        EXPECT_EQ(Runner.Start(RomPath(), Dir.Path), ExitSuccess);
        Do(tActionKind::Until, "MEMORY SIZE?");
        Do(tActionKind::Type, "\\n");
        Do(tActionKind::Until, "READY");
    }
    int Do(tActionKind kind, std::string_view text = {}) { return Runner.Do(MakeAction(kind, text)); }
    // Types the lines, then CLS and the command, and waits for READY after it.
    void TypeAndRun(const tLines& lines, const std::string& command) {
        // The CLS clears the screen before the command runs, so Screen() later shows only that
        // command's output, ending in READY and the prompt.
        ASSERT_EQ(Do(tActionKind::Type, Typed(lines) + "CLS:" + command + "\\n"), ExitSuccess);
        ASSERT_EQ(Do(tActionKind::Until, "READY\n>" + Cursor), ExitSuccess) << Err.str();
    }
    tRamImage& Ram() { return Runner.Machine().Memory.Ram; }
    // The screen's lines without trailing blanks, without the empty lines at the bottom.
    tLines Screen() {
        // A line of blanks gives npos from find_last_not_of, and npos + 1 wraps to 0, so the whole
        // line is erased and then counts as an empty bottom line.
        tLines lines;
        std::istringstream in(ScreenText(Runner.Machine().Memory));
        std::string line;
        while (std::getline(in, line)) lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
};

// The program bytes the tokeniser gives for typed lines, linked from 42E9h,
// with the end link.
tBytes StoredProgram(const tLines& typed) {
    // std::get throws if a line fails to tokenise, so only valid lines may be passed here.
    std::vector<tBasicLine> lines;
    for (const auto& t : typed) lines.push_back(std::get<tBasicLine>(TokeniseLine(t)));
    tBytes image = CassetteImage(lines, 'A');
    return tBytes(image.begin() + 260, image.end()); // leader, A5h, D3h x3, name
}

// Lines that show every rule of the tokeniser: keywords run together with
// names, strings, DATA and REM kept as typed, "?", ELSE and "'", blanks, keyword
// prefixes (INPUT before INP), and a number typed with blanks in it.
const tLines TrickyLines{
    "10 FORI=1TO9STEP2:PRINTI;:NEXTI",
    "20 IFA=1THEN30ELSEPRINT\"X\"",
    "30 DATA 1, PRINT ,\"B:C\",D:?1 : REM ?DATA",
    "40 ?TAB(5);\"?\" ' GOTO 10",
    "50 X=2[3:Y=INP(1)+PEEK(A)*-2/3:Z=X<>Y OR NOT X>=Y",
    "60 A$=LEFT$(B$,2)+CHR$(65)+MID$(A$,1,1)+STRING$(2,\"*\")",
    "70 ELSE",
    "8 0 ON X GOSUB 10,20:RESTORE:CLS:RANDOM:END",
    "90 IF A THEN PRINT \"A\":ELSE PRINT \"B\"  ",
    "100 FORMAT=TOTAL:GOTO100",
};

} // namespace

// The bytes BASIC stores for typed lines are the tokeniser's, byte for byte.
TEST(BasicTokeniser, StoresWhatTheRomStoresForTypedLines) {
    // RAM is compared from DefaultProgramStart for exactly as many bytes as the tokeniser
    // produced.
    tBooted machine;
    ASSERT_EQ(machine.Do(tActionKind::Type, Typed(TrickyLines)), ExitSuccess);
    ASSERT_EQ(machine.Do(tActionKind::Seconds, "0"), ExitSuccess);
    const tBytes expected = StoredProgram(TrickyLines);
    const auto& ram = machine.Ram();
    const tBytes stored(ram.begin() + DefaultProgramStart, ram.begin() + DefaultProgramStart + expected.size());
    EXPECT_EQ(stored, expected);
    // The listing read back from memory is LIST's, line for line.
    machine.TypeAndRun({}, "LIST");
    // The program is decoded from the RAM that LIST just showed, and every listed line has its
    // trailing blanks trimmed as Screen() trims them.
    const auto program = ReadProgram(ram);
    EXPECT_EQ(program.Problem, "");
    tLines listed;
    for (const auto& line : program.Lines) {
        std::string text = ListLine(line);
        listed.push_back(text.erase(text.find_last_not_of(' ') + 1));
    }
    listed.push_back("READY");
    listed.push_back(">" + Cursor);
    const auto screen = machine.Screen();
    // Only the tail of the screen is compared: the listed lines, then READY and the prompt.
    ASSERT_GE(screen.size(), listed.size());
    EXPECT_EQ(tLines(screen.end() - static_cast<std::ptrdiff_t>(listed.size()), screen.end()), listed);
}

TEST(BasicTokeniser, CaseAndTextAsTheRomCrunchesIt) {
    // Outside strings, DATA and REM, letters become upper case ('x' is stored as 'X'), while
    // quoted text and what follows DATA or REM keep their case. A "'" is stored as a colon plus
    // two token bytes, and an unclosed quote keeps the rest as typed.
    const std::pair<const char*, tBytes> cases[] = {
        {"print \"ab\";x", {0xB2, ' ', '"', 'a', 'b', '"', ';', 'X'}},
        {"data ab,\"c:d\",e:x=1", {0x88, ' ', 'a', 'b', ',', '"', 'c', ':', 'd', '"', ',', 'e', ':', 'X', 0xD5, '1'}},
        {"rem Print ?", {0x93, ' ', 'P', 'r', 'i', 'n', 't', ' ', '?'}},
        {"a=b^2 'x", {'A', 0xD5, 'B', 0xD1, '2', ' ', ':', 0x93, 0xFB, 'x'}},
        {":else", {':', 0x95}},
        {"\"open", {'"', 'o', 'p', 'e', 'n'}},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Tokenise(text), bytes);
    }
}

TEST(BasicTokeniser, ListingsAreSortedAndBadLinesNamed) {
    const auto sorted = TokeniseListing("30 END\r\n10 PRINT 1\n\n20 X=1\n10 PRINT 2\n20\n");
    const auto& lines = std::get<std::vector<tBasicLine>>(sorted);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ListLine(lines[0]), "10 PRINT 2");
    EXPECT_EQ(ListLine(lines[1]), "30 END");
    // Each problem is checked together with its line number in the file. "10 " plus 240 letters is
    // 243 characters, over the limit.
    const std::pair<std::string, std::string> bad[] = {
        {"10 PRINT\nPRINT 2\n", "line 2: \"PRINT 2\": no line number"},
        {"65530 END\n", "line 1: \"65530 END\": line number above 65529"},
        {"10 " + std::string(240, 'A') + "\n", "longer than 240 characters"},
        {"10 PRINT \"\x01\"\n", "cannot type"},
    };
    for (const auto& [text, problem] : bad) {
        const auto result = TokeniseListing(text);
        ASSERT_TRUE(std::holds_alternative<tListingError>(result)) << text;
        const auto& error = std::get<tListingError>(result);
        const std::string said = "line " + std::to_string(error.LineInFile) + ": " + error.Problem;
        EXPECT_NE(said.find(problem), std::string::npos) << said;
    }
}

// Every program line typed in the BASIC tests: tokenised, listed and
// tokenised again gives the same bytes.
TEST(BasicTokeniser, EveryTestProgramLineRoundTrips) {
    // If the file cannot be read, the source is empty and the count check at the end fails instead
    // of the test passing with nothing checked.
    std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/tests/basic/basic_test.cpp");
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    // Matches string literals that start with digits and a blank, allowing escaped characters such
    // as \" inside them.
    const std::regex literal(R"re("(\d+ (?:[^"\\]|\\.)*)")re");
    int count = 0;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator(); ++it) {
        std::string line = (*it)[1];
        line = std::regex_replace(line, std::regex(R"(\\")"), "\"");
        line = std::regex_replace(line, std::regex(R"(\{UP\})"), "[");
        const auto first = TokeniseLine(line);
        // Literals that do not tokenise as program lines are skipped rather than failing.
        if (!std::holds_alternative<tBasicLine>(first)) continue;
        const auto& stored = std::get<tBasicLine>(first);
        const auto again = TokeniseLine(ListLine(stored));
        ASSERT_TRUE(std::holds_alternative<tBasicLine>(again)) << line;
        EXPECT_EQ(std::get<tBasicLine>(again).Text, stored.Text) << line;
        EXPECT_EQ(std::get<tBasicLine>(again).Number, stored.Number) << line;
        ++count;
    }
    EXPECT_GT(count, 100);
}

// Each value as --basic-vars shows it and as PRINT shows it, for every type,
// simple and in arrays of one to three dimensions.
TEST(BasicVariables, ValuesReadAsPrintShowsThem) {
    // Each value is a BASIC expression typed into the program, so "2[24" is 2 raised to the 24th
    // power, typed with the up-arrow key.
    const std::vector<std::pair<std::string, tLines>> groups = {
        {"V", {"1/3", "2/3", "-0.5", "1E6", "999999", "1234567", ".01", ".001", ".0099", "-1E38", "2[24", "-7"}},
        {"W", {"99999.95", "999999.5", "0.00999999", "1.5E-5", "0", "SQR(2)", "65535", "1E-10", "10/4", "1E38"}},
        {"D#", {"1/3#", "123456789012345678#", "1D16", "3.14159265358979#", "CDBL(1/3)", "-1#/7", "0", "1D-3",
                "2.5#", "1D15", "12345678.875#", "-1D-20", "1D17"}},
        {"N%", {"0", "-32768", "32767", "5", "-1", "256"}},
    };
    for (const auto& [name, values] : groups) {
        SCOPED_TRACE(name);
        tBooted machine;
        const std::string array = name.substr(0, 1) + "(" + std::to_string(values.size()) + ")";
        // DIM uses the value count, so the indices run from 0 to that count, one more than needed.
        // For example, 12 values give DIM V(12).
        tLines program{"5 DIM " + name.substr(0, 1) + name.substr(1) + "(" + std::to_string(values.size()) + ")"};
        std::string line = "10 ";
        for (size_t i = 0; i < values.size(); ++i) line += name + "(" + std::to_string(i) + ")=" + values[i] + ":";
        program.push_back(line + "X=0");
        program.push_back("20 FOR I=0 TO " + std::to_string(values.size() - 1) + ":PRINT " + name + "(I):NEXT");
        machine.TypeAndRun(program, "RUN");
        const auto screen = machine.Screen();
        const auto variables = ReadVariables(machine.Ram());
        ASSERT_EQ(variables.Problem, "");
        ASSERT_EQ(variables.Arrays.size(), 1u);
        const auto& a = variables.Arrays[0];
        // CLS leaves one printed line per value, followed by READY and the prompt, hence two more
        // lines than values.
        ASSERT_EQ(screen.size(), values.size() + 2);
        for (size_t i = 0; i < values.size(); ++i) {
            std::string printed = screen[i];
            // PRINT puts a blank before non-negative numbers, so one leading blank is dropped
            // before comparing.
            if (!printed.empty() && printed[0] == ' ') printed.erase(0, 1);
            // The element address is the array's data address plus i times the type, which relies
            // on the type code equalling the element size in bytes.
            EXPECT_EQ(ValueText(machine.Ram(), a.Type, static_cast<uint16_t>(a.Address + i * static_cast<unsigned>(a.Type))),
                      printed)
                << values[i];
        }
    }
}

// Simple variables are listed in creation order, and DEFINT turns F into F%. Array elements are
// listed with the first index changing fastest, as in M(0,0), M(1,0), M(0,1).
TEST(BasicVariables, EveryShapeAndTypeIsListed) {
    tBooted machine;
    machine.TypeAndRun({"10 A=1.5:B%=-2:C#=1/3#:D$=\"HI\":E$=D$+\"!\":DEFINT F:F=3:G1=7",
                        "20 DIM S$(2),M(1,2),T%(1,1,1):S$(1)=E$:M(1,2)=-4:T%(1,0,1)=9"},
                       "RUN");
    const auto variables = ReadVariables(machine.Ram());
    EXPECT_EQ(variables.Problem, "");
    const std::string expected =
        "A = 1.5\nB% = -2\nC# = .3333333333333333\nD$ = \"HI\"\nE$ = \"HI!\"\nF% = 3\nG1 = 7\n"
        "S$(0) = \"\"\nS$(1) = \"HI!\"\nS$(2) = \"\"\n"
        "M(0,0) = 0\nM(1,0) = 0\nM(0,1) = 0\nM(1,1) = 0\nM(0,2) = 0\nM(1,2) = -4\n"
        "T%(0,0,0) = 0\nT%(1,0,0) = 0\nT%(0,1,0) = 0\nT%(1,1,0) = 0\nT%(0,0,1) = 0\nT%(1,0,1) = 9\n"
        "T%(0,1,1) = 0\nT%(1,1,1) = 0\n";
    EXPECT_EQ(VariablesText(machine.Ram(), variables), expected);
}

// Values written in place are what the program then prints; a string only
// within its length and in string space.
TEST(BasicVariables, WrittenValuesArePrinted) {
    tBooted machine;
    machine.TypeAndRun({"10 A=1:B#=2:C%=3:D$=\"CONST\":E$=STRING$(5,\"X\"):DIM M(2,2)"}, "RUN");
    auto& ram = machine.Ram();
    // Among the refusals, 32768 is above the integer range, "TOOLONG" is longer than E$'s 5
    // characters, D$ points at text outside string space, M(3,0) is past DIM 2, and Q does not
    // exist.
    const std::pair<const char*, const char*> accepted[] = {
        {"A", "-1.25E-3"}, {"B#", "1.234567890123456789"}, {"C%", "-32768"}, {"E$", "HEY"}, {"M(2,1)", "1E20"}};
    for (const auto& [name, value] : accepted) EXPECT_EQ(SetVariable(ram, name, value), "") << name;
    const std::pair<const char*, const char*> refused[] = {
        {"C%", "32768"}, {"A", "1E39"}, {"A", "X"}, {"D$", "NEW"}, {"E$", "TOOLONG"}, {"M(3,0)", "1"}, {"Q", "1"}};
    for (const auto& [name, value] : refused) EXPECT_NE(SetVariable(ram, name, value), "") << name << "=" << value;
    machine.TypeAndRun({}, "PRINT A;B#;C%;E$;M(2,1);D$");
    // PRINT rounds B# to 16 digits and shows 1E20 as 1E+20.
    EXPECT_EQ(machine.Screen()[0], "-1.25E-03  1.234567890123457 -32768 HEY 1E+20 CONST");
}

// ---------------------------------------------------------------- damage

namespace {

// A RAM image with the program bytes at 42E9h and the pointers set.
tRamImage ProgramImage(const tBytes& bytes, uint16_t start = DefaultProgramStart) {
    // The program-end, array-start and free-start pointers all equal the program's end, so the
    // image has no variables or arrays.
    tRamImage ram{};
    std::copy(bytes.begin(), bytes.end(), ram.begin() + start);
    const auto end = static_cast<uint16_t>(start + bytes.size());
    // Each pointer is stored with its low byte first.
    for (const uint16_t pointer : {ProgramEndPointer, ArraysStartPointer, FreeStartPointer}) {
        ram[pointer] = static_cast<uint8_t>(end);
        ram[pointer + 1] = static_cast<uint8_t>(end >> 8);
    }
    ram[ProgramStartPointer] = static_cast<uint8_t>(start);
    ram[ProgramStartPointer + 1] = static_cast<uint8_t>(start >> 8);
    return ram;
}

} // namespace

TEST(BasicDamage, ProgramsListAsFarAsTheyAreSound) {
    const tBytes sound = StoredProgram({"10 PRINT 1", "20 PRINT 2", "30 END"});
    // Lines at 42E9h (10), 42F1h (20), 42F9h (30), of 8, 8 and 6 bytes.
    struct tCase {
        const char* Name;
        size_t Offset;
        tBytes Patch;
        size_t Listed;
        const char* Problem;
    };
    const tCase cases[] = {
        {"sound", 0, {}, 3, ""},
        {"link backwards", 8, {0xE9, 0x42}, 1, "points backwards"},
        {"link to itself", 8, {0xF1, 0x42}, 1, "points backwards"},
        {"link past the end", 8, {0x00, 0x80}, 1, "past the program's end"},
        {"no terminator", 7, {'X'}, 0, "has no 00h"},
        {"early terminator", 5, {0x00}, 0, "ends before its link"},
        {"out of order", 10, {0x05, 0x00}, 1, "out of order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tBytes bytes = sound;
        std::copy(c.Patch.begin(), c.Patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.Offset));
        const auto program = ReadProgram(ProgramImage(bytes));
        EXPECT_EQ(program.Lines.size(), c.Listed);
        EXPECT_NE(program.Problem.find(c.Problem), std::string::npos) << program.Problem;
        // find("") always succeeds, so a sound program additionally has to report no problem at
        // all.
        if (!*c.Problem) {
            EXPECT_EQ(program.Problem, "");
        }
    }
    // A program that runs into the top of memory, with links that never end.
    tRamImage top{};
    top[ProgramStartPointer] = 0xF8;
    top[ProgramStartPointer + 1] = 0xFF;
    top[0xFFF8] = 0xFE;
    top[0xFFF9] = 0xFF;
    top[0xFFFC] = 'A';
    top[0xFFFD] = 0;
    top[0xFFFE] = 0xFF;
    top[0xFFFF] = 0xFF;
    const auto program = ReadProgram(top);
    EXPECT_EQ(program.Lines.size(), 1u);
    EXPECT_NE(program.Problem, "");
}

TEST(BasicDamage, VariableTablesReadAsFarAsTheyAreSound) {
    tBooted machine;
    machine.TypeAndRun({"10 A=1:B=2:DIM C(3):DIM D(2)"}, "RUN");
    const tRamImage good = machine.Ram();
    // The program-end pointer marks where the simple variables begin, and the array-start pointer
    // where the arrays begin.
    const uint16_t simple = WordAt(good, ProgramEndPointer), arrays = WordAt(good, ArraysStartPointer);
    struct tCase {
        const char* Name;
        uint16_t Address;
        uint8_t Value;
        size_t Simple, Arrays;
    };
    // Each case damages one byte and gives how many simple variables and arrays are still read in
    // front of the damage.
    const tCase cases[] = {
        {"bad type", static_cast<uint16_t>(simple + 7), 5, 1, 0},
        {"no name", static_cast<uint16_t>(simple + 2), '#', 0, 0},
        {"array length", static_cast<uint16_t>(arrays + 3), 0xFF, 2, 0},
        {"dimension size", static_cast<uint16_t>(arrays + 6), 0x40, 2, 0},
        {"pointers out of order", ArraysStartPointer + 1, 0x30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tRamImage ram = good;
        ram[c.Address] = c.Value;
        const auto variables = ReadVariables(ram);
        EXPECT_NE(variables.Problem, "");
        EXPECT_EQ(variables.Simple.size(), c.Simple);
        EXPECT_EQ(variables.Arrays.size(), c.Arrays);
    }
}

TEST(BasicDamage, CassetteFilesCutShortAreReported) {
    // The image holds two lines named 'P'. Each cut length, from nothing up to one byte short, has
    // to report a problem.
    const tBytes image = CassetteImage({{10, 0, {0xB2, ' ', '1'}}, {20, 0, {0x80}}}, 'P');
    EXPECT_EQ(ReadCassetteProgram(image).Problem, "");
    EXPECT_EQ(ReadCassetteProgram(image).Name, 'P');
    for (const size_t cut : {size_t{0}, size_t{258}, size_t{262}, size_t{266}, image.size() - 1}) {
        const tBytes part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_NE(ReadCassetteProgram(part).Problem, "") << cut;
    }
}

// ------------------------------------------------------ end to end, run control

namespace {

struct tHeadless {
    tTempDir Dir;
    std::string Out, Err;
    int Status = 0;
    // Boots to READY, types the program, then the actions.
    void Run(const tLines& program, std::vector<std::string> actions) {
        // Boots through the same steps as tBooted, but as command-line actions.
        std::vector<std::string> arguments{"--rom", RomPath(), "--until", "MEMORY SIZE?", "--type", "\\n", "--until",
                                           "READY"};
        if (!program.empty()) {
            arguments.insert(arguments.end(), {"--type", Typed(program)});
        }
        arguments.insert(arguments.end(), actions.begin(), actions.end());
        std::ostringstream out, err;
        Status = RunHeadless(arguments, Dir.Path, out, err);
        // Without the blanks that end the --screen lines.
        Out = std::regex_replace(out.str(), std::regex(" +\n"), "\n");
        Err = err.str();
    }
};

// The program starts with a pause, so that the BASIC actions after
// "--type RUN" find it before its first lines.
const tLines Control{
    "5 FOR W=1 TO 200:NEXT", "10 FOR I=1 TO 3", "20 GOSUB 100", "30 NEXT", "40 GOTO 55", "50 PRINT \"NO\"",
    "55 K=1", "60 ON K GOTO 60,70", "70 A=1/0", "100 J=J+I:RETURN",
};

} // namespace

TEST(BasicRunControl, BreakStepWatchAndErrorFollowTheProgram) {
    tHeadless run;
    run.Run(Control, {"--type", "CLS:RUN\\n", "--basic-break", "20",   // inside the FOR loop
                      "--basic-step", "--basic-step", "--basic-step",   // into the GOSUB, back, round the loop
                      "--basic-vars", "--basic-watch", "J", "--basic-go", "--basic-go",
                      // a GOTO target; a line going to itself stops once a time round
                      "--basic-break", "55", "--basic-step", "--basic-step", "--basic-set", "K=2", "--basic-step",
                      "--basic-vars", "--basic-errors", "--basic-go", "--basic-step", "--screen"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::istringstream out(run.Out);
    tLines lines;
    // Reading stops at 21 lines, so the rest of the --screen output above READY is not compared.
    for (std::string line; std::getline(out, line) && lines.size() < 21;) lines.push_back(line);
    EXPECT_EQ(lines, (tLines{"stopped before line 20", "stopped before line 100", "stopped before line 30",
                             "stopped before line 20", "W = 201", "I = 2", "J = 1",
                             "J changed from 1 to 3, before line 30", "J changed from 3 to 6, before line 30",
                             "stopped before line 55", "stopped before line 60", "stopped before line 60", "stopped before line 70",
                             "W = 201",
                             "I = 4", "J = 6", "K = 2", "?/0 ERROR (ERR 20) in line 70",
                             "the program ended after line 70", "?/0 ERROR IN 70", "READY"}));
}

TEST(BasicRunControl, StepPastTheEndAndTimeouts) {
    // The second step reports the end of the program. The third has no program to stop, so it
    // fails once 1 emulated second has passed.
    tHeadless run;
    run.Run({"5 FOR W=1 TO 200:NEXT", "10 PRINT \"DONE\""},
            {"--type", "CLS:RUN\\n", "--basic-step", "--basic-step", "--timeout", "1", "--basic-step"});
    EXPECT_EQ(run.Out, "stopped before line 10\nthe program ended after line 10\n");
    EXPECT_EQ(run.Status, ExitActionFailed);
    EXPECT_NE(run.Err.find("--basic-step: no BASIC stop within 1 emulated seconds"), std::string::npos) << run.Err;
}

TEST(BasicFiles, TextToBasIsWhatCloadTakesAndBackToText) {
    tHeadless run;
    const auto text = run.Dir / "prog.txt";
    // The lines are written out of order; the converted program and every listing come back in
    // number order.
    std::ofstream(text) << "30 GOTO 10\n10 PRINT \"HI\";:X=2^3 ' POWER\n20 IF X=8 THEN PRINT X ELSE PRINT \"NO\"\n";
    const auto bas = (run.Dir / "prog.bas").string();
    run.Run({}, {"--text-to-bas", text.string(), bas, "--bas-to-text", bas, "--tape-in", bas, "--type",
                 "CLOAD \"P\"\\n", "--until", "READY\n>" + Cursor, "--type", "CLS:LIST\\n", "--until", "READY\n>" + Cursor,
                 "--screen", "--basic-list"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The "^" typed in the text file shows as "[" in both the screen and the listings.
    const std::string listing = "10 PRINT \"HI\";:X=2[3 ' POWER\n20 IF X=8 THEN PRINT X ELSE PRINT \"NO\"\n30 GOTO 10\n";
    ASSERT_GE(run.Out.size(), listing.size());
    EXPECT_EQ(run.Out.substr(0, listing.size()), listing);
    // --bas-to-text prints the listing first and --basic-list prints it last, so the same text has
    // to be found at both ends of the output.
    EXPECT_EQ(run.Out.substr(run.Out.size() - listing.size()), listing);
    EXPECT_NE(run.Out.find(listing + "READY\n>" + Cursor), std::string::npos) << run.Out; // the screen after LIST

    // A bad line: named, and the old file stays as it was.
    const auto before = tTempDir::Read(bas);
    std::ofstream(text) << "10 PRINT\nPRINT 2\n";
    run.Run({}, {"--text-to-bas", text.string(), bas});
    EXPECT_EQ(run.Status, ExitActionFailed);
    EXPECT_NE(run.Err.find("line 2: \"PRINT 2\": no line number; nothing written"), std::string::npos) << run.Err;
    EXPECT_EQ(tTempDir::Read(bas), before);
}

TEST(BasicFiles, DamagedProgramInMemoryIsListedAsFarAsSound) {
    tHeadless run;
    // Line 20's link made to point back at line 10.
    run.Run({"10 PRINT 1", "20 PRINT 2", "30 END"}, {"--type", "POKE 17137,233\\n", "--seconds", "0.1", "--basic-list"});
    EXPECT_EQ(run.Status, ExitActionFailed);
    EXPECT_EQ(run.Out, "10 PRINT 1\n");
    EXPECT_NE(run.Err.find("points backwards"), std::string::npos) << run.Err;
}
