/*
 * Converts numbers between Level II memory bytes and text. Decode turns single or double bytes
 * into a long double, and Format rounds that value to PRINT's digits. In the other direction,
 * ParseNumber reads INPUT-style text and EncodeNumber stores it as a 2-byte integer or through
 * EncodeFloat. Single and double share one layout: a little-endian mantissa followed by one
 * exponent byte biased by 128, and they differ only in mantissa width.
 */
#include "basic/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kelvane {
namespace {

constexpr int ExponentBias = 128;

// value = sign * mantissa * 2^(exponent - 128 - bits), the mantissa's top bit
// implied (the sign sits there).
long double Decode(std::span<const uint8_t> bytes) {
    // The last byte is the exponent. The n bytes before it hold the mantissa, least significant
    // byte first.
    const size_t n = bytes.size() - 1;
    const uint8_t exponent = bytes[n];
    if (exponent == 0) return 0;
    uint64_t mantissa = 0;
    for (size_t i = n; i-- > 0;) mantissa = mantissa << 8 | bytes[i];
    const int bits = static_cast<int>(n * 8);
    // The top mantissa bit is always 1, so it is forced on here. For example, single bytes 00 00
    // 00 81h give mantissa 800000h with bits=24, and 800000h*2^(129-128-24) = 1.
    mantissa |= uint64_t{1} << (bits - 1);
    const long double magnitude = std::ldexp(static_cast<long double>(mantissa), exponent - ExponentBias - bits);
    return (bytes[n - 1] & 0x80) ? -magnitude : magnitude;
}

// PRINT's form with `precision` significant digits, rounded half up from the
// exact value: fixed point from .01 up to `precision` integer digits, else
// E (single) or D (double) notation with a two-digit exponent.
std::string Format(long double value, int precision, char exponentLetter) {
    if (value == 0) return "0";
    std::string text = value < 0 ? "-" : "";
    char digits[80];
    // Far more digits than kept, so that the rounding below sees the exact tail.
    std::snprintf(digits, sizeof digits, "%.40Le", std::fabs(value));
    std::string mantissa{digits[0]};
    const char* p = digits + 2;
    while (*p != 'e') mantissa += *p++;
    int exponent = std::atoi(p + 1);
    // Only the first dropped digit decides the rounding.
    const bool up = mantissa[static_cast<size_t>(precision)] >= '5';
    mantissa.resize(static_cast<size_t>(precision));
    if (up) {
        int i = precision - 1;
        while (i >= 0 && mantissa[static_cast<size_t>(i)] == '9') mantissa[static_cast<size_t>(i--)] = '0';
        // All nines carried out, so the mantissa becomes 1 followed by zeros and the exponent
        // grows. For example, 999999.5 at 6 digits becomes "100000" with exponent 6, which prints
        // as "1E+06".
        if (i < 0) {
            mantissa.insert(mantissa.begin(), '1');
            mantissa.pop_back();
            ++exponent;
        } else {
            ++mantissa[static_cast<size_t>(i)];
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int count = static_cast<int>(mantissa.size());
    // An exponent below -2 means the value is under .01. For example, .001 has exponent -3 and
    // prints as "1E-03".
    if (exponent < -2 || exponent >= precision) {
        text += mantissa[0];
        if (count > 1) text.append(1, '.').append(mantissa, 1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "%c%c%02d", exponentLetter, exponent < 0 ? '-' : '+', std::abs(exponent));
        return text + tail;
    }
    // There is no leading zero. For example, .05 has mantissa "5" and exponent -2, giving "." then
    // one "0" then "5".
    if (exponent < 0) return text.append(1, '.').append(static_cast<size_t>(-exponent - 1), '0').append(mantissa);
    const auto whole = static_cast<size_t>(exponent + 1);
    // Zeros pad an integer. For example, "15" with exponent 2 gives "150", while "12345" with
    // exponent 1 gives "12.345".
    if (mantissa.size() <= whole) return text + mantissa + std::string(whole - mantissa.size(), '0');
    return text.append(mantissa, 0, whole).append(1, '.').append(mantissa, whole);
}

// The bytes of a value with `bits` of mantissa, rounded half up; nothing on overflow.
std::optional<std::vector<uint8_t>> EncodeFloat(long double value, int bits) {
    // 24 bits make 4 bytes and 56 bits make 8 bytes.
    const auto size = static_cast<size_t>(bits / 8 + 1);
    std::vector<uint8_t> bytes(size, 0);
    if (value == 0) return bytes;
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent); // [0.5, 1)
    auto mantissa = static_cast<uint64_t>(std::floor(std::ldexp(fraction, bits) + 0.5L));
    // Rounding can reach exactly 2^bits when the fraction is close to 1; halving it and raising
    // the exponent keeps the top bit in place.
    if (mantissa >> bits) {
        mantissa >>= 1;
        ++exponent;
    }
    if (exponent + ExponentBias > 255) return std::nullopt;
    // A value too small for the exponent byte stores as zero, which is all-zero bytes and matches
    // Decode's zero test.
    if (exponent + ExponentBias < 1) return bytes; // too small: zero
    for (size_t i = 0; i + 1 < size; ++i) bytes[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    // The always-set top bit is replaced by the sign. For example, 1.0 gives frexp 0.5 with
    // exponent 1, mantissa 800000h and exponent byte 81h.
    bytes[size - 2] = static_cast<uint8_t>((bytes[size - 2] & 0x7F) | (value < 0 ? 0x80 : 0));
    bytes[size - 1] = static_cast<uint8_t>(exponent + ExponentBias);
    return bytes;
}

std::optional<long double> ParseNumber(std::string_view text) {
    std::string copy;
    for (const char c : text) {
        if (c == ' ') continue;
        // Blanks are dropped and the D exponent is read as E, so "1.5D3" parses as 1.5E3.
        copy += (c == 'D' || c == 'd') ? 'E' : c;
    }
    // These letters would let strtold accept hexadecimal, infinity or NaN forms, which are not
    // numbers as typed.
    if (copy.empty() || copy.find_first_of("xXpPnNiI") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const long double value = std::strtold(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::string FormatInteger(int16_t value) { return std::to_string(value); }

std::string FormatSingle(std::span<const uint8_t, 4> bytes) { return Format(Decode(bytes), 6, 'E'); }

std::string FormatDouble(std::span<const uint8_t, 8> bytes) { return Format(Decode(bytes), 16, 'D'); }

std::optional<std::vector<uint8_t>> EncodeNumber(std::string_view text, uint8_t type) {
    const auto value = ParseNumber(text);
    if (!value) return std::nullopt;
    switch (type) {
    case 2: {
        // Rounds half up, so "2.5" gives 3 and "-1.5" gives -1.
        const long double rounded = std::floor(*value + 0.5L);
        if (rounded < -32768 || rounded > 32767) return std::nullopt;
        const auto word = static_cast<uint16_t>(static_cast<int16_t>(rounded));
        // Stored as two's complement, low byte first. For example, -1 becomes FFh FFh.
        return std::vector<uint8_t>{static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    }
    case 4: return EncodeFloat(*value, 24);
    case 8: return EncodeFloat(*value, 56);
    default: return std::nullopt;
    }
}

} // namespace kelvane
