#pragma once
// The host seam: everything the emulated machine asks of the world outside it.
// The desktop program answers with Qt, the headless runner from its command line,
// tests with a script.
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

struct tFileDialogRequest {
    std::string Title;        // e.g. " Save BASIC Program" (leading blank intended)
    std::string Filter;       // "All files (*.*)|*.*|Basic Program (*.bas)|*.bas"
    int FilterIndex = 1;      // 1-based entry of Filter preselected
    std::string FileName;     // preset file name, may be empty
};

class tHost {
public:
    virtual ~tHost() = default;
    // Hand control to the window system: process every pending event, then return.
    virtual void HandOver() = 0;
    // Block until at least one event arrives, process the pending ones, return.
    // Used while the processor is halted, so that waiting costs no CPU.
    virtual void WaitForEvent() = 0;
    // Ask the user for a file to write / to read. No value when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) = 0;
    // Tell the user that something failed; the machine keeps running.
    virtual void ReportError(std::string_view text) = 0;
    // Monotonic wall-clock time in seconds.
    virtual double NowSeconds() = 0;
};

} // namespace kelvane
