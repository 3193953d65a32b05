// Text to machine code: the last number in the text is swapped for each
// placeholder in turn until the text equals a template.
#include <cctype>
#include <optional>

#include "common/strings.h"
#include "disasm/disass_z80.h"

namespace kelvane {
namespace {

constexpr std::string_view GroupPrefixes[GroupCount] = {"",    "DD ",    "FD ",   "ED ",
                                                        "CB ", "DD CB ", "FD CB "};

struct tPass {
    std::string_view Placeholder;
    int32_t Limit; // widest value the placeholder takes
};
// Passes 1-4; pass 0 tries the text as it stands.
constexpr tPass PlaceholderPasses[] = {{"n", 0xFF}, {"nn", 0xFFFF}, {"d", 0xFF}, {"rr", 0xFF}};
constexpr int WordPass = 2;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F');
}

// Only a decimal digit starts a number, so "C3A6" in JP C3A6 is a C and 3A6.
struct tNumberSpan {
    size_t First = 0;
    size_t End = 0;
};
struct tNumbersFound {
    std::optional<tNumberSpan> Last, BeforeLast;
};
tNumbersFound ScanNumbers(std::string_view text) {
    tNumbersFound found;
    for (size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && IsHexDigit(text[end]))
            ++end;
        found.BeforeLast = found.Last;
        found.Last = tNumberSpan{i, end};
        i = end;
    }
    return found;
}

// A number's value. Past 32 bits it saturates rather than wrapping as
// HexToInt does, so that LD BC,100000005 fails the width check instead of
// passing as 5.
int64_t NumberValue(std::string_view digits) {
    constexpr int64_t Saturated = int64_t{1} << 32;
    int64_t value = 0;
    for (char c : digits) {
        value = value * 16 + (IsDigit(c) ? c - '0' : c - 'A' + 10);
        if (value > Saturated) value = Saturated;
    }
    return value;
}

std::string LowByteText(int64_t value) {
    return HexByte(static_cast<uint8_t>(value & 0xFF));
}

bool Fits(int64_t value, int64_t limit) {
    return value >= 0 && value <= limit;
}

} // namespace

std::string tDisassZ80::CompactBlanks(std::string_view text) {
    text = TrimBlanks(text);
    const auto firstBlank = text.find(' ');
    std::string result(text.substr(0, firstBlank));
    if (firstBlank == std::string_view::npos) return result;
    result += ' ';
    for (char c : text.substr(firstBlank))
        if (c != ' ') result += c;
    return result;
}

void tDisassZ80::BuildMatchIndex() {
    for (int group = 1; group <= GroupCount; ++group)
        for (int op = 0; op < 256; ++op) {
            const auto opByte = static_cast<uint8_t>(op);
            MatchIndex.try_emplace(Template(group, opByte), tMatch{group, opByte});
        }
}

const tDisassZ80::tMatch* tDisassZ80::FindMatch(const std::string& candidate) const {
    const auto it = MatchIndex.find(candidate);
    return it == MatchIndex.end() ? nullptr : &it->second;
}

void tDisassZ80::Assemble(std::string_view Text, std::string_view AddrText,
                          std::string& HexText) const {
    HexText.clear();
    const std::string s = CompactBlanks(Text);

    // The text around the number that the passes replace: before + number + after.
    std::string before = s, number, after;
    std::optional<std::string> storedImmediate;
    const auto numbers = ScanNumbers(s);
    if (numbers.Last) {
        auto span = *numbers.Last;
        // LD (IX+d),n holds two numbers; the immediate is set aside and the
        // displacement becomes the number to match.
        if (numbers.BeforeLast && (s.starts_with("LD (IX") || s.starts_with("LD (IY"))) {
            storedImmediate = s.substr(span.First, span.End - span.First);
            const auto displacement = *numbers.BeforeLast;
            after = s.substr(displacement.End, span.First - displacement.End) + "n";
            span = displacement;
        } else {
            after = s.substr(span.End);
        }
        before = s.substr(0, span.First);
        number = s.substr(span.First, span.End - span.First);
        // Digits glued to a word ("JP n2", "JP 01n") are no number: the placeholder passes
        // would otherwise grow the word into another one ("JP nn") and give a
        // short instruction.
        const auto wordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        if ((!before.empty() && wordCharacter(before.back())) || (!storedImmediate && !after.empty() && wordCharacter(after.front())))
            return;

        // Relative jumps take an absolute target or a signed offset; other
        // instructions take a signed displacement.
        const bool relativeJump = s.starts_with("JR") || s.starts_with("DJNZ");
        const char sign = before.empty() ? '\0' : before.back();
        if (sign != '-' && sign != '+' && relativeJump) {
            if (TrimBlanks(AddrText).empty()) return;
            const int64_t from = int64_t{HexToInt(AddrText)} + 2;
            const int64_t target = NumberValue(number);
            if ((from >= target && from - target > 128) || (target > from && target - from > 127))
                return;
            number = LowByteText(target - from);
        } else if (sign == '-') {
            if (relativeJump)
                before.pop_back();
            else
                before.back() = '+';
            // Only the low byte counts, and HexToInt's 32-bit wrap keeps it.
            number = LowByteText(256 - int64_t{HexToInt(number)});
        } else if (sign == '+' && relativeJump) {
            before.pop_back();
        }
    }

    int matchPass = 0;
    const tMatch* match = FindMatch(before + number + after);
    const int64_t value = NumberValue(number);
    for (int pass = 1; !match && numbers.Last && pass <= 4; ++pass) {
        const auto& [placeholder, limit] = PlaceholderPasses[pass - 1];
        // The width depends on the pass alone: a value that does not fit fails
        // the pass in every group, not only in the first one holding the text.
        if (!Fits(value, limit)) continue;
        match = FindMatch(before + std::string(placeholder) + after);
        if (match) matchPass = pass;
    }
    if (!match) return;

    const auto [group, op] = *match;
    std::string bytes(GroupPrefixes[group - 1]);
    if (matchPass == 0) {
        bytes += HexByte(op);
    } else if (group == GroupDDCB || group == GroupFDCB) {
        bytes += LowByteText(value) + ' ' + HexByte(op);
    } else {
        bytes += HexByte(op) + ' ' + LowByteText(value);
        if (matchPass == WordPass) bytes += ' ' + LowByteText(value >> 8);
    }
    if (storedImmediate) {
        const int64_t immediate = NumberValue(*storedImmediate);
        if (!Fits(immediate, 0xFF)) return;
        bytes += ' ' + LowByteText(immediate);
    }
    HexText = std::move(bytes);
}

} // namespace kelvane
