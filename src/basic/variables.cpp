/*
 * Reads and edits BASIC variables straight from a RAM image, with no cached state. ReadVariables
 * checks that the three table pointers are in order, walks the simple table and then the array
 * table, and stops at the first damaged entry with Problem set. FindVariable parses a name with
 * ParseName, picks an entry with Pick and computes the element's address. ValueText and
 * VariablesText format values, and SetVariable writes in place after its checks. Each lookup
 * rereads the tables, so it always sees the current RAM.
 */
#include "basic/variables.h"

#include <algorithm>
#include <cstdio>

#include "basic/numbers.h"
#include "common/strings.h"

namespace kelvane {
namespace {

// The type byte is also the value's size in bytes.
bool IsType(uint8_t byte) { return byte == 2 || byte == 3 || byte == 4 || byte == 8; }
bool IsLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsNameCharacter(uint8_t c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

char Suffix(tBasicType type) {
    switch (type) {
    case tBasicType::Integer: return '%';
    case tBasicType::String: return '$';
    case tBasicType::Double: return '#';
    case tBasicType::Single: break;
    }
    return 0;
}

std::string Hex(uint32_t value) { return HexWord(static_cast<uint16_t>(value)) + 'h'; }

// The name of an entry at `at` (type, second, first character), or nothing
// when its bytes cannot be a name.
std::optional<std::string> EntryName(const tRamImage& ram, uint32_t at) {
    // The stored order is second character, then first. A one-letter name has 0 as its second
    // byte. Example: bytes 03h, 00h, 'A' give "A$".
    const uint8_t first = ram[at + 2], second = ram[at + 1];
    if (!IsLetter(first) || (second != 0 && !IsNameCharacter(second))) return std::nullopt;
    std::string name{static_cast<char>(first)};
    if (second) name += static_cast<char>(second);
    if (const char suffix = Suffix(static_cast<tBasicType>(ram[at]))) name += suffix;
    return name;
}

// Simple variables between the end of the program and the start of the arrays.
void ReadSimple(const tRamImage& ram, uint32_t at, uint32_t end, tBasicVariables& out) {
    while (at < end) {
        // An entry needs its three header bytes plus as many value bytes as its type says. An
        // integer entry therefore takes 5 bytes.
        if (end - at < 3 || !IsType(ram[at]) || end - at < 3u + ram[at]) {
            out.Problem = "the simple variables are damaged at " + Hex(at);
            return;
        }
        const auto name = EntryName(ram, at);
        if (!name) {
            out.Problem = "a simple variable at " + Hex(at) + " has no name";
            return;
        }
        const auto type = static_cast<tBasicType>(ram[at]);
        out.Simple.push_back({*name, type, static_cast<uint16_t>(at + 3), {}});
        at += 3u + ram[at];
    }
}

void ReadArrays(const tRamImage& ram, uint32_t at, uint32_t end, tBasicVariables& out) {
    while (at < end) {
        // type, name, length, dimension count, then at least one size
        if (end - at < 8 || !IsType(ram[at])) {
            out.Problem = "the arrays are damaged at " + Hex(at);
            return;
        }
        const auto name = EntryName(ram, at);
        // The length counts from the dimension-count byte at at+5 up to the next array.
        const uint32_t length = WordAt(ram, static_cast<uint16_t>(at + 3));
        const uint8_t count = ram[at + 5];
        tBasicVariable array{name.value_or(""), static_cast<tBasicType>(ram[at]), 0, {}};
        uint64_t elements = 1;
        const uint32_t sizes = at + 6;
        // Sizes are read only when the name is valid, the count is nonzero and the sizes fit
        // before end. Otherwise Dimensions stays empty and the check below rejects the array.
        if (name && count > 0 && end - sizes >= 2u * count) {
            for (uint32_t d = 0; d < count; ++d) {
                array.Dimensions.push_back(WordAt(ram, static_cast<uint16_t>(sizes + 2 * d)));
                elements *= array.Dimensions.back();
            }
        }
        // Example: an integer array with one dimension of size 4 needs 1 + 2 + 4*2 = 11, so the
        // next array starts at at+16.
        const uint64_t expected = 1 + 2u * count + elements * ram[at];
        if (array.Dimensions.empty() || elements == 0 || length != expected || end - (at + 5) < length) {
            out.Problem = "the array " + (name ? *name + " " : std::string{}) + "at " + Hex(at) + " is damaged";
            return;
        }
        // Elements start right after the last size word.
        array.Address = static_cast<uint16_t>(sizes + 2 * count);
        out.Arrays.push_back(std::move(array));
        at += 5 + length;
    }
}

void AppendQuotedOrNumber(std::string& text, const tRamImage& ram, tBasicType type, uint16_t address) {
    if (type == tBasicType::String) text += Quoted(ValueText(ram, type, address));
    else text += ValueText(ram, type, address);
}

struct tParsedName {
    std::string Name; // the two significant characters
    char Suffix = 0;
    std::vector<uint32_t> Subscripts;
    bool HasSubscripts = false;
};

std::optional<tParsedName> ParseName(std::string_view text) {
    tParsedName parsed;
    size_t i = 0;
    // Bytes at 'a' or above lose bit 20h, upper-casing letters. Indexes past the end read as 0,
    // which ends the name loop.
    const auto at = [&](size_t k) { return k < text.size() ? static_cast<uint8_t>(text[k] & ~(text[k] >= 'a' ? 0x20 : 0)) : uint8_t{0}; };
    if (!IsLetter(at(0))) return std::nullopt;
    // Only the first two characters are kept, so "COUNT" matches the variable "CO".
    while (IsNameCharacter(at(i))) {
        if (parsed.Name.size() < 2) parsed.Name += static_cast<char>(at(i));
        ++i;
    }
    if (i < text.size() && std::string_view("%$!#").find(text[i]) != std::string_view::npos) parsed.Suffix = text[i++];
    if (i < text.size() && text[i] == '(') {
        parsed.HasSubscripts = true;
        ++i;
        for (;;) {
            uint32_t value = 0;
            size_t digits = 0;
            // Digits stop being read once the value reaches 65536. The digit left over then fails
            // the "," or ")" test and the name is rejected.
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 0x10000) {
                value = value * 10 + static_cast<uint32_t>(text[i++] - '0');
                ++digits;
            }
            if (!digits) return std::nullopt;
            parsed.Subscripts.push_back(value);
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == ')') {
                ++i;
                break;
            }
            return std::nullopt;
        }
    }
    if (i != text.size()) return std::nullopt;
    return parsed;
}

bool NameMatches(const tBasicVariable& variable, const tParsedName& parsed) {
    const std::string_view name = variable.Name;
    const char suffix = Suffix(variable.Type);
    // Compares the name without its suffix. An explicit "!" matches only a single-precision
    // variable.
    const std::string_view bare = suffix ? name.substr(0, name.size() - 1) : name;
    if (bare != parsed.Name) return false;
    if (parsed.Suffix) return parsed.Suffix == (suffix ? suffix : '!');
    return true;
}

// The variable a name picks: its suffix's type, or without one the single,
// else the first of that name.
const tBasicVariable* Pick(const std::vector<tBasicVariable>& list, const tParsedName& parsed) {
    // Example: with A% and A present, "A" returns A. With only A$ present, "A" returns A$.
    const tBasicVariable* found = nullptr;
    for (const auto& variable : list) {
        if (!NameMatches(variable, parsed)) continue;
        if (parsed.Suffix || variable.Type == tBasicType::Single) return &variable;
        if (!found) found = &variable;
    }
    return found;
}

// Every string descriptor in the tables.
std::vector<uint16_t> StringDescriptors(const tBasicVariables& variables) {
    std::vector<uint16_t> descriptors;
    for (const auto& v : variables.Simple)
        if (v.Type == tBasicType::String) descriptors.push_back(v.Address);
    for (const auto& a : variables.Arrays)
        if (a.Type == tBasicType::String)
            for (uint32_t i = 0; i < a.Elements(); ++i) descriptors.push_back(static_cast<uint16_t>(a.Address + 3 * i));
    return descriptors;
}

} // namespace

