// The console's Disks menu, the Expansion Interface switch and the drive lights,
// driven through the window's own handlers with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/qt/console_widgets.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "disk/blank_disk.h"
#include "disk/image_convert.h"
#include "machine/disk_drives.h"

namespace kelvane {
namespace {

// A desktop host whose file dialogs answer from OpenAnswer and SaveAnswer, and whose error reports
// are collected instead of shown; an empty optional answers as a cancelled dialog.
class tDiskHost : public tQtHost {
public:
    std::optional<std::string> OpenAnswer, SaveAnswer;
    // Each open request is kept so that tests can check the filter offered to the user.
    std::vector<tFileDialogRequest> OpenRequests;
    std::vector<std::string> Errors;
    std::optional<std::string> ChooseOpenFile(const tFileDialogRequest& request) override {
        OpenRequests.push_back(request);
        return OpenAnswer;
    }
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest&) override { return SaveAnswer; }
    void ReportError(std::string_view text) override { Errors.emplace_back(text); }
};

// Builds a console with its machine stopped, so each test drives the menus and the machine itself;
// Dir holds every image file and is removed with the fixture.
class ConsoleDisks : public ::testing::Test {
protected:
    ConsoleDisks() : Console(Host, Options()) {}
    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false;
        return options;
    }
    // Writes a formatted single-sided 35-track image of the given format into Dir and returns its
    // path; a failed write fails the test with the reason.
    std::string Blank(const std::string& name, tImageFormat format = tImageFormat::Jv1) {
        const std::string path = Dir.filePath(QString::fromStdString(name)).toStdString();
        std::string problem;
        EXPECT_TRUE(WriteBlankDisk(path, {format, 35, 1, true}, problem)) << problem;
        return path;
    }
    // The drive menu's title names the inserted file or says "empty", so comparing it shows what
    // the console thinks is in the drive.
    QString Title(int drive) const { return Console.DriveItems[drive].Menu->title(); }

    QTemporaryDir Dir;
    tDiskHost Host;
    TfrmConsole Console;
};

TEST_F(ConsoleDisks, InsertAndEjectThroughTheMenuNameTheFile) {
    Host.OpenAnswer = Blank("games.dsk");
    Console.DriveItems[2].Insert->trigger();
    ASSERT_EQ(Host.OpenRequests.size(), 1u);
    // The filter must offer all four disk extensions as one entry and also an "All files" entry.
    EXPECT_NE(Host.OpenRequests[0].Filter.find("*.dsk;*.jv1;*.jv3;*.dmk"), std::string::npos);
    EXPECT_NE(Host.OpenRequests[0].Filter.find("All files"), std::string::npos);
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(Title(2), QStringLiteral("Drive &2: games.dsk"));
    EXPECT_TRUE(Console.DriveItems[2].Eject->isEnabled());
    // DriveLights reads the drive state from the machine, so this checks the disk reached the
    // drive and not just the menu.
    EXPECT_TRUE(DriveLights(Console.Machine())[2].Present);

    Console.DriveItems[2].Eject->trigger();
    EXPECT_EQ(Title(2), QStringLiteral("Drive &2: empty"));
    EXPECT_FALSE(Console.DriveItems[2].Eject->isEnabled());
    EXPECT_FALSE(DriveLights(Console.Machine())[2].Present);

    Host.OpenAnswer.reset(); // cancelled: nothing changes
    Console.DriveItems[2].Insert->trigger();
    EXPECT_EQ(Title(2), QStringLiteral("Drive &2: empty"));
}

