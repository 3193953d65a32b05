#pragma once
// Printer output appended to a text file as each line ends: what kelvane-run
// --printer writes.
#include <cstdio>
#include <memory>
#include <string>

#include "machine/printer_output.h"
#include "printer/line_assembler.h"

namespace kelvane {

class tPrinterFile final : public tPrinterOutput {
public:
    // A tPrinterOpener.
    static std::unique_ptr<tPrinterOutput> Open(const std::string& file, std::string& problem);
    ~tPrinterFile() override;

    void PrintByte(uint8_t value) override { Assembler.Feed(value); }
    std::string Finish() override;

private:
    tPrinterFile(std::FILE* file, std::string name);
    void Append(std::string_view line);

    std::FILE* File;
    std::string Name;
    std::string Problem;
    tLineAssembler Assembler;
};

} // namespace kelvane