uint32_t tBasicVariable::Elements() const {
    uint32_t count = 1;
    for (const auto size : Dimensions) count *= size;
    // A simple variable counts as one element.
    return Dimensions.empty() ? 1 : count;
}

tBasicVariables ReadVariables(const tRamImage& ram) {
    tBasicVariables variables;
    const uint32_t simple = WordAt(ram, ProgramEndPointer), arrays = WordAt(ram, ArraysStartPointer),
                   free = WordAt(ram, FreeStartPointer);
    // The simple table must start at 4000h or above and the three pointers must not decrease, or
    // nothing is read.
    if (simple < 0x4000 || simple > arrays || arrays > free) {
        variables.Problem = "the variable pointers " + Hex(simple) + ", " + Hex(arrays) + ", " + Hex(free) +
                            " are not in order";
        return variables;
    }
    ReadSimple(ram, simple, arrays, variables);
    // The arrays are read only when the simple table was sound, so Problem names the first damage
    // found.
    if (variables.Problem.empty()) ReadArrays(ram, arrays, free, variables);
    return variables;
}

std::string ValueText(const tRamImage& ram, tBasicType type, uint16_t address) {
    uint8_t bytes[8];
    // The address wraps within 16 bits, so a value near FFFFh reads its last bytes from the bottom
    // of RAM.
    for (int i = 0; i < 8; ++i) bytes[i] = ram[static_cast<uint16_t>(address + i)];
    switch (type) {
    case tBasicType::Integer: return FormatInteger(static_cast<int16_t>(bytes[0] | bytes[1] << 8));
    case tBasicType::Single: return FormatSingle(std::span<const uint8_t, 4>(bytes, 4));
    case tBasicType::Double: return FormatDouble(std::span<const uint8_t, 8>(bytes, 8));
    case tBasicType::String: {
        // A descriptor is a length byte and a two-byte start. Characters past the end of the RAM
        // image are dropped.
        const uint32_t length = bytes[0], start = static_cast<uint32_t>(bytes[1] | bytes[2] << 8);
        std::string text;
        for (uint32_t i = 0; i < length && start + i < ram.size(); ++i) text += static_cast<char>(ram[start + i]);
        return text;
    }
    }
    return {};
}

