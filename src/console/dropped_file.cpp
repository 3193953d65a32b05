/*
 * Classifies a dropped file by its name and builds the refusal message.
 */
#include "console/dropped_file.h"

#include "machine/loader.h"

namespace kelvane {

tDroppedFileKind DroppedFileKind(std::string_view fileName) {
    // Load modules are tested first, so they win over the extension checks below; the rest compare
    // against upper-case spellings.
    if (IsLoadModuleName(fileName)) return tDroppedFileKind::Program;
    const std::string extension = UpperProgramFileExtension(fileName);
    if (extension == "BAS" || extension == "CAS") return tDroppedFileKind::Tape;
    if (extension == "DSK" || extension == "JV1" || extension == "JV3" || extension == "DMK") return tDroppedFileKind::Disk;
    return tDroppedFileKind::Refused;
}

std::string RefusedDropText(std::string_view fileName) {
    return "Cannot use \"" + std::string{fileName} + "\": drop a program (.cmd, .trs), a tape (.bas, .cas) or a disk (.dsk, .jv1, .jv3, .dmk)";
}

} // namespace kelvane
