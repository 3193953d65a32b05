// Machine code to text: prefix bytes choose the template group, the operation
// byte the template, and the bytes after it fill the placeholders.
#include <algorithm>
#include <iterator>
#include <utility>

#include "disasm/disass_z80.h"

namespace kelvane {
namespace {

// Index 0..15 gives the upper-case digit.
constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr std::string_view LineBreak = "\r\n";

// Rough line lengths, so that a long listing fills its texts without regrowing.
constexpr size_t AddrLineSize = 4 + LineBreak.size();
// Eleven characters fit four bytes written as "DD CB 05 46".
constexpr size_t HexLineSize = 11 + LineBreak.size();
constexpr size_t MnemLineSize = 16 + LineBreak.size();

// An operand's text, built without touching the heap.
struct tOperandText {
    // The widest operand is five characters: a "0" plus four digits, or a sign plus two digits.
    std::array<char, 8> Chars{};
    size_t Size = 0;
    tOperandText& operator+=(char c) {
        Chars[Size++] = c;
        return *this;
    }
    std::string_view View() const { return {Chars.data(), Size}; }
};

// Digits are written most significant first: 1234h with 4 digits takes shifts 12, 8, 4 and 0. Bits
// above the digit count are not printed.
template <typename tText> void AppendHex(tText& text, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += HexDigits[(value >> shift) & 15];
}

// An operand number; with leadingZero one that would start with a letter gets a
// "0" in front, because the assembler reads only numbers that start with a digit.
void AppendNumber(tOperandText& text, unsigned value, int digits, bool leadingZero) {
    // Tests the top digit: C3h with 2 digits has a top digit of 12, so it prints "0C3", while 93h
    // prints "93".
    if (leadingZero && (value >> (4 * (digits - 1))) >= 10) text += '0';
    AppendHex(text, value, digits);
}

// A signed displacement as "+05" or "-05" (80h gives "-80").
void AppendDisplacement(tOperandText& text, uint8_t value) {
    // FBh prints "-05", since 100h - FBh = 5.
    if (value < 0x80) {
        text += '+';
        AppendHex(text, value, 2);
    } else {
        text += '-';
        AppendHex(text, 0x100u - value, 2);
    }
}

} // namespace

// The decode forms and the match index are built from the templates, so the template table must be
// built first.
tDisassZ80::tDisassZ80(const tMemory& memory) : Memory(memory) {
    BuildTemplates();
    BuildDecodeForms();
    BuildMatchIndex();
}

// "+d" is cut out together with its plus sign, because the displacement text brings its own sign.
tDisassZ80::tDecodeForm tDisassZ80::MakeDecodeForm(std::string_view text) {
    // "nn" before "n", so that a word is not taken for a byte.
    static constexpr std::pair<std::string_view, tPlaceholder> placeholders[] = {
        {"+d", tPlaceholder::Displacement},
        {"nn", tPlaceholder::Word},
        {"n", tPlaceholder::Byte},
        {"rr", tPlaceholder::Relative},
    };
    tDecodeForm form;
    for (size_t i = 0; i < text.size();) {
        const auto rest = text.substr(i);
        const auto found =
            std::find_if(std::begin(placeholders), std::end(placeholders),
                         [rest](const auto& p) { return rest.starts_with(p.first); });
        if (found == std::end(placeholders)) {
            form.Text += text[i++];
            continue;
        }
        const auto& [placeholder, kind] = *found;
        // Position is where the placeholder stood in the stripped text: "LD (IX+d),n" gives Text
        // "LD (IX)," with a displacement slot at 6 and a byte slot at 8.
        form.Slots[form.SlotCount++] = {static_cast<uint8_t>(form.Text.size()), kind};
        form.Kinds |= tDecodeForm::Bit(kind);
        i += placeholder.size();
    }
    return form;
}

// Each form is stored once per group and operation byte, so Disassemble never parses template
// text.
void tDisassZ80::BuildDecodeForms() {
    for (int group = 1; group <= GroupCount; ++group)
        for (int op = 0; op < 256; ++op)
            DecodeForms[static_cast<size_t>(group - 1)][static_cast<size_t>(op)] =
                MakeDecodeForm(Template(group, static_cast<uint8_t>(op)));
}

void tDisassZ80::Disassemble(uint16_t& Address, int Count, std::string& AddrText,
                             std::string& HexText, std::string& MnemText, bool LeadingZero) const {
    AddrText.clear();
    HexText.clear();
    MnemText.clear();
    // A Count below 1 leaves three empty texts and Address unchanged.
    if (Count < 1) return;
    const auto lines = static_cast<size_t>(Count);
    AddrText.reserve(lines * AddrLineSize);
    HexText.reserve(lines * HexLineSize);
    MnemText.reserve(lines * MnemLineSize);

    for (int instruction = 0; instruction < Count; ++instruction) {
        if (instruction > 0) {
            AddrText += LineBreak;
            HexText += LineBreak;
            MnemText += LineBreak;
        }
        AppendHex(AddrText, Address, 4);

        // Marks where this instruction's hex starts, so its first byte gets no leading blank.
        const size_t hexLineStart = HexText.size();
        // Each byte read is echoed to the hex text, and Address moves past it, wrapping from FFFFh
        // to 0.
        auto consume = [&]() {
            const uint8_t value = Memory.ReadByte(Address);
            if (HexText.size() != hexLineStart) HexText += ' ';
            AppendHex(HexText, value, 2);
            ++Address;
            return value;
        };
        // Looks ahead without echoing a byte or advancing Address.
        auto peek = [&](int ahead) {
            return Memory.ReadByte(static_cast<uint16_t>(Address + ahead));
        };

        int group = GroupMain;
        // Only one prefix is read. A DD or FD followed by CB selects the indexed bit groups.
        switch (peek(0)) {
        case 0xCB:
            consume();
            group = GroupCB;
            break;
        case 0xED:
            consume();
            group = GroupED;
            break;
        case 0xDD:
        case 0xFD: {
            const bool ix = consume() == 0xDD;
            if (peek(0) == 0xCB) {
                consume();
                group = ix ? GroupDDCB : GroupFDCB;
            } else {
                group = ix ? GroupDD : GroupFD;
            }
            break;
        }
        default: break;
        }

        // Indexed bit instructions put the displacement before the operation byte.
        const bool indexedBits = group == GroupDDCB || group == GroupFDCB;
        // For DD CB d op, Address now points at d, so the operation byte is one ahead. It is left
        // unconsumed so the hex keeps byte order.
        const uint8_t op = indexedBits ? peek(1) : consume();
        const tDecodeForm& form = DecodeForms[static_cast<size_t>(group - 1)][op];

        // Operands in the order the bytes follow: displacement, immediate, jump offset.
        tOperandText displacementText, immediateText, targetText;
        if (form.Has(tPlaceholder::Displacement)) AppendDisplacement(displacementText, consume());
        if (form.Has(tPlaceholder::Word)) {
            // Low byte first: the bytes 34 12 give 1234h.
            const unsigned low = consume();
            AppendNumber(immediateText, low | (unsigned{consume()} << 8), 4, LeadingZero);
        } else if (form.Has(tPlaceholder::Byte)) {
            AppendNumber(immediateText, consume(), 2, LeadingZero);
        }
        if (form.Has(tPlaceholder::Relative)) {
            const auto offset = static_cast<int8_t>(consume());
            // The target counts from the address after the offset byte: JR at 8000h with offset
            // FEh gives 8002h - 2 = 8000h.
            AppendNumber(targetText, static_cast<uint16_t>(Address + offset), 4, LeadingZero);
        }
        if (indexedBits) {
            // Indexed bit instructions always take four bytes. d is skipped when the template does
            // not show it, and then the operation byte is consumed.
            if (!form.Has(tPlaceholder::Displacement)) consume();
            consume();
        }

        size_t from = 0;
        // Literal text is copied up to each slot, followed by the operand for that slot's kind.
        // Byte and Word share the one immediate text.
        for (uint8_t slot = 0; slot < form.SlotCount; ++slot) {
            const auto& [position, kind] = form.Slots[slot];
            MnemText.append(form.Text, from, position - from);
            from = position;
            switch (kind) {
            case tPlaceholder::Displacement: MnemText += displacementText.View(); break;
            case tPlaceholder::Byte:
            case tPlaceholder::Word: MnemText += immediateText.View(); break;
            case tPlaceholder::Relative: MnemText += targetText.View(); break;
            }
        }
        // Appends the text after the last slot, or the whole text when there are no slots.
        MnemText.append(form.Text, from);
    }
}

} // namespace kelvane