// The first subscript varies fastest. Example: with sizes {3,2}, index 4 gives 4%3=1, then 4/3=1
// and 1%2=1, so "(1,1)".
std::string SubscriptText(const tBasicVariable& array, uint32_t index) {
    std::string text = "(";
    for (size_t d = 0; d < array.Dimensions.size(); ++d) {
        if (d) text += ',';
        text += std::to_string(index % array.Dimensions[d]);
        index /= array.Dimensions[d];
    }
    return text + ")";
}

std::string VariablesText(const tRamImage& ram, const tBasicVariables& variables) {
    std::string text;
    for (const auto& v : variables.Simple) {
        text += v.Name + " = ";
        AppendQuotedOrNumber(text, ram, v.Type, v.Address);
        text += '\n';
    }
    for (const auto& a : variables.Arrays) {
        const auto size = static_cast<uint32_t>(a.Type);
        for (uint32_t i = 0; i < a.Elements(); ++i) {
            text += a.Name + SubscriptText(a, i) + " = ";
            AppendQuotedOrNumber(text, ram, a.Type, static_cast<uint16_t>(a.Address + i * size));
            text += '\n';
        }
    }
    return text;
}

std::optional<tVariableRef> FindVariable(const tRamImage& ram, std::string_view name) {
    const auto parsed = ParseName(name);
    if (!parsed) return std::nullopt;
    const auto variables = ReadVariables(ram);
    if (!parsed->HasSubscripts) {
        const auto* v = Pick(variables.Simple, *parsed);
        if (!v) return std::nullopt;
        return tVariableRef{v->Type, v->Address};
    }
    const auto* a = Pick(variables.Arrays, *parsed);
    // The subscript count must equal the array's dimension count.
    if (!a || a->Dimensions.size() != parsed->Subscripts.size()) return std::nullopt;
    // Example: N%(3,1) with sizes {5,4} gives index 3 + 1*5 = 8, so the element is at Address +
    // 16.
    uint32_t index = 0, scale = 1;
    for (size_t d = 0; d < a->Dimensions.size(); ++d) {
        if (parsed->Subscripts[d] >= a->Dimensions[d]) return std::nullopt;
        index += parsed->Subscripts[d] * scale;
        scale *= a->Dimensions[d];
    }
    return tVariableRef{a->Type, static_cast<uint16_t>(a->Address + index * static_cast<uint32_t>(a->Type))};
}

// Returns an empty string on success, otherwise the problem as text.
std::string SetVariable(tRamImage& ram, std::string_view name, std::string_view value) {
    const auto found = FindVariable(ram, name);
    if (!found) return "no variable " + std::string{name};
    if (found->Type != tBasicType::String) {
        // The type value doubles as the byte count EncodeNumber should produce.
        const auto bytes = EncodeNumber(value, static_cast<uint8_t>(found->Type));
        if (!bytes) return Quoted(value).append(" is not a number that fits ").append(name);
        std::copy(bytes->begin(), bytes->end(), ram.begin() + found->Address);
        return {};
    }
    const uint16_t descriptor = found->Address;
    const uint8_t length = ram[descriptor];
    const uint16_t start = WordAt(ram, static_cast<uint16_t>(descriptor + 1));
    if (value.size() > length) return "a string can only be changed within its length (" + std::to_string(length) + ")";
    const uint16_t low = WordAt(ram, StringSpaceStartPointer), top = WordAt(ram, MemoryTopPointer);
    // The string's bytes must lie between the string-space start and the memory top, inclusive.
    if (start < low || start + length > top + 1u) return "the string is not in string space (the program holds it)";
    for (const uint16_t other : StringDescriptors(ReadVariables(ram))) {
        if (other == descriptor || ram[other] == 0) continue;
        const uint16_t otherStart = WordAt(ram, static_cast<uint16_t>(other + 1));
        // Two ranges overlap when each starts before the other ends. Empty strings are skipped
        // because they hold no bytes.
        if (otherStart < start + length && start < otherStart + ram[other])
            return "another variable shares the string";
    }
    std::copy(value.begin(), value.end(), ram.begin() + start);
    // The start address is kept; only the length byte changes, so shorter text just leaves the
    // rest of the old bytes unused.
    ram[descriptor] = static_cast<uint8_t>(value.size());
    return {};
}

} // namespace kelvane
