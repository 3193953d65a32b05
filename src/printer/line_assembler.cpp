#include "printer/line_assembler.h"

namespace kelvane {

namespace {

constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t FormFeed = 0x0C;
constexpr uint8_t CarriageReturn = 0x0D;

// The printers of the machine print 7-bit ASCII; other control codes and codes
// with bit 7 set have nothing to show in a text listing.
bool Printable(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

} // namespace

void tLineAssembler::Feed(uint8_t byte) {
    switch (byte) {
    case CarriageReturn:
        EndLine();
        AfterCarriageReturn = true;
        return;
    case LineFeed:
        if (!AfterCarriageReturn) EndLine();
        AfterCarriageReturn = false;
        return;
    case FormFeed:
        Flush();
        EndLine(); // the empty line that marks the new page
        AfterCarriageReturn = false;
        return;
    default: break;
    }
    if (!Printable(byte)) return; // ignored: it changes nothing, not even a pending CR
    AfterCarriageReturn = false;
    if (static_cast<int>(Line.size()) >= Width) EndLine();
    Line.push_back(static_cast<char>(byte));
}

void tLineAssembler::Flush() {
    if (!Line.empty()) EndLine();
}

void tLineAssembler::Reset() {
    Line.clear();
    AfterCarriageReturn = false;
}

void tLineAssembler::SetColumns(int columns) {
    Width = columns;
    while (static_cast<int>(Line.size()) > Width) {
        const std::string rest = Line.substr(static_cast<size_t>(Width));
        Line.resize(static_cast<size_t>(Width));
        EndLine();
        Line = rest;
    }
}

void tLineAssembler::EndLine() {
    if (OnLine) OnLine(Line);
    Line.clear();
}

} // namespace kelvane
