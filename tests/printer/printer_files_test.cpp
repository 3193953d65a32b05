// The printer's files: the runner's printer file, appended a line at a time, and
// the listing saved whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "machine/temp_dir.h"
#include "printer/printer_file.h"
#include "printer/text_file.h"

using namespace kelvane;
using kelvane::testing::tTempDir;

namespace {

// The raw bytes become a string byte for byte, so the line endings in the file are compared
// exactly.
std::string ReadText(const std::filesystem::path& file) {
    const auto bytes = tTempDir::Read(file);
    return {bytes.begin(), bytes.end()};
}

// Takes the tPrinter interface and feeds it one byte at a time, the way the port does.
void Print(tPrinter& printer, const std::string& text) {
    for (char byte : text) printer.PrintByte(static_cast<uint8_t>(byte));
}

} // namespace

// The file already holds OLD\n, and it is kept: Open appends rather than truncating. CR LF writes
// HELLO\n at once. WOR stays open until Finish writes it with a newline; Finish returns an empty
// string on success, and a second Finish adds nothing.
TEST(PrinterFile, AppendsEachLineAsItEndsAndTheOpenLineAtTheEnd) {
    tTempDir dir;
    const auto file = dir.Write("out.txt", {'O', 'L', 'D', '\n'});
    std::string problem;
    auto printer = tPrinterFile::Open(file.string(), problem);
    ASSERT_TRUE(printer) << problem;
    Print(*printer, "HELLO\r\nWOR");
    EXPECT_EQ(ReadText(file), "OLD\nHELLO\n") << "the line is in the file before the run ends";
    EXPECT_EQ(printer->Finish(), "");
    EXPECT_EQ(ReadText(file), "OLD\nHELLO\nWOR\n");
    EXPECT_EQ(printer->Finish(), "") << "finishing twice writes nothing more";
    EXPECT_EQ(ReadText(file), "OLD\nHELLO\nWOR\n");
}

TEST(PrinterFile, OpenAndWriteFailuresAreReported) {
    tTempDir dir;
    std::string problem;
    // A missing directory makes Open return nothing, with a problem text that names the path.
    EXPECT_FALSE(tPrinterFile::Open((dir / "no-dir" / "out.txt").string(), problem));
    EXPECT_NE(problem.find("Cannot open the printer file"), std::string::npos) << problem;
    EXPECT_NE(problem.find("no-dir/out.txt"), std::string::npos) << problem;

    // Opening /dev/full succeeds, but its writes fail, so here the failure is reported in the text
    // Finish returns.
    auto full = tPrinterFile::Open("/dev/full", problem);
    ASSERT_TRUE(full);
    Print(*full, "HELLO\r");
    const std::string written = full->Finish();
    EXPECT_NE(written.find("Cannot write the printer file \"/dev/full\""), std::string::npos) << written;
}

// SaveTextFile returns an empty string on success and a message otherwise, and it replaces the
// whole file each time.
TEST(SaveTextFile, WritesOrReplacesWholeAndLeavesNothingBehindOnFailure) {
    tTempDir dir;
    const auto file = dir / "listing.txt";
    EXPECT_EQ(SaveTextFile(file, "A\nB\n"), "");
    EXPECT_EQ(ReadText(file), "A\nB\n");
    EXPECT_EQ(SaveTextFile(file, "C\n"), "");
    EXPECT_EQ(ReadText(file), "C\n") << "replaced, not appended";
    // The umask can only be read by setting it, so it is set to 0 and then restored. With a mask
    // of 022, the expected permissions are 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0666 & ~mask))
        << "the usual permissions of a new file, not a temporary's";

    const auto taken = dir / "taken";
    std::filesystem::create_directory(taken);
    // A directory at the target cannot be replaced: the message quotes the path, and the directory
    // is still there afterwards.
    const std::string problem = SaveTextFile(taken, "X\n");
    EXPECT_NE(problem.find("Cannot save \"" + taken.string() + "\""), std::string::npos) << problem;
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_FALSE(SaveTextFile(dir / "none" / "x.txt", "X\n").empty());
    // Counting exactly two entries shows that neither failed save left a temporary or partial file
    // behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path)) ++entries;
    EXPECT_EQ(entries, 2) << "listing.txt and taken only: no half-written file";
}

// TextFileName adds .txt only to a name without an extension. A dot in a directory name such as
// v1.2 does not count, and an existing directory or an empty path comes back unchanged.
TEST(SaveTextFile, ANameWithoutExtensionGetsTxt) {
    tTempDir dir;
    const auto taken = dir / "taken";
    std::filesystem::create_directory(taken);
    const std::pair<std::filesystem::path, std::filesystem::path> cases[] = {
        {"/home/u/listing", "/home/u/listing.txt"}, {"/home/u/listing.txt", "/home/u/listing.txt"},
        {"/home/u/run.LST", "/home/u/run.LST"},     {"/home/u/v1.2/out", "/home/u/v1.2/out.txt"},
        {taken, taken},                             {"", ""},
    };
    for (const auto& [chosen, saved] : cases) EXPECT_EQ(TextFileName(chosen), saved) << chosen;
}
