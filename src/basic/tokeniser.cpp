/*
 * Converts typed BASIC text to its stored token form in one pass. Tokenise copies bytes raw inside
 * quotes, after DATA up to a ":", and after REM or an apostrophe. Elsewhere it upper-cases the
 * text and asks KeywordAt for the first keyword in table order that the text spells. TokeniseLine
 * validates a typed line, reads its number and tokenises the rest. TokeniseListing feeds each line
 * of a listing to TokeniseLine and gathers the results in a map keyed by line number, so the
 * program comes out sorted.
 */
#include "basic/tokeniser.h"

#include <map>

#include "basic/keywords.h"
#include "common/strings.h"

namespace kelvane {
namespace {

// Only ASCII a–z change; every other byte is returned as it is.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// The first keyword in token order that the text at `at` spells (letters in
// either case); 0 when none does.
uint8_t KeywordAt(std::string_view text, size_t at, size_t& length) {
    // The first match in token order wins, not the longest, so the keyword table's order settles
    // overlapping spellings.
    for (unsigned token = TokenFirst; token <= TokenLastSearched; ++token) {
        const std::string_view keyword = KeywordOf(static_cast<uint8_t>(token));
        // Skips keywords longer than the text that is left, so the compare below cannot read past
        // the end.
        if (text.size() - at < keyword.size()) continue;
        size_t i = 0;
        while (i < keyword.size() && Upper(text[at + i]) == keyword[i]) ++i;
        if (i == keyword.size()) {
            length = keyword.size();
            return static_cast<uint8_t>(token);
        }
    }
    return 0;
}

} // namespace

std::vector<uint8_t> Tokenise(std::string_view text) {
    std::vector<uint8_t> out;
    bool inString = false, inData = false;
    const auto rest = [&](size_t from) { out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(from), text.end()); };
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        // The toggle happens before the test, so the opening quote is copied raw here. The closing
        // quote falls through and is copied by the below-"*" branch. An unmatched quote keeps the
        // rest of the line raw.
        if (c == '"') inString = !inString;
        if (inString) {
            out.push_back(static_cast<uint8_t>(c));
            ++i;
            continue;
        }
        // DATA items keep their case and spacing. The ":" that ends them is itself copied.
        if (inData) {
            if (c == ':') inData = false;
            out.push_back(static_cast<uint8_t>(c));
            ++i;
            continue;
        }
        c = Upper(c);
        if (c == '^') c = '[';
        if (c == '?') {
            out.push_back(TokenPrint);
            ++i;
            continue;
        }
        // Example: "10 A=1'X" gives the tokens for A=1, then ":" REM and the apostrophe token,
        // then "X" raw.
        if (c == '\'') {
            out.insert(out.end(), {':', TokenRem, TokenApostrophe});
            rest(i + 1);
            return out;
        }
        // Below "*", the digits, ":" and ";" start no keyword.
        if (c < '*' || (c >= '0' && c <= ';') || static_cast<uint8_t>(c) >= 0x80) {
            out.push_back(static_cast<uint8_t>(c));
            ++i;
            continue;
        }
        // Only the first character is upper-cased here; KeywordAt upper-cases the remaining ones
        // as it compares them.
        std::string upper{c};
        upper.append(text.substr(i + 1));
        size_t length = 0;
        const uint8_t token = KeywordAt(upper, 0, length);
        if (!token) {
            out.push_back(static_cast<uint8_t>(c));
            ++i;
            continue;
        }
        i += length;
        // Example: "IF A THEN 1 ELSE 2" stores ":" ELSE. No second ":" is added when one already
        // comes before ELSE.
        if (token == TokenElse && (out.empty() || out.back() != ':')) out.push_back(':');
        out.push_back(token);
        if (token == TokenRem) {
            rest(i);
            return out;
        }
        if (token == TokenData) inData = true;
    }
    return out;
}

std::variant<tBasicLine, tTokeniseError> TokeniseLine(std::string_view typed) {
    if (typed.size() > MaxTypedLine)
        return tTokeniseError{"longer than " + std::to_string(MaxTypedLine) + " characters"};
    for (const char c : typed)
        if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) >= 0x7F)
            return tTokeniseError{"a character the keyboard cannot type (code " +
                                  std::to_string(static_cast<uint8_t>(c)) + ")"};
    size_t at = typed.find_first_not_of(' ');
    if (at == std::string_view::npos || typed[at] < '0' || typed[at] > '9')
        return tTokeniseError{"no line number"};
    uint32_t number = 0;
    while (at < typed.size() && ((typed[at] >= '0' && typed[at] <= '9') || typed[at] == ' ')) {
        if (typed[at] != ' ') {
            number = number * 10 + static_cast<uint32_t>(typed[at] - '0');
            // The check runs after each digit, so the value never exceeds 65529*10+9 and cannot
            // overflow. "65530" fails on its last digit.
            if (number > MaxLineNumber)
                return tTokeniseError{"line number above " + std::to_string(MaxLineNumber)};
        }
        ++at;
    }
    tBasicLine line;
    line.Number = static_cast<uint16_t>(number);
    line.Text = Tokenise(typed.substr(at));
    return line;
}

std::variant<std::vector<tBasicLine>, tListingError> TokeniseListing(std::string_view text) {
    std::map<uint16_t, std::vector<uint8_t>> lines;
    size_t lineInFile = 0;
    while (!text.empty()) {
        // Counted before blank lines are skipped, so an error's line number matches the file,
        // counting from 1.
        ++lineInFile;
        const size_t end = text.find('\n');
        std::string_view typed = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
        if (typed.find_first_not_of(' ') == std::string_view::npos) continue;
        auto parsed = TokeniseLine(typed);
        if (auto* error = std::get_if<tTokeniseError>(&parsed))
            return tListingError{lineInFile, Quoted(typed.substr(0, 40)) + ": " + error->Problem};
        auto& line = std::get<tBasicLine>(parsed);
        // A later line with the same number replaces the earlier one. A bare number deletes it
        // even when it came earlier in the file.
        if (line.Text.empty()) lines.erase(line.Number);
        else lines[line.Number] = std::move(line.Text);
    }
    std::vector<tBasicLine> program;
    for (auto& [number, bytes] : lines) program.push_back({number, 0, std::move(bytes)});
    return program;
}

} // namespace kelvane
