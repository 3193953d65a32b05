// kelvane-run: the headless runner. Everything but reading the command line lives in
// the core (machine/runner.h), where the tests reach it; the printer's file output
// comes from the printer folder above it.
#include <iostream>
#include <string>
#include <vector>

#include "machine/rom_lookup.h"
#include "machine/runner.h"
#include "printer/printer_file.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = kelvane::RunHeadless(arguments, kelvane::ProgramDirectory(argc > 0 ? argv[0] : ""), std::cout,
                                            std::cerr, kelvane::tPrinterFile::Open);
    std::cout.flush();
    return status;
}
