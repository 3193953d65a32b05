// Every instruction the table knows, decoded with LeadingZero and assembled
// again at the same address, gives back its own bytes. The slots where the
// table itself makes that impossible are listed below with the reason, and are
// checked for what they do instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "disasm_fixture.h"

namespace kelvane::testing {
namespace {

constexpr uint16_t Origin = 0x4000;

struct tMarkerSlot {
    int Group;
    uint8_t Op;
    const char* Bytes; // what the marker text assembles to
    const char* Reason;
};
constexpr const char* PrefixByte = "the byte is a prefix, so its bytes decode in another group";
constexpr tMarkerSlot MarkerSlots[] = {
    {GroupMain, 0xCB, "CB", PrefixByte},  {GroupMain, 0xDD, "DD", PrefixByte},
    {GroupMain, 0xED, "ED", PrefixByte},  {GroupMain, 0xFD, "FD", PrefixByte},
    {GroupDD, 0xCB, "DD CB", PrefixByte}, {GroupFD, 0xCB, "FD CB", PrefixByte},
};

struct tDuplicateSlot {
    int Group;
    uint8_t Op;
    const char* WinningOpBytes; // the earlier group's encoding the assembler finds first
    const char* Reason;
};
constexpr tDuplicateSlot DuplicateSlots[] = {
    {GroupED, 0x63, "22", "LD (nn),HL is also Main 22, and Main is searched first"},
    {GroupED, 0x6B, "2A", "LD HL,(nn) is also Main 2A, and Main is searched first"},
};

// Slots holding the filler decode as NOP, which assembles to 00 (Main 00 is
// found first). Their number per group, so that no other slot can pass as one.
constexpr std::array<int, GroupCount> FillerSlots = {0, 256 - 82, 256 - 82, 256 - 31, 0, 56, 56};

// Operand values tried for every slot: small, edge and letter-first numbers.
constexpr std::array<uint8_t, 5> Displacements = {0x05, 0x00, 0x7F, 0x80, 0xFB};
constexpr std::array<uint8_t, 5> Immediates = {0x20, 0x00, 0x9F, 0xA0, 0xFF};
constexpr std::array<uint16_t, 5> Words = {0x1234, 0x0000, 0xC3A6, 0x9FFF, 0xFFFF};
constexpr std::array<uint8_t, 5> JumpOffsets = {0xFE, 0x00, 0x7F, 0x80, 0x10};
constexpr size_t VariantCount = Displacements.size();

constexpr std::array<std::string_view, GroupCount> GroupPrefixBytes = {"",   "DD",    "FD",   "ED",
                                                                       "CB", "DD CB", "FD CB"};

std::string JoinBytes(const std::vector<std::string>& bytes) {
    std::string text;
    for (const auto& byte : bytes)
        text += (text.empty() ? "" : " ") + byte;
    return text;
}

// The bytes of the instruction of a slot with the operand values of one variant,
// in memory order: prefixes, displacement before the operation byte in the
// indexed bit group, otherwise operation byte, displacement, immediate, offset.
std::vector<std::string> InstructionBytes(int group, uint8_t op, const std::string& text,
                                          size_t variant) {
    std::vector<std::string> bytes;
    if (!GroupPrefixBytes[group - 1].empty())
        bytes.push_back(std::string(GroupPrefixBytes[group - 1].substr(0, 2)));
    if (GroupPrefixBytes[group - 1].size() > 2) bytes.push_back("CB");
    const bool indexedBits = group == GroupDDCB || group == GroupFDCB;
    if (indexedBits) {
        bytes.push_back(HexByte(Displacements[variant]));
        bytes.push_back(HexByte(op));
        return bytes;
    }
    bytes.push_back(HexByte(op));
    if (text.find("+d") != std::string::npos) bytes.push_back(HexByte(Displacements[variant]));
    if (text.find("nn") != std::string::npos) {
        bytes.push_back(HexByte(static_cast<uint8_t>(Words[variant] & 0xFF)));
        bytes.push_back(HexByte(static_cast<uint8_t>(Words[variant] >> 8)));
    } else if (text.find('n') != std::string::npos) {
        bytes.push_back(HexByte(Immediates[variant]));
    }
    if (text.find("rr") != std::string::npos) bytes.push_back(HexByte(JumpOffsets[variant]));
    return bytes;
}

using RoundTrip = tDisasmTest;

TEST_F(RoundTrip, EveryInstructionAssemblesBackToItsBytes) {
    int checked = 0;
    std::array<int, GroupCount> fillersSeen{};
    for (int group = 1; group <= GroupCount; ++group)
        for (int opValue = 0; opValue < 256; ++opValue) {
            const auto op = static_cast<uint8_t>(opValue);
            const auto& text = Disasm.Template(group, op);
            const auto isMarker =
                std::any_of(std::begin(MarkerSlots), std::end(MarkerSlots),
                            [&](const auto& m) { return m.Group == group && m.Op == op; });
            if (isMarker) continue; // see MarkersAssembleToTheirPrefixes
            const auto* duplicate =
                std::find_if(std::begin(DuplicateSlots), std::end(DuplicateSlots),
                             [&](const auto& d) { return d.Group == group && d.Op == op; });
            const bool isDuplicate = duplicate != std::end(DuplicateSlots);
            const bool isFiller = text == "NOP" && !(group == GroupMain && op == 0x00);
            if (isFiller) ++fillersSeen[group - 1];

            for (size_t variant = 0; variant < VariantCount; ++variant) {
                const auto bytes = InstructionBytes(group, op, text, variant);
                const auto hexText = JoinBytes(bytes);
                SCOPED_TRACE("group " + std::to_string(group) + " bytes " + hexText + " (" + text +
                             ")");
                Mem.Ram.fill(0);
                Put(Origin, hexText);

                const auto decoded = Disassemble(Origin, 1, true);
                ASSERT_EQ(decoded.HexText, hexText);
                const auto assembled = Assemble(decoded.MnemText, HexWord(Origin));
                if (isFiller) {
                    EXPECT_EQ(decoded.MnemText, "NOP");
                    EXPECT_EQ(assembled, "00");
                } else if (isDuplicate) {
                    // Same operand bytes, the earlier group's operation byte.
                    auto expected = bytes;
                    expected.erase(expected.begin(), expected.begin() + 2);
                    expected.insert(expected.begin(), duplicate->WinningOpBytes);
                    EXPECT_EQ(assembled, JoinBytes(expected)) << duplicate->Reason;
                } else {
                    EXPECT_EQ(assembled, hexText) << "text " << decoded.MnemText;
                }
                ++checked;
            }
        }
    EXPECT_EQ(fillersSeen, FillerSlots);
    EXPECT_EQ(checked, (GroupCount * 256 - static_cast<int>(std::size(MarkerSlots))) *
                           static_cast<int>(VariantCount));
}

TEST_F(RoundTrip, MarkersAssembleToTheirPrefixes) {
    for (const auto& marker : MarkerSlots) {
        const auto& text = Disasm.Template(marker.Group, marker.Op);
        EXPECT_NE(text, "NOP");
        EXPECT_EQ(Assemble(text), marker.Bytes) << text << ": " << marker.Reason;
    }
}

} // namespace
} // namespace kelvane::testing