// A failed insert must name the offending file and leave the drive's earlier disk in place.
TEST_F(ConsoleDisks, BadFilesAreNamedAndTheDriveKeepsItsDisk) {
    const std::string good = Blank("good.dsk");
    ASSERT_TRUE(Console.InsertDiskFile(0, QString::fromStdString(good)));
    const std::string junk = Dir.filePath(QStringLiteral("notes.dsk")).toStdString();
    // 777 bytes of 'x' with a disk extension; the console must reject it as an image, not by its
    // name.
    std::ofstream(junk) << std::string(777, 'x');
    EXPECT_FALSE(Console.InsertDiskFile(0, QString::fromStdString(junk)));
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("notes.dsk"), std::string::npos) << Host.Errors[0];
    EXPECT_EQ(Title(0), QStringLiteral("Drive &0: good.dsk"));

    EXPECT_FALSE(Console.InsertDiskFile(1, QString::fromStdString(good))) << "the same file in two drives";
    ASSERT_EQ(Host.Errors.size(), 2u);
    // The error for a file already in use names the drive that holds it, here drive 0.
    EXPECT_NE(Host.Errors[1].find("drive 0"), std::string::npos) << Host.Errors[1];
    EXPECT_EQ(Title(1), QStringLiteral("Drive &1: empty"));
}

// Protect is enabled and unchecked for a writable image; each trigger toggles the drive's
// protection as the lights report it.
TEST_F(ConsoleDisks, WriteProtectFollowsTheItemUnlessTheFileIsReadOnly) {
    ASSERT_TRUE(Console.InsertDiskFile(0, QString::fromStdString(Blank("a.dsk"))));
    QAction* protect = Console.DriveItems[0].Protect;
    EXPECT_TRUE(protect->isEnabled());
    EXPECT_FALSE(protect->isChecked());
    protect->trigger();
    EXPECT_TRUE(DriveLights(Console.Machine())[0].Protected);
    protect->trigger();
    EXPECT_FALSE(DriveLights(Console.Machine())[0].Protected);

    // An image that says it is write protected (as a read-only file does; the tests
    // may run as a user who writes read-only files).
    const std::string fixed = Dir.filePath(QStringLiteral("fixed.jv3")).toStdString();
    const std::vector<uint8_t> bytes = BuildJv3({}, true);
    std::ofstream(fixed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(Console.InsertDiskFile(1, QString::fromStdString(fixed)));
    EXPECT_TRUE(Console.DriveItems[1].Protect->isChecked());
    // A write-protected image forces the item checked and disables it, so it cannot be unchecked.
    EXPECT_FALSE(Console.DriveItems[1].Protect->isEnabled()) << "cannot be unchecked";
}

TEST_F(ConsoleDisks, NewBlankDiskIsWrittenWholeOrNotAtAll) {
    struct tCase {
        tBlankDisk Disk;
        int Tracks, Sides;
    };
    // Each case pairs a blank disk choice with the tracks and sides the written file must report;
    // the last one is unformatted.
    const tCase cases[] = {
        {{tImageFormat::Jv1, 35, 1, true}, 35, 1},
        {{tImageFormat::Jv3, 40, 2, true}, 40, 2},
        {{tImageFormat::Dmk, 80, 2, true}, 80, 2},
        {{tImageFormat::Dmk, 40, 1, false}, 40, 1},
    };
    int n = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(n);
        // Replaces the blank-disk dialog so the menu item goes straight to the save dialog with
        // this choice.
        Console.ChooseBlankDisk = [&] { return std::optional<tBlankDisk>(c.Disk); };
        // n numbers the files new0.dsk to new3.dsk and also labels the trace of each case.
        const std::string file = Dir.filePath(QStringLiteral("new%1.dsk").arg(n++)).toStdString();
        Host.SaveAnswer = file;
        Console.mnuNewBlankDisk->trigger();
        EXPECT_TRUE(Host.Errors.empty()) << Host.Errors.front();
        std::string problem;
        const auto image = OpenDiskImage(file, true, problem);
        ASSERT_TRUE(image) << problem;
        EXPECT_EQ(image->Tracks(), c.Tracks);
        EXPECT_EQ(image->Sides(), c.Sides);
        // Reads the last track of the last side, so a file cut short by the write would show no
        // ids there.
        const auto ids = image->Ids(c.Tracks - 1, c.Sides - 1);
        // A formatted track holds 10 sector ids, an unformatted one none.
        EXPECT_EQ(ids.size(), c.Disk.Formatted ? 10u : 0u);
        if (!ids.empty()) {
            std::vector<uint8_t> data(256);
            image->ReadData(ids[0], data);
            // The first data byte of the first sector must be 0xE5.
            EXPECT_EQ(data[0], 0xE5);
        }
    }
    // A file that cannot be written: named with the reason, nothing left behind.
    const std::filesystem::path blocked = Dir.filePath(QStringLiteral("missing/new.dsk")).toStdString();
    Host.SaveAnswer = blocked.string();
    Console.mnuNewBlankDisk->trigger();
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("missing/new.dsk"), std::string::npos) << Host.Errors[0];
    // The failed write must not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(blocked.parent_path()));
    // Dir must hold only the four disks from the loop; a temporary file left by the failed write
    // would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              4) << "the four disks, no temporary file";
}

