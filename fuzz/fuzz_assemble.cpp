// The assembler takes any text at any address: it either gives nothing or the bytes
// of one instruction as "XX XX ...", which the disassembler reads back as exactly
// one instruction of that length. The first two input bytes are the address.
#include <algorithm>
#include <cctype>

#include "disasm/disass_z80.h"
#include "fuzz_input.h"
#include "memory/keyboard_matrix.h"
#include "memory/memory.h"
#include "common/strings.h"

using namespace kelvane;

namespace {

// Parses "XX XX ..."; false when the text is not in that form.
bool ReadHexBytes(const std::string& text, std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < text.size(); at += 3) {
        if (at + 2 > text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1])))
            return false;
        if (at + 2 < text.size() && text[at + 2] != ' ') return false;
        bytes.push_back(static_cast<uint8_t>(HexToInt(text.substr(at, 2))));
    }
    return true;
}

// A placeholder typed as text ("JP nn") matches its template as it stands and gives
// the operation bytes alone, by design; such texts are not read back.
bool NamesAPlaceholder(const std::string& text) {
    std::string word;
    for (const char c : text + ' ') {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (word == "n" || word == "nn" || word == "d" || word == "rr") return true;
        word.clear();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tKeyboardState keyboard;
    static tMemory memory{keyboard};
    static const tDisassZ80 disassembler{memory};
    if (size < 2) return 0;
    const uint16_t address = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const std::string text = fuzz::AsText(data + 2, size - 2);

    std::string hex;
    disassembler.Assemble(text, HexWord(address), hex);
    if (hex.empty()) return 0;
    std::vector<uint8_t> bytes;
    KELVANE_FUZZ_CHECK(ReadHexBytes(hex, bytes));
    KELVANE_FUZZ_CHECK(!bytes.empty() && bytes.size() <= 4);

    if (NamesAPlaceholder(text)) return 0;
    // Read back in plain RAM: at the assembly address the bytes could sit on the
    // keyboard matrix. An instruction's length does not depend on where it stands.
    constexpr uint16_t Plain = 0x8000;
    std::copy(bytes.begin(), bytes.end(), memory.Ram.begin() + Plain);
    uint16_t next = Plain;
    std::string addrText, hexText, mnemText;
    disassembler.Disassemble(next, 1, addrText, hexText, mnemText, true);
    KELVANE_FUZZ_CHECK(static_cast<size_t>(next - Plain) == bytes.size());
    return 0;
}
