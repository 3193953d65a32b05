#pragma once
// The listing the printer window shows: the lines printed so far, the newest last,
// at most MaxLines of them (the oldest go first), and the line in progress. When
// lines have gone, a notice saying how many leads the listing wherever it is
// shown, saved or printed, so that nothing vanishes unannounced.
#include <cstdint>
#include <deque>
#include <string>

#include "memory/printer_port.h"
#include "printer/line_assembler.h"

namespace kelvane {

class tPrinterListing : public tPrinter {
public:
    static constexpr size_t MaxLines = 10000;

    tPrinterListing();
    tPrinterListing(const tPrinterListing&) = delete;
    tPrinterListing& operator=(const tPrinterListing&) = delete;

    void PrintByte(uint8_t value) override { Assembler.Feed(value); }

    const std::deque<std::string>& Lines() const { return Ended; }
    const std::string& Pending() const { return Assembler.Pending(); }
    // How many lines have ended since the start (or the last Clear), dropped ones
    // included: a view that shows the listing follows it by this count.
    uint64_t LinesEnded() const { return EndedCount; }
    // Lines dropped from the front to keep MaxLines.
    uint64_t LinesDropped() const { return EndedCount - Ended.size(); }
    // The notice line about them; empty while none was dropped.
    std::string DroppedNotice() const;

    void SetColumns(int columns) { Assembler.SetColumns(columns); }
    int Columns() const { return Assembler.Columns(); }
    // Empties the listing, the line in progress too.
    void Clear();
    // Every line in order, the one in progress too when it holds anything, after
    // the notice about dropped lines when there is one.
    template <class tVisit>
    void ForEachLine(tVisit visit) const {
        if (LinesDropped() > 0) visit(DroppedNotice());
        for (const auto& line : Ended) visit(line);
        if (!Pending().empty()) visit(Pending());
    }
    // ForEachLine's lines, each ended by a line feed: the listing as a text file.
    std::string Text() const;

private:
    tLineAssembler Assembler;
    std::deque<std::string> Ended;
    uint64_t EndedCount = 0;
};

} // namespace kelvane
