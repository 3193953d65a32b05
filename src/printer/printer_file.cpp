/*
 * Printer bytes go through a tLineAssembler whose OnLine appends each ended line, with a newline,
 * to a file opened for appending, and flushes it. The first failure is kept in Problem, and after
 * that nothing more is written. Finish ends the pending line, closes the file and returns that
 * message. The destructor calls Finish, so a line in progress still reaches the file.
 */
#include "printer/printer_file.h"

#include <cerrno>
#include <cstring>

namespace kelvane {

namespace {

std::string Failure(std::string_view action, const std::string& name) {
    // errno is read here, straight after the failing call it describes.
    return "Cannot " + std::string{action} + " the printer file \"" + name + "\": " + std::strerror(errno);
}

} // namespace

std::unique_ptr<tPrinterOutput> tPrinterFile::Open(const std::string& file, std::string& problem) {
    // Append mode keeps whatever the file already holds and adds the new output after it.
    std::FILE* handle = std::fopen(file.c_str(), "a");
    if (!handle) {
        problem = Failure("open", file);
        return nullptr;
    }
    // The constructor is private, so the object is created with new instead of make_unique.
    return std::unique_ptr<tPrinterOutput>(new tPrinterFile(handle, file));
}

tPrinterFile::tPrinterFile(std::FILE* file, std::string name) : File(file), Name(std::move(name)) {
    Assembler.OnLine = [this](std::string_view line) { Append(line); };
}

tPrinterFile::~tPrinterFile() { Finish(); }

// Each line reaches the file as it ends, so the file can be followed while the
// machine runs.
void tPrinterFile::Append(std::string_view line) {
    if (!File || !Problem.empty()) return;
    if (std::fwrite(line.data(), 1, line.size(), File) != line.size() || std::fputc('\n', File) == EOF ||
        std::fflush(File) != 0)
        Problem = Failure("write", Name);
}

std::string tPrinterFile::Finish() {
    // A second call finds File already closed and only returns the earlier problem.
    if (!File) return Problem;
    Assembler.Flush();
    if (std::fclose(File) != 0 && Problem.empty()) Problem = Failure("write", Name);
    File = nullptr;
    return Problem;
}

} // namespace kelvane
