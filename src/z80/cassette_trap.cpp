#include "z80/cassette_trap.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "common/strings.h"

namespace kelvane {

namespace {

constexpr uint8_t EmptyTape = 0xFF;
// .cas is the name other programs give the same raw cassette byte stream.
constexpr const char* BasicFilter =
    "All files (*.*)|*.*|Basic Program (*.bas)|*.bas|Cassette image (*.cas)|*.cas";
constexpr int BasicFilterIndex = 2;

// "Cannot <action> the cassette file "<name>": <reason>". Called right after the
// failing call, so errno still holds its reason.
std::string FileFailure(std::string_view action, std::string_view name) {
    const int error = errno;
    std::string text = "Cannot ";
    text += action;
    text += " the cassette file \"";
    text += name;
    text += "\": ";
    text += std::strerror(error);
    return text;
}

} // namespace

std::string CassetteSaveName(std::string_view chosen) {
    std::string name = TrimBlanks(chosen).empty() ? std::string{"Unknown.bas"} : std::string{chosen};
    const size_t probe = name.size() >= 4 ? name.size() - 4 : 0;
    if (name[probe] != '.') name += ".bas";
    return name;
}

std::string CassetteSaveTarget(const std::string& chosen) {
    std::error_code error;
    const auto status = std::filesystem::status(chosen, error);
    const bool special = !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
                         !std::filesystem::is_directory(status);
    // Completing such a name would create a stray regular file beside the device.
    return special ? chosen : CassetteSaveName(chosen);
}

tFileDialogRequest tCassetteTrap::SaveDialog(std::string fileName) {
    return {" Save BASIC Program", BasicFilter, BasicFilterIndex, std::move(fileName)};
}

tFileDialogRequest tCassetteTrap::LoadDialog() {
    return {" Load BASIC Program", BasicFilter, BasicFilterIndex, {}};
}

void tCassetteTrap::MotorControl(uint8_t value) {
    if (value & CassetteMotorBit) {
        if (CassetteActive) return; // a file already open stays open
        CassetteActive = true;
        CassettePrompt = true;
        Silent = false;
        Reported = false;
        return;
    }
    if (!CassetteActive) return;
    CassetteActive = false;
    CassettePrompt = false;
    CloseFile();
    Silent = false;
    Reported = false;
    Keyboard.ReleaseAllKeys();
}

void tCassetteTrap::SaveByte(uint8_t value) {
    if (CassettePrompt) {
        CassettePrompt = false;
        OpenForSaving();
    }
    if (Mode == tFileMode::Writing) {
        if (std::fputc(value, CassetteFile.get()) == EOF) Fail(FileFailure("write", FileName));
    } else if (!Silent) {
        Fail("Cassette save failed: no cassette file is open for writing.");
    }
}

uint8_t tCassetteTrap::LoadByte() {
    if (CassettePrompt) {
        CassettePrompt = false;
        OpenForLoading();
    }
    if (Mode == tFileMode::Reading) {
        const int c = std::fgetc(CassetteFile.get());
        if (c != EOF) return static_cast<uint8_t>(c);
        if (std::ferror(CassetteFile.get())) Fail(FileFailure("read", FileName));
    } else if (!Silent) {
        Fail("Cassette load failed: no cassette file is open for reading.");
    }
    return EmptyTape;
}

void tCassetteTrap::OpenForSaving() {
    const auto chosen = Host.ChooseSaveFile(SaveDialog(LastSaveName));
    if (!chosen) {
        Silent = true; // a cancelled save saves nothing
        return;
    }
    const std::string name = CassetteSaveTarget(*chosen);
    LastSaveName = name; // the dialog keeps the completed name for the next save
    CassetteFile.reset(std::fopen(name.c_str(), "wb"));
    if (!CassetteFile) {
        Fail(FileFailure("create", name));
        return;
    }
    Mode = tFileMode::Writing;
    FileName = name;
}

void tCassetteTrap::OpenForLoading() {
    std::optional<std::string> chosen;
    if (InsertedTape)
        chosen = std::exchange(InsertedTape, std::nullopt);
    else
        chosen = Host.ChooseOpenFile(LoadDialog());
    if (!chosen || TrimBlanks(*chosen).empty()) {
        Silent = true; // a cancelled load reads as an empty tape
        return;
    }
    CassetteFile.reset(std::fopen(chosen->c_str(), "rb"));
    if (!CassetteFile) {
        Fail(FileFailure("open", *chosen));
        return;
    }
    Mode = tFileMode::Reading;
    FileName = *chosen;
}

void tCassetteTrap::CloseFile() {
    if (!CassetteFile) return;
    const bool written = Mode == tFileMode::Writing;
    // Buffered bytes reach the disk only here, so a full disk shows up at the close.
    if (std::fclose(CassetteFile.release()) != 0 && written) Fail(FileFailure("write", FileName));
    Mode = tFileMode::None;
    FileName.clear();
}

void tCassetteTrap::Fail(std::string_view text) {
    if (Reported) return;
    Reported = true;
    Host.ReportError(text);
}

} // namespace kelvane
