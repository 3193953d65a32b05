#include "machine/key_typist.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/strings.h"

namespace kelvane {

namespace {

constexpr std::array<std::pair<std::string_view, tMachineKey>, 8> NamedKeys{{
    {"ENTER", EnterKey},
    {"BREAK", BreakKey},
    {"CLEAR", ClearKey},
    {"UP", UpKey},
    {"DOWN", DownKey},
    {"LEFT", LeftKey},
    {"RIGHT", RightKey},
    // BASIC's line editor leaves insert mode on SHIFT and up arrow (code 1Bh).
    {"SHIFTUP", {UpKey.Row, UpKey.Column, true}},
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
                       " (known: {ENTER} {BREAK} {CLEAR} {UP} {DOWN} {LEFT} {RIGHT} {SHIFTUP})";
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

std::string KeyName(const tMachineKey& key) {
    const std::string shift = key.Shift ? "SHIFT-" : "";
    const auto same = [&key](const tMachineKey& other) { return other.Row == key.Row && other.Column == key.Column; };
    for (const auto& [name, named] : NamedKeys)
        if (same(named)) return shift + std::string{name};
    if (same(SpaceKey)) return shift + "SPACE";
    for (size_t row = 0; row < KeyRowChars.size(); ++row) {
        for (size_t column = 0; column < KeyRowChars[row].size(); ++column) {
            if (!same({static_cast<uint8_t>(1u << row), static_cast<uint8_t>(1u << column), false})) continue;
            const std::string_view shifted = ShiftedKeyRowChars[row];
            if (key.Shift && column < shifted.size() && shifted[column] != ' ') return std::string(1, shifted[column]);
            return shift + KeyRowChars[row][column];
        }
    }
    return shift + "row " + HexByte(key.Row) + "h column " + HexByte(key.Column) + "h";
}

void tKeyTypist::Type(const std::vector<tMachineKey>& keys, int64_t now) {
    if (Done()) {
        TypedCount = 0;
        TotalCount = 0;
    }
    // A wait for the program to see the last key let go starts to matter now.
    if (State == tState::Releasing && Pending.empty()) Since = now;
    Pending.insert(Pending.end(), keys.begin(), keys.end());
    TotalCount += keys.size();
}

void tKeyTypist::Advance(int64_t now, tKeyboardState& keyboard) {
    const tKeyReadWatch& watch = keyboard.ReadWatch;
    for (;;) {
        switch (State) {
        case tState::Holding:
            if (!Holds(keyboard)) {
                // Something else let go of the key (the end of a tape operation, the
                // window losing the focus). Once scanned, it counts as typed; before,
                // it is pressed again.
                if (watch.Reads == 0) {
                    Press(keyboard);
                    return;
                }
                Release(keyboard, now);
                continue;
            }
            if (!Seen(watch, now)) return;
            Release(keyboard, now);
            continue;
        case tState::Releasing:
            // The same key again needs the program to have seen it up: its scan
            // reports a key only when it goes down. Another key waits for one scan of
            // the released key's row too (or SettleCycles, for a program gone busy):
            // let go in the middle of a scan, after its row was read, the key would
            // stay down in the scan's picture of the row, and the next time it is
            // pressed the scan would not see it go down.
            if (Pending.empty()) return;
            if (Pending.front().Row == Current.Row && Pending.front().Column == Current.Column) {
                if (!SeenLetGo(watch, now)) return;
            } else if (watch.Reads == 0 && now - Since < SettleCycles) {
                return;
            }
            if (!InputAwaited(watch, now)) return;
            State = tState::Idle;
            keyboard.ReadWatch.Watch(0, 0, false, false);
            continue;
        case tState::Idle:
            if (Pending.empty()) return;
            Current = Pending.front();
            Pending.pop_front();
            Since = now;
            FirstReadAt = FirstPollAt = -1;
            State = tState::Holding;
            Press(keyboard);
            return;
        }
    }
}

bool tKeyTypist::Seen(const tKeyReadWatch& watch, int64_t now) {
    if (watch.Reads > 0 && FirstReadAt < 0) FirstReadAt = now;
    if (watch.Polls > 0 && FirstPollAt < 0) FirstPollAt = now;
    if (FirstReadAt >= 0) {
        const int64_t held = now - FirstReadAt;
        if (held >= SettleCycles || (watch.Reads >= HeldReads && held >= DebounceCycles)) return true;
    }
    return FirstPollAt >= 0 && watch.Polls >= HeldReads && now - FirstPollAt >= PollSettleCycles;
}

bool tKeyTypist::SeenLetGo(const tKeyReadWatch& watch, int64_t now) const {
    return watch.Reads > 0 || (watch.Polls > 0 && now - Since >= PollSettleCycles);
}

// BREAK is what a busy program looks for; any other key only once the program
// waits for one (the watch counts from the last key's release).
bool tKeyTypist::InputAwaited(const tKeyReadWatch& watch, int64_t now) const {
    return Pending.front() == BreakKey || watch.KeyWaits >= HeldReads || now - Since >= BusySettleCycles;
}

void tKeyTypist::Press(tKeyboardState& keyboard) {
    keyboard.ReleaseAllKeys();
    int count = 0;
    const auto hold = [&](const tMachineKey& key) {
        keyboard.KeySlots[static_cast<size_t>(count++)] = {key.Column, key.Row, SlotCode(key)};
    };
    hold(Current);
    if (Current.Shift) hold(ShiftKey);
    keyboard.KeysDown = count;
    keyboard.ReadWatch.Watch(Current.Row, Current.Column, true, Current == BreakKey);
}

void tKeyTypist::Release(tKeyboardState& keyboard, int64_t now) {
    keyboard.ReleaseAllKeys();
    keyboard.ReadWatch.Watch(Current.Row, Current.Column, false, Current == BreakKey);
    State = tState::Releasing;
    Since = now;
    ++TypedCount;
}

bool tKeyTypist::Holds(const tKeyboardState& keyboard) const {
    const auto held = [&keyboard](const tMachineKey& key) {
        return std::any_of(keyboard.KeySlots.begin(), keyboard.KeySlots.end(),
                           [&key](const tKeySlot& slot) { return slot.Row == key.Row && slot.Column == key.Column; });
    };
    return held(Current) && (!Current.Shift || held(ShiftKey));
}

void tKeyTypist::Cancel(tKeyboardState& keyboard, int64_t now) {
    Pending.clear();
    if (State == tState::Holding) Release(keyboard, now);
}

int64_t tKeyTypist::WaitedCycles(int64_t now) const {
    if (State == tState::Holding || (State == tState::Releasing && !Pending.empty())) return now - Since;
    return 0;
}

} // namespace kelvane
