/*
 * Keeps the ended lines in a deque bounded by MaxLines, with a running count of every line ended,
 * and turns that count into the notice about dropped lines.
 */
#include "printer/printer_listing.h"

namespace kelvane {

tPrinterListing::tPrinterListing() {
    Assembler.OnLine = [this](std::string_view line) {
        Ended.emplace_back(line);
        // The count keeps rising after lines are dropped, so LinesDropped is the count minus the
        // deque's size.
        if (Ended.size() > MaxLines) Ended.pop_front();
        ++EndedCount;
    };
}

void tPrinterListing::Clear() {
    Ended.clear();
    EndedCount = 0;
    Assembler.Reset();
}

std::string tPrinterListing::DroppedNotice() const {
    const uint64_t dropped = LinesDropped();
    // For example, after 10001 lines have ended, one was dropped and the singular wording is used.
    if (dropped == 0) return {};
    return "*** " + std::to_string(dropped) + (dropped == 1 ? " earlier line was" : " earlier lines were") +
           " dropped: the printer keeps the last " + std::to_string(MaxLines) + " lines ***";
}

std::string tPrinterListing::Text() const {
    std::string text;
    ForEachLine([&text](const std::string& line) { text.append(line).push_back('\n'); });
    return text;
}

} // namespace kelvane
