#include "machine/key_typist.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/strings.h"

namespace kelvane {

namespace {

constexpr std::array<std::pair<std::string_view, tMachineKey>, 7> NamedKeys{{
    {"ENTER", EnterKey},
    {"BREAK", BreakKey},
    {"CLEAR", ClearKey},
    {"UP", UpKey},
    {"DOWN", DownKey},
    {"LEFT", LeftKey},
    {"RIGHT", RightKey},
}};

// A byte that is not printable ASCII (a control character, a piece of UTF-8) is
// named by its code, so the message stays readable.
std::string NoKeyFor(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code >= 0x7F) return "the machine has no key for the character code " + HexByte(code) + "h";
    return std::string{"the machine has no key for '"} + c + "'";
}

// Host key code recorded with a held key: SHIFT as the host's shift code, other keys
// by their place in the matrix, so that no two keys share a code.
uint32_t SlotCode(const tMachineKey& key) {
    return key == ShiftKey ? 0x10u : (uint32_t{key.Row} << 8 | key.Column);
}

} // namespace

std::variant<std::vector<tMachineKey>, std::string> ParseTypedText(std::string_view text) {
    std::vector<tMachineKey> keys;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            ++i;
            if (text[i] == 'n') {
                keys.push_back(EnterKey);
                continue;
            }
            return NoKeyFor('\\');
        }
        if (c == '{') {
            const auto close = text.find('}', i);
            const std::string_view name = close == std::string_view::npos ? std::string_view{}
                                                                           : text.substr(i + 1, close - i - 1);
            const auto named = std::find_if(NamedKeys.begin(), NamedKeys.end(),
                                            [name](const auto& entry) { return entry.first == name; });
            if (named == NamedKeys.end())
                return "unknown key name " + std::string{text.substr(i, close == std::string_view::npos ? close : close - i + 1)} +
                       " (known: {ENTER} {BREAK} {CLEAR} {UP} {DOWN} {LEFT} {RIGHT})";
            keys.push_back(named->second);
            i = close;
            continue;
        }
        const auto key = MachineKeyForChar(c);
        if (!key) return NoKeyFor(c);
        keys.push_back(*key);
    }
    return keys;
}

void tKeyTypist::Start(const std::vector<tMachineKey>& keys, int64_t now) {
    Steps.clear();
    Next = 0;
    double elapsedMs = 0; // summed in milliseconds so that rounding does not add up
    const auto add = [&](double ms, std::initializer_list<tMachineKey> held) {
        tStep step{now + CyclesForMilliseconds(elapsedMs), {}, 0};
        for (const auto& key : held) step.Keys[step.Count++] = key;
        Steps.push_back(step);
        elapsedMs += ms;
    };
    for (const auto& key : keys) {
        if (key.Shift) {
            add(Timing.ShiftLeadMs, {ShiftKey});
            add(Timing.HoldMs, {ShiftKey, key});
        } else {
            add(Timing.HoldMs, {key});
        }
        add(Timing.GapMs, {});
    }
    add(0, {}); // typing ends after the last gap
}

void tKeyTypist::Advance(int64_t now, tKeyboardState& keyboard) {
    bool changed = false;
    const tStep* due = nullptr;
    while (Next < Steps.size() && Steps[Next].Start <= now) {
        due = &Steps[Next++];
        changed = true;
    }
    if (!changed) return;
    keyboard.ReleaseAllKeys();
    for (int k = 0; k < due->Count; ++k) {
        const auto& key = due->Keys[k];
        keyboard.KeySlots[static_cast<size_t>(k)] = {key.Column, key.Row, SlotCode(key)};
    }
    keyboard.KeysDown = due->Count;
}

} // namespace kelvane
