#pragma once
// The cassette trap: the ROM's patched cassette byte routines do OUT/IN on port 9Fh,
// and the motor bit of port FFh marks the start and end of a tape operation. The
// bytes go to and come from a host file of BASIC program bytes (.bas), unchanged.
//
// Failures never stop the machine: they are reported through the host once per tape
// operation; a failed read gives FFh, a failed write drops the byte. A cancelled
// load reads as an empty tape; a cancelled save drops the bytes of that save.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/host.h"
#include "memory/keyboard_matrix.h"
#include "z80/cassette_port.h"

namespace kelvane {

inline constexpr uint8_t CassetteMotorBit = 0x04;

// The file name a save goes to: "Unknown.bas" for a blank name, ".bas" appended
// unless the fourth character from the end is already a "." (a name shorter than
// four characters is tested on its first character).
std::string CassetteSaveName(std::string_view chosen);

// The file a save is written to: a device or a pipe chosen on purpose (/dev/full,
// >(xxd)) as it is named, anything else by CassetteSaveName.
std::string CassetteSaveTarget(const std::string& chosen);

class tCassetteTrap : public tCassettePort {
public:
    tCassetteTrap(tHost& host, tKeyboardState& keyboard) : Host(host), Keyboard(keyboard) {}

    void MotorControl(uint8_t value) override;
    void SaveByte(uint8_t value) override;
    uint8_t LoadByte() override;
    // The machine stops for good with the motor still on: the tape operation ends as
    // at motor off, so a save that cannot be completed is still reported.
    void EndTapeOperation() { MotorControl(0); }

    bool CassetteActive = false; // motor switched on and not yet off
    bool CassettePrompt = false; // the next port 9Fh access asks for a file first

    bool FileOpen() const { return CassetteFile != nullptr; }

    // A tape put in for the next load (a file dropped on the window): that load
    // reads it without asking for a file; later loads ask again.
    std::optional<std::string> InsertedTape;

    static tFileDialogRequest SaveDialog(std::string fileName);
    static tFileDialogRequest LoadDialog();

private:
    struct tCloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    enum class tFileMode { None, Writing, Reading };

    void OpenForSaving();
    void OpenForLoading();
    void CloseFile();
    // Reports a failure once per tape operation, so a failing save of a long program
    // does not bring up one message per byte.
    void Fail(std::string_view text);

    tHost& Host;
    tKeyboardState& Keyboard;
    std::unique_ptr<std::FILE, tCloseFile> CassetteFile;
    tFileMode Mode = tFileMode::None;
    std::string FileName;     // the file open now, for messages
    std::string LastSaveName; // the save dialog offers the name saved to last
    bool Silent = false;      // cancelled: no file and no complaint until motor off
    bool Reported = false;
};

} // namespace kelvane
