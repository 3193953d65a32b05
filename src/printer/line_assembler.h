#pragma once
// Bytes sent to the printer, gathered into lines the way a line printer puts them
// on paper: carriage return or line feed ends a line, form feed leaves a blank line
// as the page mark, and a line wider than the paper goes on in the next line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvane {

inline constexpr int NarrowColumns = 80;
inline constexpr int WideColumns = 132;

class tLineAssembler {
public:
    // Called with each line as it ends, without its ending.
    std::function<void(std::string_view line)> OnLine;

    void Feed(uint8_t byte);
    // Ends the line in progress if it holds anything (nothing more will come).
    void Flush();
    // Drops the line in progress.
    void Reset();
    // A narrower paper breaks the line in progress at once.
    void SetColumns(int columns);
    int Columns() const { return Width; }
    const std::string& Pending() const { return Line; }

private:
    void EndLine();

    std::string Line;
    int Width = NarrowColumns;
    // A line feed right after a carriage return belongs to it and adds nothing.
    bool AfterCarriageReturn = false;
};

} // namespace kelvane
