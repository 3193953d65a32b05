#pragma once
// A host whose file dialogs answer from a script and which records what it was asked.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"

namespace kelvane::testing {

class tScriptedHost : public tHost {
public:
    // Answers of the save / open dialogs in order; nothing = cancelled. An empty
    // script cancels.
    std::deque<std::optional<std::string>> SaveAnswers, OpenAnswers;
    std::vector<tFileDialogRequest> SaveRequests, OpenRequests;
    std::vector<std::string> Errors;
    int HandOvers = 0;
    int Waits = 0;
    double Now = 0.0;

    void HandOver() override { ++HandOvers; }
    void WaitForEvent() override { ++Waits; }
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return Next(SaveAnswers);
    }
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override {
        OpenRequests.push_back(request);
        return Next(OpenAnswers);
    }
    void ReportError(std::string_view text) override { Errors.emplace_back(text); }
    double NowSeconds() override { return Now; }

private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& script) {
        if (script.empty()) return std::nullopt;
        auto answer = script.front();
        script.pop_front();
        return answer;
    }
};

} // namespace kelvane::testing
