/*
 * Checks how a dropped file's name picks its kind (program, tape, disk or refused) and the message
 * shown for a refused file.
 */
#include <gtest/gtest.h>

#include "console/dropped_file.h"

using namespace kelvane;

TEST(DroppedFile, ProgramsAndTapesByTheirExtensionInAnyCase) {
    // Only the final extension of the last path part counts, in any case and after surrounding
    // spaces are dropped. So "dir.cas/file", "c.dmk.txt", "a.casx" and the bare word "cas" are all
    // refused, while ".bas" counts as a tape.
    const std::pair<const char*, tDroppedFileKind> cases[] = {
        {"/home/u/game.cmd", tDroppedFileKind::Program}, {"GAME.TRS", tDroppedFileKind::Program},
        {"/tmp/prog.bas", tDroppedFileKind::Tape},       {"Prog.Cas", tDroppedFileKind::Tape},
        {" x.cas ", tDroppedFileKind::Tape},             {"rom.mem", tDroppedFileKind::Refused},
        {"notes.txt", tDroppedFileKind::Refused},        {"cas", tDroppedFileKind::Refused},
        {"dir.cas/file", tDroppedFileKind::Refused},     {"a.casx", tDroppedFileKind::Refused},
        {"/d/ld1.DSK", tDroppedFileKind::Disk},          {"a.jv1", tDroppedFileKind::Disk},
        {"b.Jv3", tDroppedFileKind::Disk},               {"c.dmk", tDroppedFileKind::Disk},
        {"c.dmk.txt", tDroppedFileKind::Refused},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(DroppedFileKind(name), kind) << name;
    // The refusal quotes the full path and lists every accepted extension, grouped by kind.
    EXPECT_EQ(RefusedDropText("/tmp/a.txt"),
              "Cannot use \"/tmp/a.txt\": drop a program (.cmd, .trs), a tape (.bas, .cas) or a disk (.dsk, .jv1, .jv3, "
              ".dmk)");
}
