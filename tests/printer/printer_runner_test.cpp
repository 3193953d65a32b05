// End to end: kelvane-run --printer with a machine-language program that prints
// the way the Level II ROM does, waiting for a ready status before each byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "machine/run_program.h"
#include "machine/temp_dir.h"

using namespace kelvane::testing;

namespace {

// A load module: at 7000h a loop that sends "HELLO" and CR to 37E8h, each byte
// once (status AND F0h) = 30h, then halts; entered at 7000h.
const std::vector<uint8_t> HelloPrinterModule{
    0x01, 0x24, 0x00, 0x70, // load block, 34 bytes at 7000h
    0x21, 0x1B, 0x70,       // 7000h  LD HL,701Bh (the text)
    0x7E,                   // 7003h  next: LD A,(HL)
    0xB7,                   // 7004h  OR A
    0x28, 0x11,             // 7005h  JR Z,done
    0x47,                   // 7007h  LD B,A
    0x3A, 0xE8, 0x37,       // 7008h  wait: LD A,(37E8h)
    0xE6, 0xF0,             // 700Bh  AND F0h
    0xFE, 0x30,             // 700Dh  CP 30h
    0x20, 0xF7,             // 700Fh  JR NZ,wait
    0x78,                   // 7011h  LD A,B
    0x32, 0xE8, 0x37,       // 7012h  LD (37E8h),A
    0x23,                   // 7015h  INC HL
    0x18, 0xEB,             // 7016h  JR next
    0x76,                   // 7018h  done: HALT
    0x18, 0xFD,             // 7019h  JR done
    'H', 'E', 'L', 'L', 'O', 0x0D, 0x00, // 701Bh
    0x02, 0x02, 0x00, 0x70, // entry 7000h
};

// At 7000h, called by USR: sends "LPRINT" and CR through the ROM's 003Bh, which
// goes through the printer DCB to the ROM's printer driver.
const std::vector<uint8_t> RomPrintRoutine{
    0x21, 0x0E, 0x70,       // 7000h  LD HL,700Eh (the text)
    0x7E,                   // 7003h  next: LD A,(HL)
    0xB7,                   // 7004h  OR A
    0xC8,                   // 7005h  RET Z
    0xE5,                   // 7006h  PUSH HL
    0xCD, 0x3B, 0x00,       // 7007h  CALL 003Bh
    0xE1,                   // 700Ah  POP HL
    0x23,                   // 700Bh  INC HL
    0x18, 0xF5,             // 700Ch  JR next
    'L', 'P', 'R', 'I', 'N', 'T', 0x0D, 0x00, // 700Eh
};

struct PrinterRunner : ::testing::Test {
    tTempDir dir;

    tOutcome Run(const std::vector<std::string>& arguments) { return RunRunnerProgram(dir, arguments); }

    std::string Text(const std::string& name) {
        const auto bytes = tTempDir::Read(dir / name);
        return {bytes.begin(), bytes.end()};
    }
};

} // namespace

TEST_F(PrinterRunner, ProgramPollingTheStatusPrintsALineIntoTheFile) {
    ASSERT_EQ(::access(RunnerBinary.c_str(), X_OK), 0) << RunnerBinary << " is not built";
    const auto module = dir.Write("hello.cmd", HelloPrinterModule).string();
    const auto out = (dir / "out.txt").string();
    const std::vector<std::string> run{"--printer", out, "--load", module, "--seconds", "0.05"};
    ASSERT_EQ(Run(run).Status, 0);
    EXPECT_EQ(Text("out.txt"), "HELLO\n");
    ASSERT_EQ(Run(run).Status, 0);
    EXPECT_EQ(Text("out.txt"), "HELLO\nHELLO\n") << "a second run appends";

    EXPECT_EQ(Run({"--load", module, "--seconds", "0.05"}).Status, 0) << "without --printer the printer is ready too";
    const auto unopenable = Run({"--printer", (dir / "none" / "out.txt").string(), "--load", module});
    EXPECT_EQ(unopenable.Status, 2);
    EXPECT_NE(unopenable.Err.find("Cannot open the printer file"), std::string::npos) << unopenable.Err;
    const auto full = Run({"--printer", "/dev/full", "--load", module, "--seconds", "0.05"});
    EXPECT_EQ(full.Status, 1) << "a printer file that could not be written fails the run";
    EXPECT_NE(full.Err.find("Cannot write the printer file"), std::string::npos) << full.Err;
}

TEST_F(PrinterRunner, TheBuiltInRomsPrinterRoutineReachesTheFile) {
    const auto routine = dir.Write("print.bin", RomPrintRoutine).string();
    const auto out = (dir / "out.txt").string();
    const auto result = Run({"--printer", out, "--mem", routine + "@7000", "--until", "MEMORY SIZE?", "--type", "\\n",
                             "--until", ">", "--type", "POKE 16526,0:POKE 16527,112:X=USR(0)\\n", "--until",
                             "X=USR(0)\\nREADY"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(Text("out.txt"), "LPRINT\n");
}
