// The ROM's numbers against a Level II machine's: every observed row of the
// facts sheet's Level II numeric results (the bytes a variable holds and what
// PRINT shows for SIN..SQR, the power operator, INT/FIX/CINT of doubles,
// double-to-single rounding, RND after power-on, PRINT USING). Each row is
// evaluated by a BASIC program on a freshly started machine, its results
// printed to the printer file. Rows marked as matching must keep matching;
// the count of all matching rows is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machine/runner.h"
#include "machine/temp_dir.h"
#include "printer/printer_file.h"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// Each kind decides how Actual turns a row into a BASIC line and how the printed output becomes
// one comparable string. Single stores the expression in A! and records four bytes. PowerDouble
// and WholeDouble store it in A#, record eight bytes and add two PRINTs. Assign stores the same
// expression in both A# and A!. Rnd0 and Rnd10 run their own ten-call programs. Using formats a
// value with PRINT USING.
enum class tKind { Single, PowerDouble, WholeDouble, Assign, Rnd0, Rnd10, Using };

// Rows of one kind are paired with that kind's printed results only by their order in Rows.
// Inserting or dropping a row of a kind shifts every later row of the same kind but leaves the
// other kinds alone. Expected layouts: Single is "bytes / text"; PowerDouble is "8 bytes / A# /
// expr / expr/3"; WholeDouble is "8 bytes / expr / expr/3"; Assign is "double bytes / single bytes
// / single text". A row that raises an error holds the message alone, such as "?OV ERROR".
struct tRow {
    // Selects both the BASIC line built for the row and the parsing of its output, so a row under
    // the wrong kind is compared against another kind's result layout.
    tKind Kind;
    const char* Text;  // the expression, the RND call's number, or the PRINT USING format
    // Empty for every kind but Using. It is pasted unquoted after the format's semicolon, so it
    // can be any BASIC expression with a type suffix, such as "1/3#" or "1234567890!".
    const char* Value; // PRINT USING's value
    const char* Level2; // what Level II gave, fields joined by " / " (see Actual)
    // Only rows with true are asserted; rows with false are still counted in the printed total
    // when they happen to be equal.
    bool Matches;       // ours gives the same (must not regress)
};

