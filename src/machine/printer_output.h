#pragma once
// What the headless runner's --printer FILE cables to the printer port. The
// printer's line rules live above the machine, so the program that owns the
// runner hands it the opener.
#include <functional>
#include <memory>
#include <string>

#include "memory/printer_port.h"

namespace kelvane {

class tPrinterOutput : public tPrinter {
public:
    // Ends the line in progress and closes the file. Empty, or what went wrong
    // since the file was opened.
    virtual std::string Finish() = 0;
};

// Opens FILE for appending; none, with problem set to one line, when it cannot.
using tPrinterOpener = std::function<std::unique_ptr<tPrinterOutput>(const std::string& file, std::string& problem)>;

} // namespace kelvane
