#pragma once
// A host for loop tests: hand-overs and waits count their calls and run an
// optional script step.
#include <functional>
#include <optional>
#include <string>

#include "common/host.h"

namespace kelvane {

// HandOver and WaitForEvent count their calls and run an optional script step
// (given the 1-based number of the call).
class tScriptedHost : public tHost {
public:
    std::function<void(int)> OnHandOver;
    std::function<void(int)> OnWaitForEvent;
    int HandOvers = 0;
    int Waits = 0;

    void HandOver() override {
        ++HandOvers;
        if (OnHandOver) OnHandOver(HandOvers);
    }
    void WaitForEvent() override {
        ++Waits;
        if (OnWaitForEvent) OnWaitForEvent(Waits);
    }
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest&) override { return {}; }
    void ReportError(std::string_view) override {}
    double NowSeconds() override { return 0.0; }
};

} // namespace kelvane