// Level II's rows. Bytes are the variable's in memory order; "[" is the up-arrow
// character (5Bh) as the printer file holds it.
const tRow Rows[] = {
    {tKind::Single, "SIN(0)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "SIN(1E-20)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "SIN(1E-10)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "SIN(1E-5)", "", "40 13 28 70 / 1.00181E-05", false},
    {tKind::Single, "SIN(.001)", "", "58 13 03 77 / 1.00003E-03", false},
    {tKind::Single, "SIN(.01)", "", "4F D6 23 7A / 9.99983E-03", false},
    {tKind::Single, "SIN(.1)", "", "79 75 4C 7D / .0998334", false},
    {tKind::Single, "SIN(.5)", "", "41 77 75 7F / .479426", false},
    {tKind::Single, "SIN(.5235988)", "", "FF FF 7F 7F / .5", false},
    {tKind::Single, "SIN(.7853982)", "", "F3 04 35 80 / .707107", true},
    {tKind::Single, "SIN(1)", "", "A3 6A 57 80 / .841471", false},
    {tKind::Single, "SIN(-1)", "", "A5 6A D7 80 / -.841471", true},
    {tKind::Single, "SIN(1.047198)", "", "DB B3 5D 80 / .866026", true},
    {tKind::Single, "SIN(1.5)", "", "D6 5B 7F 80 / .997495", true},
    {tKind::Single, "SIN(1.570796)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "SIN(1.570797)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "SIN(-1.570796)", "", "00 00 80 81 / -1", false},
    {tKind::Single, "SIN(2)", "", "B7 C7 68 80 / .909298", false},
    {tKind::Single, "SIN(2.356194)", "", "F9 04 35 80 / .707107", true},
    {tKind::Single, "SIN(3)", "", "C5 81 10 7E / .14112", true},
    {tKind::Single, "SIN(3.141592)", "", "D1 53 7B 6C / 9.36268E-07", false},
    {tKind::Single, "SIN(3.141593)", "", "DA 0F C9 6C / -7.49014E-07", false},
    {tKind::Single, "SIN(-3.141593)", "", "DA 0F 49 6C / 7.49014E-07", false},
    {tKind::Single, "SIN(4.712389)", "", "00 00 80 81 / -1", false},
    {tKind::Single, "SIN(5)", "", "10 7C F5 80 / -.958924", true},
    {tKind::Single, "SIN(6.283185)", "", "DA 0F C9 6B / -3.74507E-07", false},
    {tKind::Single, "SIN(6.283186)", "", "DA 0F 49 6D / 1.49803E-06", false},
    {tKind::Single, "SIN(7.853982)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "SIN(10)", "", "F4 44 8B 80 / -.544021", false},
    {tKind::Single, "SIN(-10)", "", "F4 44 0B 80 / .544021", false},
    {tKind::Single, "SIN(12.56637)", "", "DA 0F C9 6C / -7.49014E-07", false},
    {tKind::Single, "SIN(45)", "", "BA D4 59 80 / .850902", true},
    {tKind::Single, "SIN(100)", "", "4D A1 81 80 / -.506368", true},
    {tKind::Single, "SIN(1000)", "", "23 AD 53 80 / .826861", false},
    {tKind::Single, "SIN(1E4)", "", "6A 7F 9C 7F / -.30566", false},
    {tKind::Single, "SIN(1E5)", "", "2C C3 16 7C / .0368072", true},
    {tKind::Single, "SIN(1E6)", "", "15 EF C3 7F / -.382683", true},
    {tKind::Single, "SIN(-1E6)", "", "15 EF 43 7F / .382683", true},
    {tKind::Single, "SIN(1E7)", "", "F3 04 35 80 / .707107", true},
    {tKind::Single, "SIN(1E10)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "SIN(1E38)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "COS(0)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "COS(1E-20)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "COS(1E-10)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "COS(1E-5)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "COS(.001)", "", "F7 FF 7F 80 / 1", false},
    {tKind::Single, "COS(.01)", "", "B9 FC 7F 80 / .99995", true},
    {tKind::Single, "COS(.1)", "", "98 B8 7E 80 / .995004", false},
    {tKind::Single, "COS(.5)", "", "3F A9 60 80 / .877582", false},
    {tKind::Single, "COS(.5235988)", "", "D6 B3 5D 80 / .866025", true},
    {tKind::Single, "COS(.7853982)", "", "F3 04 35 80 / .707107", true},
    {tKind::Single, "COS(1)", "", "3F 51 0A 80 / .540302", false},
    {tKind::Single, "COS(-1)", "", "41 51 0A 80 / .540302", false},
    {tKind::Single, "COS(1.047198)", "", "EB FF 7F 7F / .499999", false},
    {tKind::Single, "COS(1.5)", "", "A0 DE 10 7D / .0707371", true},
    {tKind::Single, "COS(1.570796)", "", "E4 CB 16 6C / 5.61761E-07", true},
    {tKind::Single, "COS(1.570797)", "", "E4 CB 96 6D / -1.12352E-06", true},
    {tKind::Single, "COS(-1.570796)", "", "D1 53 7B 6B / 4.68134E-07", false},
    {tKind::Single, "COS(2)", "", "36 11 D5 7F / -.416147", true},
    {tKind::Single, "COS(2.356194)", "", "EE 04 B5 80 / -.707107", false},
    {tKind::Single, "COS(3)", "", "26 70 FD 80 / -.989993", false},
    {tKind::Single, "COS(3.141592)", "", "00 00 80 81 / -1", true},
    {tKind::Single, "COS(3.141593)", "", "00 00 80 81 / -1", false},
    {tKind::Single, "COS(-3.141593)", "", "00 00 80 81 / -1", false},
    {tKind::Single, "COS(4.712389)", "", "DA 0F 49 6C / 7.49014E-07", false},
    {tKind::Single, "COS(5)", "", "28 3C 11 7F / .283662", true},
    {tKind::Single, "COS(6.283185)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "COS(6.283186)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "COS(7.853982)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "COS(10)", "", "6C CD D6 80 / -.839072", false},
    {tKind::Single, "COS(-10)", "", "65 CD D6 80 / -.839072", false},
    {tKind::Single, "COS(12.56637)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "COS(45)", "", "79 7B 06 80 / .525322", true},
    {tKind::Single, "COS(100)", "", "A8 C0 5C 80 / .862315", false},
    {tKind::Single, "COS(1000)", "", "E5 F9 0F 80 / .562407", false},
    {tKind::Single, "COS(1E4)", "", "D9 CE F3 80 / -.952375", false},
    {tKind::Single, "COS(1E5)", "", "98 D3 FF 80 / -.999323", false},
    {tKind::Single, "COS(1E6)", "", "5E 83 6C 80 / .92388", true},
    {tKind::Single, "COS(-1E6)", "", "5E 83 6C 80 / .92388", true},
    {tKind::Single, "COS(1E7)", "", "00 00 80 81 / -1", false},
    {tKind::Single, "COS(1E10)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "COS(1E38)", "", "DA 0F 49 00 / 0", false},
    {tKind::Single, "TAN(0)", "", "00 00 00 00 / 0", true},
    {tKind::Single, "TAN(1E-20)", "", "00 00 00 00 / 0", false},
    {tKind::Single, "TAN(1E-10)", "", "00 00 00 00 / 0", false},
    {tKind::Single, "TAN(1E-5)", "", "40 13 28 70 / 1.00181E-05", false},
    {tKind::Single, "TAN(.001)", "", "5D 13 03 77 / 1.00003E-03", false},
    {tKind::Single, "TAN(.01)", "", "68 D8 23 7A / .0100003", false},
    {tKind::Single, "TAN(.1)", "", "46 7C 4D 7D / .100335", false},
    {tKind::Single, "TAN(.5)", "", "7A DA 0B 80 / .546302", true},
    {tKind::Single, "TAN(.5235988)", "", "3A CD 13 80 / .57735", false},
    {tKind::Single, "TAN(.7853982)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "TAN(1)", "", "24 59 47 81 / 1.55741", false},
    {tKind::Single, "TAN(-1)", "", "23 59 C7 81 / -1.55741", false},
    {tKind::Single, "TAN(1.047198)", "", "ED B3 5D 81 / 1.73205", false},
    {tKind::Single, "TAN(1.5)", "", "7C 9F 61 84 / 14.1014", true},
    {tKind::Single, "TAN(1.570796)", "", "AF 4C 59 95 / 1.78012E+06", false},
    {tKind::Single, "TAN(1.570797)", "", "AF 4C D9 94 / -890059", false},
    {tKind::Single, "TAN(-1.570796)", "", "36 61 82 96 / -2.13614E+06", false},
    {tKind::Single, "TAN(2)", "", "AF D7 8B 82 / -2.18504", false},
    {tKind::Single, "TAN(2.356194)", "", "08 00 80 81 / -1", false},
    {tKind::Single, "TAN(3)", "", "BA F7 91 7E / -.142547", true},
    {tKind::Single, "TAN(3.141592)", "", "D1 53 FB 6C / -9.36268E-07", false},
    {tKind::Single, "TAN(3.141593)", "", "DA 0F 49 6C / 7.49014E-07", false},
    {tKind::Single, "TAN(-3.141593)", "", "DA 0F C9 6C / -7.49014E-07", false},
    {tKind::Single, "TAN(4.712389)", "", "84 F9 A2 95 / -1.33509E+06", false},
    {tKind::Single, "TAN(5)", "", "61 5A D8 82 / -3.38052", true},
    {tKind::Single, "TAN(6.283185)", "", "DA 0F C9 6B / -3.74507E-07", false},
    {tKind::Single, "TAN(6.283186)", "", "DA 0F 49 6D / 1.49803E-06", false},
    {tKind::Single, "TAN(7.853982)", "", "?/0 ERROR", true},
    {tKind::Single, "TAN(10)", "", "EF FA 25 80 / .64836", true},
    {tKind::Single, "TAN(-10)", "", "F5 FA A5 80 / -.648361", false},
    {tKind::Single, "TAN(12.56637)", "", "DA 0F C9 6C / -7.49014E-07", false},
    {tKind::Single, "TAN(45)", "", "C1 54 4F 81 / 1.61977", true},
    {tKind::Single, "TAN(100)", "", "FB 53 96 80 / -.587219", false},
    {tKind::Single, "TAN(1000)", "", "1A 30 3C 81 / 1.47022", false},
    {tKind::Single, "TAN(1E4)", "", "D9 52 24 7F / .320945", true},
    {tKind::Single, "TAN(1E5)", "", "57 DD 96 7C / -.0368322", false},
    {tKind::Single, "TAN(1E6)", "", "CD 13 D4 7F / -.414214", true},
    {tKind::Single, "TAN(-1E6)", "", "CD 13 54 7F / .414214", true},
    {tKind::Single, "TAN(1E7)", "", "F3 04 B5 80 / -.707107", false},
    {tKind::Single, "TAN(1E10)", "", "?/0 ERROR", true},
    {tKind::Single, "TAN(1E38)", "", "?/0 ERROR", true},
    {tKind::Single, "ATN(0)", "", "00 00 00 00 / 0", true},
    {tKind::Single, "ATN(1E-20)", "", "08 E5 3C 3E / 1E-20", true},
    {tKind::Single, "ATN(1E-10)", "", "FD E6 5B 5F / 1E-10", true},
    {tKind::Single, "ATN(1E-5)", "", "AB C5 27 70 / 1E-05", true},
    {tKind::Single, "ATN(.001)", "", "6B 12 03 77 / 1E-03", true},
    {tKind::Single, "ATN(.01)", "", "A4 D5 23 7A / 9.99967E-03", true},
    {tKind::Single, "ATN(.1)", "", "14 1F 4C 7D / .0996687", true},
    {tKind::Single, "ATN(.2)", "", "10 22 4A 7E / .197396", true},
    {tKind::Single, "ATN(.25)", "", "B0 DB 7A 7E / .244979", true},
    {tKind::Single, "ATN(.3)", "", "D3 39 15 7F / .291457", false},
    {tKind::Single, "ATN(.4142136)", "", "DB 0F 49 7F / .392699", true},
    {tKind::Single, "ATN(.5)", "", "38 63 6D 7F / .463648", false},
    {tKind::Single, "ATN(-.5)", "", "38 63 ED 7F / -.463648", false},
    {tKind::Single, "ATN(.5773503)", "", "92 0A 06 80 / .523599", true},
    {tKind::Single, "ATN(.7)", "", "89 58 1C 80 / .610726", true},
    {tKind::Single, "ATN(.75)", "", "7D BC 24 80 / .643501", true},
    {tKind::Single, "ATN(.9)", "", "C5 99 3B 80 / .732815", false},
    {tKind::Single, "ATN(.99)", "", "87 C6 47 80 / .780373", true},
    {tKind::Single, "ATN(1)", "", "DC 0F 49 80 / .785398", false},
    {tKind::Single, "ATN(-1)", "", "DC 0F C9 80 / -.785398", false},
    {tKind::Single, "ATN(1.01)", "", "E8 55 4A 80 / .790373", false},
    {tKind::Single, "ATN(1.5)", "", "5F 98 7B 80 / .982794", true},
    {tKind::Single, "ATN(1.732051)", "", "93 0A 06 81 / 1.0472", true},
    {tKind::Single, "ATN(2)", "", "0D B7 0D 81 / 1.10715", true},
    {tKind::Single, "ATN(2.414214)", "", "E5 CB 16 81 / 1.1781", true},
    {tKind::Single, "ATN(3)", "", "BC E0 1F 81 / 1.24905", true},
    {tKind::Single, "ATN(4)", "", "65 B4 29 81 / 1.32582", true},
    {tKind::Single, "ATN(5)", "", "99 CB 2F 81 / 1.3734", true},
    {tKind::Single, "ATN(10)", "", "EA 4D 3C 81 / 1.47113", true},
    {tKind::Single, "ATN(-10)", "", "EA 4D BC 81 / -1.47113", true},
    {tKind::Single, "ATN(20)", "", "D2 AA 42 81 / 1.52084", true},
    {tKind::Single, "ATN(50)", "", "95 80 46 81 / 1.5508", true},
    {tKind::Single, "ATN(100)", "", "30 C8 47 81 / 1.5608", true},
    {tKind::Single, "ATN(1000)", "", "16 EF 48 81 / 1.5698", true},
    {tKind::Single, "ATN(1E4)", "", "94 0C 49 81 / 1.5707", true},
    {tKind::Single, "ATN(1E6)", "", "D3 0F 49 81 / 1.5708", true},
    {tKind::Single, "ATN(1E10)", "", "DB 0F 49 81 / 1.5708", true},
    {tKind::Single, "ATN(1E38)", "", "DB 0F 49 81 / 1.5708", true},
    {tKind::Single, "ATN(-1E38)", "", "DB 0F C9 81 / -1.5708", true},
    {tKind::Single, "LOG(1)", "", "00 00 80 00 / 0", false},
    {tKind::Single, "LOG(2)", "", "18 72 31 80 / .693147", true},
    {tKind::Single, "LOG(3)", "", "55 9F 0C 81 / 1.09861", false},
    {tKind::Single, "LOG(4)", "", "18 72 31 81 / 1.38629", true},
    {tKind::Single, "LOG(5)", "", "11 02 4E 81 / 1.60944", false},
    {tKind::Single, "LOG(7)", "", "97 13 79 81 / 1.94591", false},
    {tKind::Single, "LOG(8)", "", "92 15 05 82 / 2.07944", true},
    {tKind::Single, "LOG(10)", "", "8E 5D 13 82 / 2.30259", true},
    {tKind::Single, "LOG(16)", "", "18 72 31 82 / 2.77259", true},
    {tKind::Single, "LOG(100)", "", "8E 5D 13 83 / 4.60517", true},
    {tKind::Single, "LOG(1000)", "", "56 0C 5D 83 / 6.90776", false},
    {tKind::Single, "LOG(32768)", "", "F7 5A 26 84 / 10.3972", true},
    {tKind::Single, "LOG(65536)", "", "18 72 31 84 / 11.0904", true},
    {tKind::Single, "LOG(1E6)", "", "55 0C 5D 84 / 13.8155", true},
    {tKind::Single, "LOG(1E10)", "", "F1 34 38 85 / 23.0259", false},
    {tKind::Single, "LOG(1E20)", "", "F1 34 38 86 / 46.0517", false},
    {tKind::Single, "LOG(1E38)", "", "19 FF 2E 87 / 87.4982", true},
    {tKind::Single, "LOG(1.7E38)", "", "C7 0E 30 87 / 88.0289", true},
    {tKind::Single, "LOG(2.718282)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "LOG(.5)", "", "18 72 B1 80 / -.693147", true},
    {tKind::Single, "LOG(.75)", "", "0C 4B 93 7F / -.287682", false},
    {tKind::Single, "LOG(.9)", "", "32 C7 D7 7D / -.10536", false},
    {tKind::Single, "LOG(.99)", "", "01 AA A4 7A / -.0100503", false},
    {tKind::Single, "LOG(.999)", "", "58 1E 83 77 / -1.00036E-03", false},
    {tKind::Single, "LOG(.9999999)", "", "18 72 B1 67 / -2.06574E-08", false},
    {tKind::Single, "LOG(1.000001)", "", "92 15 05 6D / 9.91555E-07", false},
    {tKind::Single, "LOG(1.001)", "", "3C 01 03 77 / 9.99488E-04", false},
    {tKind::Single, "LOG(1.01)", "", "38 06 23 7A / 9.95021E-03", false},
    {tKind::Single, "LOG(1.1)", "", "FA 31 43 7D / .0953102", false},
    {tKind::Single, "LOG(1.5)", "", "25 99 4F 7F / .405465", false},
    {tKind::Single, "LOG(.1)", "", "8E 5D 93 82 / -2.30259", true},
    {tKind::Single, "LOG(.01)", "", "8E 5D 93 83 / -4.60517", true},
    {tKind::Single, "LOG(1E-5)", "", "F1 34 B8 84 / -11.5129", false},
    {tKind::Single, "LOG(1E-10)", "", "F1 34 B8 85 / -23.0259", false},
    {tKind::Single, "LOG(1E-20)", "", "F1 34 B8 86 / -46.0517", false},
    {tKind::Single, "LOG(1E-38)", "", "19 FF AE 87 / -87.4982", true},
    {tKind::Single, "LOG(3E-39)", "", "?FC ERROR", false},
    {tKind::Single, "LOG(5E-39)", "", "?FC ERROR", false},
    {tKind::Single, "LOG(0)", "", "?FC ERROR", true},
    {tKind::Single, "LOG(-1)", "", "?FC ERROR", true},
    {tKind::Single, "LOG(-2.5)", "", "?FC ERROR", true},
    {tKind::Single, "EXP(0)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "EXP(1)", "", "55 F8 2D 82 / 2.71828", false},
    {tKind::Single, "EXP(-1)", "", "B2 5A 3C 7F / .367879", false},
    {tKind::Single, "EXP(2)", "", "26 73 6C 83 / 7.38906", false},
    {tKind::Single, "EXP(.5)", "", "4D 09 53 81 / 1.64872", true},
    {tKind::Single, "EXP(-.5)", "", "98 45 1B 80 / .606531", true},
    {tKind::Single, "EXP(.1)", "", "3E 76 0D 81 / 1.10517", true},
    {tKind::Single, "EXP(-.1)", "", "6D A3 67 80 / .904837", false},
    {tKind::Single, "EXP(1E-5)", "", "54 00 00 81 / 1.00001", true},
    {tKind::Single, "EXP(-1E-5)", "", "58 FF 7F 80 / .99999", true},
    {tKind::Single, "EXP(1E-10)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "EXP(.001)", "", "C9 20 00 81 / 1.001", true},
    {tKind::Single, "EXP(.6931472)", "", "FF FF 7F 81 / 2", false},
    {tKind::Single, "EXP(2.302585)", "", "01 00 20 84 / 10", false},
    {tKind::Single, "EXP(1.5)", "", "00 6A 0F 83 / 4.48169", false},
    {tKind::Single, "EXP(3)", "", "2E AF 20 85 / 20.0855", true},
    {tKind::Single, "EXP(4.5)", "", "C6 08 34 87 / 90.0171", false},
    {tKind::Single, "EXP(5)", "", "C5 69 14 88 / 148.413", true},
    {tKind::Single, "EXP(7)", "", "43 14 09 8B / 1096.63", false},
    {tKind::Single, "EXP(10)", "", "E9 14 2C 8F / 22026.5", false},
    {tKind::Single, "EXP(-10)", "", "CE 6B 3E 72 / 4.53999E-05", false},
    {tKind::Single, "EXP(15)", "", "65 86 47 96 / 3.26902E+06", false},
    {tKind::Single, "EXP(20)", "", "3C 58 67 9D / 4.85165E+08", false},
    {tKind::Single, "EXP(30)", "", "38 82 1B AC / 1.06865E+13", false},
    {tKind::Single, "EXP(40)", "", "5B 10 51 BA / 2.35385E+17", false},
    {tKind::Single, "EXP(50)", "", "2B 88 0C C9 / 5.18471E+21", false},
    {tKind::Single, "EXP(80)", "", "B6 BB 2A F4 / 5.54061E+34", false},
    {tKind::Single, "EXP(87)", "", "E4 D7 36 FE / 6.07601E+37", false},
    {tKind::Single, "EXP(87.3)", "", "3C D0 76 FE / 8.20178E+37", false},
    {tKind::Single, "EXP(87.33)", "", "67 54 7E FE / 8.45155E+37", false},
    {tKind::Single, "EXP(87.336)", "", "03 DC 7F FE / 8.50239E+37", false},
    {tKind::Single, "EXP(87.337)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.34)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.4)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.45)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.4982)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.5)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(87.7)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(88)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(88.02)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(88.03)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(88.1)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(89)", "", "?OV ERROR", true},
    {tKind::Single, "EXP(-87)", "", "63 36 33 03 / 1.64581E-38", false},
    {tKind::Single, "EXP(-88)", "", "A4 DB 03 02 / 6.05462E-39", false},
    {tKind::Single, "EXP(-88.5)", "", "9A F3 1F 01 / 3.67231E-39", false},
    {tKind::Single, "EXP(-88.7)", "", "2A F5 02 01 / 3.00664E-39", false},
    {tKind::Single, "EXP(-88.72)", "", "2E 5D 00 01 / 2.94709E-39", false},
    {tKind::Single, "EXP(-88.73)", "", "A5 02 80 00 / 0", false},
    {tKind::Single, "EXP(-89)", "", "5D 66 80 00 / 0", false},
    {tKind::Single, "EXP(-90)", "", "B1 D7 81 00 / 0", false},
    {tKind::Single, "EXP(-100)", "", "FE 44 90 00 / 0", false},
    {tKind::Single, "EXP(-1E6)", "", "38 1C B0 00 / 0", false},
    {tKind::Single, "EXP(100)", "", "?OV ERROR", true},
    {tKind::Single, "SQR(0)", "", "00 00 00 00 / 0", true},
    {tKind::Single, "SQR(1)", "", "00 00 00 81 / 1", true},
    {tKind::Single, "SQR(2)", "", "F3 04 35 81 / 1.41421", true},
    {tKind::Single, "SQR(3)", "", "D8 B3 5D 81 / 1.73205", true},
    {tKind::Single, "SQR(4)", "", "00 00 00 82 / 2", true},
    {tKind::Single, "SQR(5)", "", "BE 1B 0F 82 / 2.23607", false},
    {tKind::Single, "SQR(9)", "", "00 00 40 82 / 3", true},
    {tKind::Single, "SQR(10)", "", "C2 62 4A 82 / 3.16228", true},
    {tKind::Single, "SQR(16)", "", "00 00 00 83 / 4", true},
    {tKind::Single, "SQR(25)", "", "02 00 20 83 / 5", false},
    {tKind::Single, "SQR(49)", "", "03 00 60 83 / 7", false},
    {tKind::Single, "SQR(64)", "", "00 00 00 84 / 8", true},
    {tKind::Single, "SQR(81)", "", "01 00 10 84 / 9", false},
    {tKind::Single, "SQR(100)", "", "01 00 20 84 / 10", false},
    {tKind::Single, "SQR(144)", "", "00 00 40 84 / 12", true},
    {tKind::Single, "SQR(1.21)", "", "CE CC 0C 81 / 1.1", false},
    {tKind::Single, "SQR(1.44)", "", "9A 99 19 81 / 1.2", true},
    {tKind::Single, "SQR(6.25)", "", "02 00 20 82 / 2.5", false},
    {tKind::Single, "SQR(12345)", "", "52 37 5E 87 / 111.108", false},
    {tKind::Single, "SQR(65536)", "", "00 00 00 89 / 256", true},
    {tKind::Single, "SQR(123456)", "", "75 AE 2F 89 / 351.363", false},
    {tKind::Single, "SQR(1000000)", "", "01 00 7A 8A / 1000", false},
    {tKind::Single, "SQR(1E4)", "", "01 00 48 87 / 100", false},
    {tKind::Single, "SQR(1E10)", "", "F6 4F 43 91 / 99999.9", false},
    {tKind::Single, "SQR(2E10)", "", "56 1B 0A 92 / 141421", false},
    {tKind::Single, "SQR(1E20)", "", "E9 02 15 A2 / 9.99998E+09", false},
    {tKind::Single, "SQR(1E38)", "", "35 C7 0A C0 / 1E+19", false},
    {tKind::Single, "SQR(1.7E38)", "", "B8 F1 34 C0 / 1.30384E+19", false},
    {tKind::Single, "SQR(.25)", "", "00 00 00 80 / .5", true},
    {tKind::Single, "SQR(.5)", "", "F3 04 35 80 / .707107", true},
    {tKind::Single, "SQR(.1)", "", "9B E8 21 7F / .316228", true},
    {tKind::Single, "SQR(.01)", "", "CD CC 4C 7D / .1", true},
    {tKind::Single, "SQR(1E-4)", "", "0A D7 23 7A / .01", true},
    {tKind::Single, "SQR(1E-10)", "", "B1 C5 27 70 / 1E-05", false},
    {tKind::Single, "SQR(1E-38)", "", "43 1E 6C 41 / 1E-19", false},
    {tKind::Single, "SQR(3E-39)", "", "00 00 00 00 / 0", false},
    {tKind::Single, "SQR(1.000001)", "", "05 00 00 81 / 1", false},
    {tKind::Single, "SQR(.9999999)", "", "00 00 00 81 / 1", false},
    {tKind::Single, "SQR(-1)", "", "?FC ERROR", true},
    {tKind::Single, "SQR(-4)", "", "?FC ERROR", true},
    {tKind::Single, "2^12", "", "F8 FF 7F 8C / 4096", false},
    {tKind::Single, "3^2", "", "03 00 10 84 / 9", false},
    {tKind::Single, "2^2", "", "00 00 00 83 / 4", true},
    {tKind::Single, "2^3", "", "00 00 00 84 / 8", true},
    {tKind::Single, "2^10", "", "00 00 00 8B / 1024", true},
    {tKind::Single, "2^16", "", "F8 FF 7F 90 / 65536", false},
    {tKind::Single, "2^24", "", "F8 FF 7F 98 / 1.67772E+07", false},
    {tKind::Single, "2^31", "", "00 00 00 A0 / 2.14748E+09", false},
    {tKind::Single, "2^-1", "", "00 00 00 80 / .5", true},
    {tKind::Single, "2^-2", "", "00 00 00 7F / .25", true},
    {tKind::Single, "10^2", "", "01 00 48 87 / 100", false},
    {tKind::Single, "10^3", "", "01 00 7A 8A / 1000", false},
    {tKind::Single, "10^6", "", "03 24 74 94 / 1E+06", false},
    {tKind::Single, "10^-1", "", "CD CC 4C 7D / .1", true},
    {tKind::Single, "10^-2", "", "0A D7 23 7A / .01", false},
    {tKind::Single, "10^-3", "", "6E 12 03 77 / 1E-03", false},
    {tKind::Single, "10^37", "", "C2 BD 70 FB / 1E+37", false},
    {tKind::Single, "10^38", "", "?OV ERROR", true},
    {tKind::Single, "10^-38", "", "CF C7 59 02 / 9.99999E-39", false},
    {tKind::Single, "2^126", "", "?OV ERROR", true},
    {tKind::Single, "2^-127", "", "0C 00 00 02 / 5.87748E-39", false},
    {tKind::Single, "2^.5", "", "F3 04 35 81 / 1.41421", false},
    {tKind::Single, "4^.5", "", "00 00 00 82 / 2", true},
    {tKind::Single, "9^.5", "", "00 00 40 82 / 3", true},
    {tKind::Single, "100^.5", "", "01 00 20 84 / 10", false},
    {tKind::Single, "8^(1/3)", "", "00 00 00 82 / 2", true},
    {tKind::Single, "27^(1/3)", "", "00 00 40 82 / 3", true},
    {tKind::Single, "(-2)^3", "", "00 00 80 84 / -8", true},
    {tKind::Single, "(-2)^2", "", "00 00 00 83 / 4", true},
    {tKind::Single, "(-2)^-1", "", "00 00 80 80 / -.5", true},
    {tKind::Single, "(-3)^5", "", "09 00 F3 88 / -243", false},
    {tKind::Single, "(-2)^.5", "", "?FC ERROR", true},
    {tKind::Single, "(-8)^(1/3)", "", "?FC ERROR", true},
    {tKind::Single, "-5^2", "", "04 00 C8 85 / -25", false},
    {tKind::Single, ".5^10", "", "00 00 00 77 / 9.76563E-04", true},
    {tKind::Single, ".5^2", "", "00 00 00 7F / .25", true},
    {tKind::Single, "1.1^100", "", "5C 52 57 8E / 13780.6", false},
    {tKind::Single, "1.01^100", "", "26 1B 2D 82 / 2.70478", false},
    {tKind::Single, "1.000001^1E6", "", "CE 81 2C 82 / 2.69542", false},
    {tKind::Single, "0^0", "", "00 00 00 81 / 1", true},
    {tKind::Single, "0^1", "", "00 00 00 00 / 0", true},
    {tKind::Single, "0^.5", "", "00 00 00 00 / 0", true},
    {tKind::Single, "0^-1", "", "?/0 ERROR", true},
    {tKind::Single, "1^1E10", "", "00 00 00 81 / 1", true},
    {tKind::Single, "5^0", "", "00 00 00 81 / 1", true},
    {tKind::Single, "7^7", "", "7F 0F 49 94 / 823544", false},
    {tKind::Single, "3^20", "", "3A D4 4F A0 / 3.48679E+09", false},
    {tKind::Single, "2^127", "", "?OV ERROR", true},
    {tKind::Single, "2^-128", "", "00 00 80 00 / 0", false},
    {tKind::Single, "1.5^2.5", "", "03 5D 30 82 / 2.75568", false},
    {tKind::Single, "2.5^2", "", "04 00 48 83 / 6.25", false},
    {tKind::Single, "1.5^3", "", "08 00 58 82 / 3.375", false},
    {tKind::Single, "3^-3", "", "21 B4 17 7C / .037037", false},
    {tKind::Single, "10^.30103", "", "01 00 00 82 / 2", true},
    {tKind::Single, "2.718282^2", "", "26 73 6C 83 / 7.38906", false},
    {tKind::Single, "123^4", "", "A1 48 5A 9C / 2.28887E+08", false},
    {tKind::Single, "2^3^2", "", "00 00 00 87 / 64", true},
    {tKind::Single, "2^1E6", "", "?OV ERROR", true},
    {tKind::Single, "2.^12", "", "F8 FF 7F 8C / 4096", false},
    {tKind::Single, "3.^2", "", "03 00 10 84 / 9", false},
    {tKind::Single, "10.^-2", "", "0A D7 23 7A / .01", false},
    {tKind::Single, "5^2", "", "04 00 48 85 / 25", false},
    {tKind::Single, "(1/3)^2", "", "3C 8E 63 7D / .111111", false},
    {tKind::Single, "2^(1/3)", "", "18 45 21 81 / 1.25992", true},
    {tKind::Single, "1.000001^1000000", "", "CE 81 2C 82 / 2.69542", false},
    {tKind::PowerDouble, "2#^12", "", "00 00 00 00 F8 FF 7F 8C / 4095.998046875 / 4096 / 1365.33", false},
    {tKind::PowerDouble, "2^12#", "", "00 00 00 00 F8 FF 7F 8C / 4095.998046875 / 4096 / 1365.33", false},
    {tKind::PowerDouble, "2#^.5", "", "00 00 00 00 F3 04 35 81 / 1.414213538169861 / 1.41421 / .471405", false},
    {tKind::PowerDouble, "2^.5#", "", "00 00 00 00 F3 04 35 81 / 1.414213538169861 / 1.41421 / .471405", false},
    {tKind::PowerDouble, "2#^.5#", "", "00 00 00 00 F3 04 35 81 / 1.414213538169861 / 1.41421 / .471405", false},
    {tKind::PowerDouble, "3#^2", "", "00 00 00 00 03 00 10 84 / 9.000002861022949 / 9 / 3", false},
    {tKind::PowerDouble, "10#^-2", "", "00 00 00 00 0A D7 23 7A / 9.999999776482582D-03 / .01 / 3.33333E-03", false},
    {tKind::PowerDouble, "10^-2#", "", "00 00 00 00 0A D7 23 7A / 9.999999776482582D-03 / .01 / 3.33333E-03", false},
    {tKind::PowerDouble, "1.1#^100", "", "00 00 00 00 5C 52 57 8E / 13780.58984375 / 13780.6 / 4593.53", false},
    {tKind::PowerDouble, "(1/3#)^2", "", "00 00 00 00 3C 8E 63 7D / .1111111342906952 / .111111 / .037037", false},
    {tKind::PowerDouble, "2#^(1/3#)", "", "00 00 00 00 18 45 21 81 / 1.259921073913574 / 1.25992 / .419974", true},
    {tKind::PowerDouble, "1.000001#^1000000", "", "00 00 00 00 CE 81 2C 82 / 2.695422649383545 / 2.69542 / .898474", false},
    {tKind::PowerDouble, "(-2#)^3", "", "00 00 00 00 00 00 80 84 / -8 / -8 / -2.66667", true},
    {tKind::PowerDouble, "2#^0", "", "00 00 00 00 00 00 00 81 / 1 / 1 / .333333", true},
    {tKind::PowerDouble, "9#^.5", "", "00 00 00 00 00 00 40 82 / 3 / 3 / 1", true},
    {tKind::PowerDouble, "2#^-1", "", "00 00 00 00 00 00 00 80 / .5 / .5 / .166667", true},
    {tKind::WholeDouble, "INT(2.5#)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "INT(-2.5#)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::WholeDouble, "INT(1D10)", "", "00 00 00 00 F9 02 15 A2 / 10000000000 / 3333333333.333333", true},
    {tKind::WholeDouble, "INT(-1D10)", "", "00 00 00 00 F9 02 95 A2 / -10000000000 / -3333333333.333333", true},
    {tKind::WholeDouble, "INT(1.5D10)", "", "00 00 00 80 75 84 5F A2 / 15000000000 / 5000000000", true},
    {tKind::WholeDouble, "INT(-.5#)", "", "00 00 00 00 00 00 80 81 / -1 / -.333333", true},
    {tKind::WholeDouble, "INT(.999999999#)", "", "00 00 00 00 00 00 00 81 / 1 / .333333", true},
    {tKind::WholeDouble, "INT(32767.5#)", "", "00 00 00 00 00 FE 7F 8F / 32767 / 10922.3", true},
    {tKind::WholeDouble, "INT(32768.5#)", "", "00 00 00 00 00 00 00 90 / 32768 / 10922.66666666667", true},
    {tKind::WholeDouble, "INT(-32768.5#)", "", "00 00 00 00 00 01 80 90 / -32769 / -10923", true},
    {tKind::WholeDouble, "INT(-32769.5#)", "", "00 00 00 00 00 02 80 90 / -32770 / -10923.33333333333", true},
    {tKind::WholeDouble, "INT(12345678.9#)", "", "00 00 00 00 4E 61 3C 98 / 12345678 / 4115226", true},
    {tKind::WholeDouble, "INT(-12345678.9#)", "", "00 00 00 00 4F 61 BC 98 / -12345679 / -4115226.333333333", true},
    {tKind::WholeDouble, "INT(1234567890123.45#)", "", "00 80 65 82 FD B8 0F A9 / 1234567890123 / 411522630041", true},
    {tKind::WholeDouble, "INT(1D16)", "", "00 00 04 BF C9 1B 0E B6 / 1D+16 / 3333333333333333", true},
    {tKind::WholeDouble, "INT(-1.23456789012345D15)", "", "40 57 57 91 A7 5A 8C B3 / -1234567890123450 / -411522630041150", true},
    {tKind::WholeDouble, "INT(1D17)", "", "00 00 C5 2E BC A2 31 B9 / 1D+17 / 3.333333333333333D+16", true},
    {tKind::WholeDouble, "INT(.99999999#)", "", "00 00 00 00 00 00 00 81 / 1 / .333333", true},
    {tKind::WholeDouble, "INT(.9999999#)", "", "00 00 00 00 00 00 FF 00 / 0 / 0", false},
    {tKind::WholeDouble, "INT(1.99999999#)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "INT(2.99999999#)", "", "00 00 00 00 00 00 40 82 / 3 / 1", true},
    {tKind::WholeDouble, "INT(-1.00000001#)", "", "00 00 00 00 00 00 80 81 / -1 / -.333333", true},
    {tKind::WholeDouble, "INT(-2.000000001#)", "", "00 00 00 00 00 00 80 82 / -2 / -.666667", true},
    {tKind::WholeDouble, "INT(32767.99999999#)", "", "?OV ERROR", true},
    {tKind::WholeDouble, "INT(-32768.00000001#)", "", "00 00 00 00 00 01 80 90 / -32769 / -10923", true},
    {tKind::WholeDouble, "INT(65535.99999999#)", "", "00 00 00 00 00 FF 7F 90 / 65535 / 21845", true},
    {tKind::WholeDouble, "INT(2.5)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "INT(-2.5)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::WholeDouble, "INT(1E10)", "", "00 00 00 00 F9 02 15 A2 / 1E+10 / 3.33333E+09", true},
    {tKind::WholeDouble, "FIX(-3.7#)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::WholeDouble, "FIX(3.7#)", "", "00 00 00 00 00 00 40 82 / 3 / 1", true},
    {tKind::WholeDouble, "FIX(-.5#)", "", "00 00 00 00 00 00 80 00 / 0 / 0", false},
    {tKind::WholeDouble, "FIX(1.00000000005D10)", "", "00 00 00 00 F9 02 15 A2 / 10000000000 / 3333333333.333333", true},
    {tKind::WholeDouble, "FIX(-1.00000000005D10)", "", "00 00 00 00 F9 02 95 A2 / -10000000000 / -3333333333.333333", true},
    {tKind::WholeDouble, "FIX(32767.9#)", "", "00 00 00 00 00 FE 7F 8F / 32767 / 10922.3", true},
    {tKind::WholeDouble, "FIX(-32768.9#)", "", "00 00 00 00 00 00 80 90 / -32768 / -10922.66666666667", true},
    {tKind::WholeDouble, "FIX(-32769.9#)", "", "00 00 00 00 00 01 80 90 / -32769 / -10923", true},
    {tKind::WholeDouble, "FIX(123456789.987654#)", "", "00 00 00 A0 A2 79 6B 9B / 123456789 / 41152263", true},
    {tKind::WholeDouble, "FIX(.999999999#)", "", "00 00 00 00 00 00 00 81 / 1 / .333333", true},
    {tKind::WholeDouble, "FIX(-.999999999#)", "", "00 00 00 00 00 00 80 81 / -1 / -.333333", true},
    {tKind::WholeDouble, "FIX(1.99999999#)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "FIX(-1.99999999#)", "", "00 00 00 00 00 00 80 82 / -2 / -.666667", true},
    {tKind::WholeDouble, "FIX(-3.7)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::WholeDouble, "CINT(2.5#)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "CINT(-2.5#)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::WholeDouble, "CINT(3.7#)", "", "00 00 00 00 00 00 40 82 / 3 / 1", true},
    {tKind::WholeDouble, "CINT(-3.7#)", "", "00 00 00 00 00 00 80 83 / -4 / -1.33333", true},
    {tKind::WholeDouble, "CINT(32767.9#)", "", "00 00 00 00 00 FE 7F 8F / 32767 / 10922.3", true},
    {tKind::WholeDouble, "CINT(-32768.9#)", "", "?OV ERROR", true},
    {tKind::WholeDouble, "CINT(-32768#)", "", "00 00 00 00 00 00 80 90 / -32768 / -10922.7", true},
    {tKind::WholeDouble, "CINT(32768#)", "", "?OV ERROR", true},
    {tKind::WholeDouble, "CINT(1D10)", "", "?OV ERROR", true},
    {tKind::WholeDouble, "CINT(.999999999#)", "", "00 00 00 00 00 00 00 81 / 1 / .333333", true},
    {tKind::WholeDouble, "CINT(-1.00000001#)", "", "00 00 00 00 00 00 80 81 / -1 / -.333333", true},
    {tKind::WholeDouble, "CINT(32767.99999999#)", "", "?OV ERROR", true},
    {tKind::WholeDouble, "CINT(2.5)", "", "00 00 00 00 00 00 00 82 / 2 / .666667", true},
    {tKind::WholeDouble, "CINT(-2.5)", "", "00 00 00 00 00 00 C0 82 / -3 / -1", true},
    {tKind::Assign, "1.00000006#", "", "4E 59 D9 80 00 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Assign, "1.0000000596046448#", "", "02 00 00 80 00 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Assign, "1.00000017881393#", "", "65 FF FF 7F 01 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Assign, "-1.00000006#", "", "4E 59 D9 80 00 00 80 81 / 01 00 80 81 / -1", true},
    {tKind::Assign, "15000000000#", "", "00 00 00 80 75 84 5F A2 / 76 84 5F A2 / 1.5E+10", true},
    {tKind::Assign, "CSNG(1.00000006#)", "", "00 00 00 00 01 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Assign, "1.00000005#", "", "6B CA 5F 6B 00 00 00 81 / 00 00 00 81 / 1", true},
    {tKind::Assign, ".99999997#", "", "B2 A6 26 7F FF FF 7F 80 / FF FF 7F 80 / 1", true},
    {tKind::Assign, "2/3#", "", "AB AA AA AA AA AA 2A 80 / AB AA 2A 80 / .666667", true},
    {tKind::Assign, "1#+1#/16777216#", "", "00 00 00 80 00 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Assign, "-1#-1#/16777216#", "", "00 00 00 80 00 00 80 81 / 01 00 80 81 / -1", true},
    {tKind::Assign, "1#+3#/16777216#", "", "00 00 00 80 01 00 00 81 / 02 00 00 81 / 1", true},
    {tKind::Assign, "CSNG(1#+1#/16777216#)", "", "00 00 00 00 01 00 00 81 / 01 00 00 81 / 1", true},
    {tKind::Rnd0, "1", "", "A0 0C 36 7B / .0222228", true},
    {tKind::Rnd10, "1", "", "1", true},
    {tKind::Rnd0, "2", "", "8C F9 6C 7F / .462841", true},
    {tKind::Rnd10, "2", "", "5", true},
    {tKind::Rnd0, "3", "", "E6 37 06 7F / .262145", true},
    {tKind::Rnd10, "3", "", "3", true},
    {tKind::Rnd0, "4", "", "E0 53 0B 7D / .0680311", true},
    {tKind::Rnd10, "4", "", "1", true},
    {tKind::Rnd0, "5", "", "B1 1F 6E 80 / .930171", true},
    {tKind::Rnd10, "5", "", "10", true},
    {tKind::Rnd0, "6", "", "44 7D 3C 7F / .368143", true},
    {tKind::Rnd10, "6", "", "4", true},
    {tKind::Rnd0, "7", "", "7C 4C 10 7E / .140917", true},
    {tKind::Rnd10, "7", "", "2", true},
    {tKind::Rnd0, "8", "", "B8 4A 4D 80 / .801921", true},
    {tKind::Rnd10, "8", "", "9", true},
    {tKind::Rnd0, "9", "", "BD 79 66 80 / .900295", true},
    {tKind::Rnd10, "9", "", "10", true},
    {tKind::Rnd0, "10", "", "3E 1C 78 80 / .969181", true},
    {tKind::Rnd10, "10", "", "10", true},
    {tKind::Using, "#.##^^^^", "-.0863", "-.86E-01", true},
    {tKind::Using, "#.##^^^^", ".000123", "0.12E-03", true},
    {tKind::Using, "#.##^^^^", "123456", "0.12E+06", true},
    {tKind::Using, "#.##^^^^", "0", "0.00E+00", true},
    {tKind::Using, "#.##^^^^", "1", "0.10E+01", true},
    {tKind::Using, "#.##^^^^", "-1", "-.10E+01", true},
    {tKind::Using, "#.##^^^^", "9.999", "1.00E+01", true},
    {tKind::Using, "#.##^^^^", "1E38", "0.10E+39", true},
    {tKind::Using, "#.##^^^^", "1/3#", "0.33D+00", true},
    {tKind::Using, "##.##^^^^", "-.0863", "-8.63E-02", true},
    {tKind::Using, "##.##^^^^", "123456", " 1.23E+05", true},
    {tKind::Using, "##.##^^^^-", "-123.45", "12.35E+01-", true},
    {tKind::Using, "##.##^^^^-", "-.0001", "10.00E-05-", true},
    {tKind::Using, "##.##^^^^-", "5", "50.00E-01 ", true},
    {tKind::Using, "+#.##^^^^", "123456", "+1.23E+05", true},
    {tKind::Using, "+#.##^^^^", "-123456", "-1.23E+05", true},
    {tKind::Using, "###.#^^^^", "12345.6", " 12.3E+03", true},
    {tKind::Using, ".####^^^^", "-3.14159", "%-.0314E+02", true},
    {tKind::Using, "#.#^^^", "5", "5.0[[[", true},
    {tKind::Using, "#.#########", "1/3", "0.333333000", true},
    {tKind::Using, "#.#########", "1/3#", "0.333333333", true},
    {tKind::Using, "#.#########", "2/3", "0.666667000", true},
    {tKind::Using, "#.#################", "1/3#", "0.33333333333333330", true},
    {tKind::Using, "#.#################", "2/3#", "0.66666666666666670", true},
    {tKind::Using, "##########", "1234567890!", "1234570000", true},
    {tKind::Using, "##########", "1234567890#", "1234567890", true},
    {tKind::Using, "#########", "1234567", "  1234570", true},
    {tKind::Using, "#.#######", "1.234567", "1.2345700", true},
    {tKind::Using, "##.##^^^^", "0", " 0.00E+00", true},
    {tKind::Using, "#.##^^^^", "-1E-38", "-.10E-37", true},
    {tKind::Using, "##########.##", "123456.7", "    123457.00", true},
    {tKind::Using, "#########.#########", "1/3", "        0.333333000", true},
    {tKind::Using, "###.#####", "2/3", "  0.66667", true},
    {tKind::Using, "###.#####", "-2/3", " -0.66667", true},
    {tKind::Using, "#.########", ".1", "0.10000000", true},
    {tKind::Using, "#.##################", ".1#", "0.100000000000000000", true},
};

// Picks the ROM image the machine starts from. A non-empty KELVANE_TEST_ROM environment variable
// wins; otherwise the image under the build's binary directory is used, so KELVANE_BINARY_DIR must
// be defined when this compiles.
std::string RomPath() {
    const char* chosen = std::getenv("KELVANE_TEST_ROM");
    // Checking *chosen as well as chosen makes a variable that is set but blank behave like an
    // unset one, instead of passing an empty path to --rom.
    return chosen && *chosen ? chosen : std::string(KELVANE_BINARY_DIR) + "/rom/image1.bin";
}

// ^ is typed with the up-arrow key.
std::string Keys(const std::string& text) {
    // Builds the key sequence for one program line, leaving the texts in Rows untouched.
    std::string keys;
    // Each '^' becomes the five characters "{UP}" and every other character passes through, so
    // "2^12" is typed as "2{UP}12" and the format "#.#^^^" as "#.#{UP}{UP}{UP}".
    for (char c : text) keys += c == '^' ? std::string("{UP}") : std::string(1, c);
    return keys;
}

// Types the program, runs it and returns the printer file's lines.
std::vector<std::string> Printed(const std::vector<std::string>& program) {
    // A new temporary directory per call keeps each run's printer file apart, and each call starts
    // the machine from scratch, which is what makes the RND runs see power-on state.
    tTempDir dir;
    const auto printer = dir / "printer.txt";
    std::string typed;
    // "\\n" is the two characters backslash and n, not a newline; it is left for the --type option
    // to turn into Enter after each program line.
    for (const auto& line : program) typed += Keys(line) + "\\n";
    // The options are listed in the order the session needs them. First wait for the MEMORY SIZE?
    // prompt and answer it with Enter alone, then wait for READY, attach the printer file and set
    // the timeout. Then type the whole program followed by CLS:RUN, and wait for READY, a real
    // newline and the > prompt once the program ends. Typing the program before RUN means every
    // row line is stored before any of them executes.
    const std::vector<std::string> arguments{"--rom", RomPath(), "--until", "MEMORY SIZE?", "--type", "\\n",
                                             "--until", "READY", "--printer", printer.string(), "--timeout", "600",
                                             "--type", typed + "CLS:RUN\\n", "--until", "READY\n>"};
    std::ostringstream out, err;
    // EXPECT rather than ASSERT: a failed or timed-out run is reported with the runner's error
    // stream, but the printer file is still read. Whatever was printed before the failure is then
    // compared, and rows past it show up as "(missing)".
    EXPECT_EQ(RunHeadless(arguments, dir.Path, out, err, tPrinterFile::Open), 0) << err.str();
    // If the printer file was never created the stream fails to open and the loop below yields no
    // lines, so every row of the kind becomes "(missing)".
    std::ifstream in(printer);
    std::vector<std::string> lines;
    // std::getline drops only the '\n', so each entry is one printed line exactly as the printer
    // file holds it, leading spaces included.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Strips spaces only, not tabs or carriage returns, from both ends.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-space string gives "". Otherwise the length is last - first + 1; for " -.5 "
    // first is 1 and last is 3, so substr(1, 3) gives "-.5".
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A record "# E b b b b @ text" of the subroutines below: the bytes in hex and the
// text, or the error's message when E (error code / 2 + 1) is not 0.
std::string Record(const std::string& line, bool* failed = nullptr) {
    static const std::map<int, std::string> messages{{5, "?FC ERROR"}, {6, "?OV ERROR"}, {11, "?/0 ERROR"}};
    const auto at = line.find('@');
    std::istringstream numbers(line.substr(1, at == std::string::npos ? std::string::npos : at - 1));
    int error = -1;
    numbers >> error;
    if (failed) *failed = error != 0;
    if (error != 0) {
        if (messages.count(error)) return messages.at(error);
        std::string unknown = "error ";
        unknown += std::to_string(error);
        return unknown;
    }
    std::string text;
    // Each PEEK value 0..255 becomes two upper-case hex digits and a space, e.g. 218 becomes "DA
    // ". The buffer holds those three characters plus the terminator.
    for (int byte; numbers >> byte;) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X ", byte);
        text += hex;
    }
    // The last byte's trailing space plus "/ " gives the " / " join used in Rows, e.g. "DA 0F 49
    // 00 / ". The PRINT text is then appended trimmed of the spaces BASIC puts around numbers.
    text += "/ ";
    // Without an '@' no text is appended, leaving the string ending in "/ ".
    if (at != std::string::npos) text += Trimmed(line.substr(at + 1));
    return text;
}

const std::vector<std::string> Subroutines{
    "1 ON ERROR GOTO 9100",
    "2 GOTO 10",
    "9000 P=VARPTR(A!):LPRINT \"#\";E;:IF E=0 THEN FOR I=0 TO 3:LPRINT PEEK(P+I);:NEXT:LPRINT \"@\";:LPRINT A!:RETURN",
    "9001 LPRINT:RETURN",
    "9010 P=VARPTR(A#):LPRINT \"#\";E;:IF E=0 THEN FOR I=0 TO 7:LPRINT PEEK(P+I);:NEXT:LPRINT \"@\";:LPRINT A#:RETURN",
    "9011 LPRINT:RETURN",
    "9100 E=ERR/2+1:RESUME NEXT",
};

// What ours gives for the rows of one kind, in the order of Rows.
std::vector<std::string> Actual(tKind kind) {
    // Starts from the shared subroutines; the row lines appended below are numbered from 10
    // upward.
    std::vector<std::string> program = Subroutines;
    std::vector<const tRow*> rows;
    for (const auto& row : Rows) {
        if (row.Kind != kind) continue;
        // The row text is pasted unquoted into BASIC, so it must be a complete expression; its '^'
        // characters are turned into key presses later by Printed.
        const std::string e = row.Text;
        std::string line;
        switch (kind) {
        case tKind::Single: line = "E=0:A!=" + e + ":GOSUB 9000"; break;
        // The expression is evaluated three times: into A# for the record, printed as typed, and
        // divided by 3 inside parentheses so that e.g. 2#^12 is divided as a whole rather than
        // binding as 2#^(12/3). Rows hold four fields for these rows.
        case tKind::PowerDouble: line = "E=0:A#=" + e + ":GOSUB 9010:LPRINT " + e + ":LPRINT (" + e + ")/3"; break;
        case tKind::WholeDouble:
            // The two PRINTs run only when the assignment succeeded, so a failing row prints just
            // its error record. Without the parentheses, e/3 still divides the whole call, since
            // every WholeDouble text is a single function call.
            line = "E=0:A#=" + e + ":GOSUB 9010:IF E=0 THEN LPRINT " + e + ":LPRINT " + e + "/3";
            break;
        // The same expression goes into both variables so the double's bytes can be set beside the
        // single's bytes and text, showing how the ROM rounds a double down to single. 9010's
        // record is printed first, then 9000's.
        case tKind::Assign: line = "E=0:A#=" + e + ":A!=" + e + ":GOSUB 9010:GOSUB 9000"; break;
        // No subroutine or error handling is involved: the "#" marks the line and the USING output
        // follows on the same line, with the format quoted and the value after the semicolon.
        case tKind::Using: line = "LPRINT \"#\";:LPRINT USING \"" + e + "\";" + row.Value; break;
        // RND kinds fall here with an empty line; they build their own program below and never use
        // this one.
        default: break;
        }
        // Numbering starts at 10 and must stay below 9000, or row lines would replace the
        // subroutines. The END line takes 10 + N, so a kind can hold at most 8989 rows.
        program.push_back(std::to_string(10 + rows.size()) + " " + line);
        rows.push_back(&row);
    }
    std::vector<std::string> results;
    if (kind == tKind::Rnd0 || kind == tKind::Rnd10) {
        // After power-on: the first ten calls.
        const auto lines = Printed(kind == tKind::Rnd0
                                       ? std::vector<std::string>{Subroutines[2], Subroutines[3],
                                                                  "10 FOR K=1 TO 10:E=0:A!=RND(0):GOSUB 9000:NEXT:END"}
                                       : std::vector<std::string>{"10 FOR K=1 TO 10:LPRINT RND(10):NEXT"});
        // Blank printer lines are skipped. Rnd0 lines become records like Single's, "A0 0C 36 7B /
        // .0222228". Rnd10 lines are just the trimmed number, e.g. " 5 " becomes "5".
        for (const auto& line : lines)
            if (!Trimmed(line).empty()) results.push_back(kind == tKind::Rnd0 ? Record(line) : Trimmed(line));
        return results;
    }
    program.push_back(std::to_string(10 + rows.size()) + " END");
    const auto lines = Printed(program);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only lines starting with '#' open a result. The follow-up PRINT lines are taken through
        // i + k below, and when the loop reaches them they are skipped here because they do not
        // start with '#'.
        if (lines[i].empty() || lines[i][0] != '#') continue;
        bool failed = false;
        // Using lines drop only the '#' and keep leading spaces, because those spaces are part of
        // the expected text, as in " 1.23E+05".
        std::string result = kind == tKind::Using ? lines[i].substr(1) : Record(lines[i], &failed);
        // WholeDouble keeps just the bytes and drops A#'s printed text. The two PRINTs are then
        // added instead, e.g. "00 00 00 00 00 00 00 82 / 2" becomes "00 00 00 00 00 00 00 82" and
        // then "... 82 / 2 / .666667".
        if (kind == tKind::WholeDouble && !failed) result = result.substr(0, result.find(" / "));
        // PowerDouble keeps A#'s text as well, so its result gets four fields. The bound i + k <
        // lines.size() stops at the file's end, and a truncated file yields fewer fields, which
        // then fails to equal the row.
        if (kind == tKind::PowerDouble || (kind == tKind::WholeDouble && !failed)) {
            // the two PRINTs that follow the record (PRINT A# stays for the double power rows)
            for (size_t k = 1; k <= 2 && i + k < lines.size(); ++k) result += " / " + Trimmed(lines[i + k]);
        } else if (kind == tKind::Assign && i + 1 < lines.size()) {
            // the single's record follows the double's: its bytes and its text
            const std::string single = Record(lines[++i]);
            // The ++i above consumes the single's record line so the loop does not take it as a
            // result of its own. The double's text is cut at " / " and the single's full record
            // appended, e.g. "4E 59 D9 80 00 00 00 81 / 01 00 00 81 / 1".
            result = result.substr(0, result.find(" / ")) + " / " + single;
        }
        // One result per '#' line in printed order, which follows the BASIC line order and so the
        // order of this kind's rows in Rows.
        results.push_back(result);
    }
    return results;
}

// Starts seven machines, one per kind, each running its kind's whole program. Asserts only the
// rows marked as matching, but counts and prints every row that matches.
TEST(Level2Numbers, RowsMatchLevelTwo) {
    int matching = 0;
    for (const tKind kind : {tKind::Single, tKind::PowerDouble, tKind::WholeDouble, tKind::Assign, tKind::Rnd0,
                             tKind::Rnd10, tKind::Using}) {
        // Results of one kind are indexed by n, the position of the row among that kind's rows;
        // rows of other kinds in between do not advance it.
        const auto actual = Actual(kind);
        size_t n = 0;
        for (const auto& row : Rows) {
            if (row.Kind != kind) continue;
            // "(missing)" equals no Level2 string, so when a run prints too few records every
            // marked row past the end fails. Results beyond the last row of the kind are ignored.
            const std::string ours = n < actual.size() ? actual[n] : "(missing)";
            const bool rnd = kind == tKind::Rnd0 || kind == tKind::Rnd10;
            // Counted whether or not the row is marked, so an unmarked row that now gives Level
            // II's result raises the printed total without being asserted.
            if (ours == row.Level2) ++matching;
            if (row.Matches) {
                // The failure message names the row: RND rows add "RND call" before the call
                // number, and Using rows show the format followed by the value, which is empty for
                // other kinds.
                EXPECT_EQ(ours, row.Level2) << (rnd ? "RND call " : "") << row.Text << " " << row.Value;
            }
            ++n;
        }
    }
    // The denominator is the number of rows of all kinds together, including the twenty RND rows
    // and the Using rows, so the line reports overall agreement with Level II.
    std::cout << "Level II rows matched: " << matching << " of " << std::size(Rows) << "\n";
}

} // namespace
