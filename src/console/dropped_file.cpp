#include "console/dropped_file.h"

#include "machine/loader.h"

namespace kelvane {

tDroppedFileKind DroppedFileKind(std::string_view fileName) {
    if (IsLoadModuleName(fileName)) return tDroppedFileKind::Program;
    const std::string extension = UpperProgramFileExtension(fileName);
    return extension == "BAS" || extension == "CAS" ? tDroppedFileKind::Tape : tDroppedFileKind::Refused;
}

std::string RefusedDropText(std::string_view fileName) {
    return "Cannot use \"" + std::string{fileName} + "\": drop a program (.cmd, .trs) or a tape (.bas, .cas)";
}

} // namespace kelvane
