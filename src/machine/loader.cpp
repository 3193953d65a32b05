/*
 * Parses load modules from any byte source and writes their data into RAM. tRecordReader turns the
 * stream into record headers by the RecordRules table and keeps the data length from one record to
 * the next. ReadRecords copies each record's data until a transfer record or the end of the
 * source, and returns its address as the entry point. File loading and the embedded demonstrations
 * differ only in the tByteReader they pass: one over a binary ifstream, one over tImageStore. The
 * name checks look at the last four characters of the file name before any file is opened.
 */
#include "machine/loader.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "common/strings.h"

namespace kelvane {

namespace {

// How a record's length byte sets the data length. Types 01h, 07h and 02h carry a
// length byte; a rule with AnyLength applies when no exact one matches.
enum class tLengthRule { Fixed, LengthMinusTwo, Unchanged };
// Marks a rule that matches any length byte; FindRule falls back to it only when no rule of the
// type has the exact LengthByte.
constexpr int AnyLength = -1;

struct tRecordRule {
    uint8_t Type;
    int LengthByte;
    tLengthRule Rule;
    size_t Fixed;  // the length for tLengthRule::Fixed
    bool Transfer; // the record ends the module
};

// Every type listed has an AnyLength rule, so FindRule never returns null for a type that
// HasLengthByte. Example: type 01h with length byte 05h gives 3 data bytes, with 00h 254, with 02h
// 256; type 02h with 02h is the transfer record and has no data.
constexpr std::array<tRecordRule, 7> RecordRules{{
    {0x01, 0x02, tLengthRule::Fixed, 256, false},
    {0x01, 0x00, tLengthRule::Fixed, 254, false},
    {0x01, AnyLength, tLengthRule::LengthMinusTwo, 0, false},
    {0x07, 0x00, tLengthRule::Fixed, 254, false},
    {0x07, AnyLength, tLengthRule::LengthMinusTwo, 0, false},
    {0x02, 0x02, tLengthRule::Fixed, 0, true},
    {0x02, AnyLength, tLengthRule::Unchanged, 0, false},
}};

bool HasLengthByte(uint8_t type) {
    for (const auto& rule : RecordRules)
        if (rule.Type == type) return true;
    return false;
}

const tRecordRule* FindRule(uint8_t type, uint8_t lengthByte) {
    const tRecordRule* fallback = nullptr;
    for (const auto& rule : RecordRules) {
        if (rule.Type != type) continue;
        if (rule.LengthByte == lengthByte) return &rule;
        if (rule.LengthByte == AnyLength && !fallback) fallback = &rule;
    }
    return fallback;
}

} // namespace

// Reads the type, the length byte if the type has one, then the address low byte first; a source
// that ends anywhere in these gives nothing. Length is a member, so a type without a length byte,
// or a 02h rule with Unchanged, keeps the length of the record before (0 for the first).
std::optional<tLoadRecord> tRecordReader::Next(const tByteReader& next) {
    tLoadRecord record;
    const auto type = next();
    if (!type) return std::nullopt;
    record.Type = *type;
    if (HasLengthByte(*type)) {
        const auto lengthByte = next();
        if (!lengthByte) return std::nullopt;
        const tRecordRule& rule = *FindRule(*type, *lengthByte);
        if (rule.Rule == tLengthRule::Fixed) Length = rule.Fixed;
        // A length byte of 01h gives 0 instead of wrapping below zero.
        if (rule.Rule == tLengthRule::LengthMinusTwo) Length = *lengthByte >= 2 ? *lengthByte - 2u : 0u;
        record.Transfer = rule.Transfer;
    }
    const auto low = next();
    const auto high = low ? next() : std::nullopt;
    if (!high) return std::nullopt;
    record.Address = static_cast<uint16_t>(*high << 8 | *low);
    record.Length = Length;
    return record;
}

uint16_t ReadRecords(tMemory& memory, const tByteReader& next) {
    tRecordReader records;
    uint16_t address = 0;
    while (const auto record = records.Next(next)) {
        // Each record moves the result, so a source cut off inside a data block returns the
        // address of the last record started.
        address = record->Address;
        for (size_t i = 0; i < record->Length; ++i) {
            const auto data = next();
            if (!data) return address;
            // address + i is computed in size_t, so bytes past the end of Ram fail the check and
            // are dropped instead of wrapping to 0000h.
            if (address + i < memory.Ram.size()) memory.Ram[address + i] = *data;
        }
        if (record->Transfer) break;
    }
    return address;
}

std::string ProgramFileExtension(std::string_view fileName) {
    // Example: GAME.CMD gives the tail .CMD and the extension CMD; README has no dot in its last
    // four characters and gives an empty string.
    const std::string tail = RightStr(fileName, 4);
    const auto point = tail.find('.');
    return point == std::string::npos ? std::string{} : tail.substr(point + 1);
}

std::string UpperProgramFileExtension(std::string_view fileName) {
    std::string extension = ProgramFileExtension(TrimBlanks(fileName));
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

bool IsLoadModuleName(std::string_view fileName) {
    const std::string extension = UpperProgramFileExtension(fileName);
    return extension == "CMD" || extension == "TRS";
}

std::optional<uint16_t> LoadProgramFile(tMemory& memory, std::string_view fileName) {
    const std::string_view name = TrimBlanks(fileName);
    if (name.empty() || !IsLoadModuleName(name)) return std::nullopt;
    std::ifstream file{std::string{name}, std::ios::binary};
    tByteReader next = [&file]() -> std::optional<uint8_t> {
        const auto c = file.get();
        if (c == std::ifstream::traits_type::eof()) return std::nullopt;
        return static_cast<uint8_t>(c);
    };
    if (!file) return uint16_t{0};
    return ReadRecords(memory, next);
}

std::string ProgramFileProblem(std::string_view fileName) {
    const std::string name{TrimBlanks(fileName)};
    // The checks run in this order and the first failure names the file; a directory passes the
    // existence test but fails the last one.
    if (!IsLoadModuleName(name)) return name + " is not a disk program (.cmd, .trs)";
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return name + " does not exist";
    std::ifstream file{name, std::ios::binary};
    if (!file || std::filesystem::is_directory(name, error)) return name + " cannot be read";
    return {};
}

// The store's end flag becomes the reader's empty result, so ReadRecords stops right after the
// image's last byte.
uint16_t LoadDemoProgram(tMemory& memory, tImageStore& images, int n) {
    images.SelectImage(n);
    tByteReader next = [&images]() -> std::optional<uint8_t> {
        uint8_t byte = 0;
        images.NextImageByte(byte);
        if (images.ImageEnd()) return std::nullopt;
        return byte;
    };
    return ReadRecords(memory, next);
}

tFileDialogRequest LoadIntoMemoryRequest(std::string fileName) {
    tFileDialogRequest request;
    request.Title = " Load Into Memory";
    request.Filter = "All files (*.*)|*.*|Memory Image (*.mem)|*.mem|Disk Program (*.cmd, *.trs)|*.cmd;*.trs";
    // The third description and pattern pair is the disk-program filter.
    request.FilterIndex = 3;
    request.FileName = std::move(fileName);
    return request;
}

} // namespace kelvane