// A dropped image goes to drive 0; with the second argument true it goes to drive 1, and the
// status bar names the last drop.
TEST_F(ConsoleDisks, DroppedImagesGoToDriveZeroOrWithShiftToDriveOne) {
    Console.DropFile(QString::fromStdString(Blank("zero.dsk")));
    Console.DropFile(QString::fromStdString(Blank("one.dmk", tImageFormat::Dmk)), true);
    EXPECT_EQ(Title(0), QStringLiteral("Drive &0: zero.dsk"));
    EXPECT_EQ(Title(1), QStringLiteral("Drive &1: one.dmk"));
    EXPECT_EQ(Console.StatusText(), QStringLiteral("Drive 1: one.dmk"));
}

// The Expansion Interface item only sets ExpansionNext; the cabling follows it at the next
// power-on, and the status text says so meanwhile.
TEST_F(ConsoleDisks, TheExpansionSwitchTakesEffectAtPowerOnAndTheLightsFollowTheMotor) {
    tMachine& machine = Console.Machine();
    EXPECT_FALSE(Console.mnuExpansion->isChecked());
    EXPECT_TRUE(Console.MachineStatusText().isEmpty());
    Console.mnuExpansion->trigger();
    EXPECT_TRUE(machine.ExpansionNext);
    EXPECT_FALSE(ExpansionCabled(machine)) << "not before the power-on";
    EXPECT_EQ(Console.MachineStatusText(), QStringLiteral("EI at power-on"));
    EXPECT_NE(Console.StatusText().indexOf(QStringLiteral("next power-on")), -1);

    ASSERT_TRUE(Console.InsertDiskFile(0, QString::fromStdString(Blank("boot.dsk"))));
    // With the expansion cabled and a disk in drive 0, power-on boots from the disk, which the
    // test sees as PC 0x4200.
    PowerOnMachine(machine);
    EXPECT_TRUE(ExpansionCabled(machine));
    EXPECT_EQ(machine.Cpu.Mode(), tCpuMode::Complete);
    EXPECT_EQ(Console.MachineStatusText(), QStringLiteral("EI"));
    EXPECT_EQ(machine.Cpu.PC, 0x4200) << "booted from drive 0";

    // Grabbing the status bar paints it, and painting updates DriveLit and the tooltip from the
    // drive state.
    Console.staBar->grab();
    EXPECT_TRUE(Console.DriveLit[0]) << "the motor runs after the boot";
    EXPECT_NE(Console.staBar->toolTip().indexOf(QStringLiteral("Drive 0: boot.dsk, track 0")), -1)
        << Console.staBar->toolTip().toStdString();
    // Advances the cycle count without running the CPU, so only time passes for the drive motor.
    machine.Control.CycleCount += 4 * 1774080; // the motor's one-shot runs out
    Console.staBar->grab();
    EXPECT_FALSE(Console.DriveLit[0]);

    Console.mnuExpansion->trigger();
    EXPECT_EQ(Console.MachineStatusText(), QStringLiteral("no EI at power-on"));
    // With the switch off again, the next power-on uncables the expansion and the CPU starts at
    // 0x0000 in the Specified mode.
    PowerOnMachine(machine);
    EXPECT_FALSE(ExpansionCabled(machine));
    EXPECT_EQ(machine.Cpu.Mode(), tCpuMode::Specified);
    EXPECT_EQ(machine.Cpu.PC, 0x0000);
}

} // namespace
} // namespace kelvane
