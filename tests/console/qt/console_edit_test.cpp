// The console's Edit menu, screenshots, dropped files and the real-speed switch,
// with the built-in ROM running where the machine has to take keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "machine/screen_text.h"

namespace kelvane {
namespace {

// A desktop host whose hand-overs run a script and whose dialogs and error
// reports are the test's.
class tEditHost : public tQtHost {
public:
    // Run after each hand-over from the machine, when set; tests use it to act while the CPU is
    // running.
    std::function<void()> Script;
    std::optional<std::string> SaveFileAnswer;
    std::vector<tFileDialogRequest> SaveRequests;
    std::vector<std::string> Errors;

    void HandOver() override {
        tQtHost::HandOver();
        if (Script) Script();
    }
    // Each save request is recorded so tests can check the dialog's title and the file name it
    // offers.
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override {
        SaveRequests.push_back(request);
        return SaveFileAnswer;
    }
    void ReportError(std::string_view text) override { Errors.emplace_back(text); }
};

// Builds a console with its machine stopped; the tests step the CPU themselves so that pasting and
// key timing follow emulated time.
class ConsoleEdit : public ::testing::Test {
protected:
    ConsoleEdit() : Console(Host, Options()) {}

    static tConsoleOptions Options() {
        tConsoleOptions options;
        options.StartMachine = false; // the tests run the machine themselves
        return options;
    }

    // Machine returns the console's own machine, so anything the test writes there is what the
    // console shows.
    tMachine& Machine() { return Console.Machine(); }
    // The screen text as searchable text, with lines joined by line feeds, as the checks below
    // compare it.
    std::string Screen() { return SearchableScreenText(Machine().Memory); }

    // Runs the machine in slices of about a millisecond of its time, each followed
    // by the console's timer tick, until done() or the emulated time is up.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60) {
        // A slice is one emulated millisecond of cycles, so the default 60 seconds allows 60000
        // slices before the helper gives up and returns false.
        const int64_t slice = CyclesForMilliseconds(1);
        for (int64_t run = 0; run < static_cast<int64_t>(maxSeconds * 1000); ++run) {
            const int32_t start = Machine().Control.CycleCount;
            while (Machine().Control.CycleCount - start < slice) Machine().Cpu.StepInstruction();
            // The timer tick is where the console feeds paste keys and redraws, so it runs after
            // every slice.
            Console.timVideoRefreshTimer();
            if (done()) return true;
        }
        return false;
    }
    bool RunUntilScreenShows(const std::string& text) {
        return RunUntil([&] { return Screen().find(text) != std::string::npos; });
    }
    // Answers the ROM's MEMORY SIZE? prompt with Enter and waits until BASIC shows READY; each
    // wait fails the test if it runs out.
    void BootToReady() {
        ASSERT_TRUE(RunUntilScreenShows("MEMORY SIZE?"));
        Console.PasteFromText("\n");
        ASSERT_TRUE(RunUntil([&] { return !Console.Pasting(); }));
        ASSERT_TRUE(RunUntilScreenShows("READY\n>"));
    }
    // Sends a key event straight to the console window, with no shortcut handling and no
    // timestamp.
    void SendKey(QEvent::Type type, int key) {
        QKeyEvent event(type, key, Qt::NoModifier, 1, 0, 0);
        QCoreApplication::sendEvent(&Console, &event);
    }
    // A drag over the screen that ends in a drop, as the window system delivers it:
    // the drop goes to the widget that accepted the drag.
    void Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QWidget* screen = Console.centralWidget();
        const QPoint at(100, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen, &enter);
        // An ASSERT in a void helper only ends the helper, not the calling test.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // A key slot with a nonzero Column holds a key down in the machine's matrix.
    bool AnyKeyHeld() {
        for (const auto& slot : Machine().Keyboard.KeySlots)
            if (slot.Column) return true;
        return false;
    }

    tEditHost Host;
    TfrmConsole Console;
};

TEST_F(ConsoleEdit, MenusOfferTheNewCommandsWithTheirShortcuts) {
    const auto menus = Console.menuBar()->actions();
    // The menu bar holds four menus, with Edit second; Screenshot is in the first and Real Speed
    // in the third.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(Console.mnuPaste->text(), "&Paste");
    EXPECT_EQ(Console.mnuPaste->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}));
    EXPECT_EQ(Console.mnuCopyScreen->text(), "&Copy Screen Text");
    EXPECT_EQ(Console.mnuCopyScreen->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(Console.mnuScreenshot->text(), "Save &Screenshot...");
    EXPECT_TRUE(menus[0]->menu()->actions().contains(Console.mnuScreenshot));
    EXPECT_EQ(Console.mnuRealSpeed->text(), "&Real Speed");
    EXPECT_EQ(Console.mnuRealSpeed->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_TRUE(menus[2]->menu()->actions().contains(Console.mnuRealSpeed));
}

TEST_F(ConsoleEdit, PastedListingArrivesWholeAndRuns) {
    BootToReady();
    // Mixed case, CR LF line ends, a '~' that has no key and lines after "run" that must wait
    // until the program ends.
    QGuiApplication::clipboard()->setText(QStringLiteral("10 print \"Hello\";\r\n"
                                                         "20 FOR I=1 TO 300:NEXT\r\n"
                                                         "30 PRINT 6*7 ~\r\n"
                                                         "run\r\n"
                                                         "40 REM after the run\r\n"
                                                         "LIST\r\n"));
    Console.mnuPaste->trigger();
    // Triggering only starts the paste; the keys go in as the machine runs, so the menu item turns
    // into Stop pasting meanwhile.
    EXPECT_TRUE(Console.Pasting());
    EXPECT_EQ(Console.mnuPaste->text(), "Stop pasting");
    EXPECT_EQ(Console.StatusText().left(9), "Pasting: ");
    ASSERT_TRUE(RunUntil([&] { return !Console.Pasting(); }));
    // The "40 REM" line typed after "run" appears only once the program has finished, so no key
    // was lost while it ran.
    ASSERT_TRUE(RunUntilScreenShows("40 REM AFTER THE RUN\nREADY\n>"));
    const std::string screen = Screen();
    EXPECT_NE(screen.find("HELLO 42\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("10 PRINT \"HELLO\";\n20 FOR I=1 TO 300:NEXT\n30 PRINT 6*7\n40 REM AFTER THE RUN"),
              std::string::npos)
        << screen;
    EXPECT_EQ(Console.mnuPaste->text(), "&Paste");
    const QString keys = QString::number(Console.PasteTypist().Total());
    // Total comes from the typist itself; the '~' is the one skipped character.
    EXPECT_EQ(Console.StatusText(), "Pasted " + keys + " keys; 1 character without a key skipped");
    EXPECT_FALSE(AnyKeyHeld());
}

TEST_F(ConsoleEdit, PastedCaretAndBracketAreTheExponentOperator) {
    BootToReady();
    Console.PasteFromText(QStringLiteral("PRINT 2^3;3[2\n"));
    ASSERT_TRUE(RunUntil([&] { return !Console.Pasting(); }));
    // The machine shows its up-arrow key as '['; 2^3 and 3^2, not 23 and 32.
    EXPECT_TRUE(RunUntilScreenShows("PRINT 2[3;3[2\n 8  9\nREADY\n>")) << Screen();
    // "PRINT 2^3;3[2" and Enter are 14 characters, each typing one key with none skipped.
    EXPECT_EQ(Console.StatusText(), "Pasted 14 keys");
}

TEST_F(ConsoleEdit, EscapeOrTheMenuStopsAPasteAndOtherKeysWaitForIt) {
    BootToReady();
    Console.PasteFromText(QString(200, QLatin1Char('A')));
    // Waits until a few keys are in, so the stop below cuts a paste that is under way.
    ASSERT_TRUE(RunUntil([&] { return Console.PasteTypist().Typed() >= 3; }));
    const size_t typed = Console.PasteTypist().Typed();
    SendKey(QEvent::KeyPress, Qt::Key_B); // the user's own keys do not reach the machine meanwhile
    SendKey(QEvent::KeyRelease, Qt::Key_B);
    EXPECT_TRUE(Console.Pasting());
    // The Escape press alone stops the paste; its release follows only later.
    SendKey(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(Console.Pasting());
    EXPECT_FALSE(AnyKeyHeld());
    EXPECT_EQ(Console.mnuPaste->text(), "&Paste");
    EXPECT_TRUE(Console.StatusText().startsWith("Pasting stopped after ")) << Console.StatusText().toStdString();
    EXPECT_TRUE(Console.StatusText().endsWith(" of 200 keys"));
    SendKey(QEvent::KeyRelease, Qt::Key_Escape);
    // Half a second of emulated time lets any key already down reach the screen.
    RunUntil([] { return false; }, 0.5);
    const std::string screen = Screen();

    // The text from the last prompt on, which holds only the A's of this paste.
    const std::string line = screen.substr(screen.rfind('>'));
    const auto as = std::count(line.begin(), line.end(), 'A');
    // At least the keys counted as typed, and at most one more: the key that was down when the
    // paste stopped.
    EXPECT_GE(as, static_cast<long>(typed));
    EXPECT_LE(as, static_cast<long>(typed) + 1) << "nothing typed after the stop";
    EXPECT_EQ(line.find('B'), std::string::npos);

    // Started again, the menu item stops it too.
    Console.PasteFromText(QStringLiteral("CDE"));
    EXPECT_EQ(Console.mnuPaste->text(), "Stop pasting");
    Console.mnuPaste->trigger();
    EXPECT_FALSE(Console.Pasting());
}

TEST_F(ConsoleEdit, CopyScreenTextPutsTheSixteenLinesOnTheClipboard) {
    tMemory& memory = Machine().Memory;
    const std::string hello = "HELLO";
    // Writes HELLO at the start of video memory, 0x3C00, the top-left cell.
    for (size_t i = 0; i < hello.size(); ++i) memory.WriteByte(static_cast<uint16_t>(0x3C00 + i), hello[i]);
    // Second line, third column: a full graphics cell after two blanks.
    memory.WriteByte(0x3C00 + 64 + 2, 0xBF);
    Console.mnuCopyScreen->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_EQ(text.toStdString(), CopiedScreenText(memory));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting 16 lines that each end in a line feed gives 17 parts, the last one empty.
    ASSERT_EQ(lines.size(), 17); // each of the 16 lines ends with a line feed
    EXPECT_EQ(lines[0], QStringLiteral("HELLO")) << "no trailing blanks";
    EXPECT_EQ(lines[1].mid(2, 1), QString::fromUtf8("\xE2\x96\x88")) << "a full graphics cell";
    // Two leading blanks are kept and the trailing ones are dropped, leaving three characters.
    EXPECT_EQ(lines[1].size(), 3);
}

TEST_F(ConsoleEdit, ScreenshotSavesTheScreenAreaAsPngOrNothing) {
    Console.show();
    QCoreApplication::processEvents();
    Machine().Memory.WriteByte(0x3C00, 0xBF); // a full graphics cell at the top left
    QTemporaryDir dir;
    // The answer has no extension, so the saved file must get .png added.
    Host.SaveFileAnswer = (dir.path() + "/shot").toStdString();
    Console.mnuScreenshot->trigger();
    ASSERT_EQ(Host.SaveRequests.size(), 1u);
    EXPECT_EQ(Host.SaveRequests[0].Title, " Save Screenshot");
    const QImage shot(dir.path() + "/shot.png");
    ASSERT_FALSE(shot.isNull()) << "saved with .png added";
    // 64 columns of 10 pixels and 16 rows of 33 pixels, plus a 4-pixel border on each side: 648 by
    // 536.
    EXPECT_EQ(shot.size(), QSize(64 * 10 + 8, 16 * 33 + 8));
    EXPECT_EQ(shot.pixel(4, 4), qRgb(255, 255, 255)) << "the first cell, inside the border";
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
    // x 14 lies in the second cell, which is blank.
    EXPECT_EQ(shot.pixel(4 + 10, 4), qRgb(0, 0, 0));
    EXPECT_TRUE(Console.StatusText().contains(QStringLiteral("shot.png")));

    // Cancelled: nothing written, nothing said.
    Host.SaveFileAnswer = std::nullopt;
    Console.mnuScreenshot->trigger();
    // A cancelled dialog adds no file: only shot.png remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(Host.Errors.empty());
    // The second dialog offers the name saved last, with .png.
    EXPECT_EQ(Host.SaveRequests[1].FileName, (dir.path() + "/shot.png").toStdString()) << "offers the last name";

    // A file that cannot be written is reported.
    Host.SaveFileAnswer = (dir.path() + "/no/such/dir/x.png").toStdString();
    Console.mnuScreenshot->trigger();
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("no/such/dir/x.png"), std::string::npos) << Host.Errors[0];
}

TEST_F(ConsoleEdit, DroppedFilesRunAsProgramsBecomeTheTapeOrAreRefused) {
    QTemporaryDir dir;
    const QString tape = dir.path() + "/game.cas";
    // The tape file is never created; the drop only records its path as the inserted tape.
    Drop({QUrl::fromLocalFile(tape)});
    EXPECT_EQ(Machine().Cassette.InsertedTape, tape.toStdString());
    EXPECT_EQ(Console.StatusText(), "Tape for the next CLOAD: game.cas");

    // A refused drop leaves the tape as it was and explains in the status bar which files can be
    // dropped.
    Drop({QUrl::fromLocalFile(dir.path() + "/notes.txt")});
    EXPECT_EQ(Machine().Cassette.InsertedTape, tape.toStdString()) << "a refused file changes nothing";
    EXPECT_EQ(Console.StatusText(),
              "Cannot use \"notes.txt\": drop a program (.cmd, .trs), a tape (.bas, .cas) or a disk (.dsk, .jv1, .jv3, "
              ".dmk)");

    // Once a load has taken the tape, its name leaves the status bar.
    Drop({QUrl::fromLocalFile(tape)});
    // While the tape stays inserted, the timer tick keeps its name in the status bar.
    Console.timVideoRefreshTimer();
    EXPECT_EQ(Console.StatusText(), "Tape for the next CLOAD: game.cas");
    // Clearing InsertedTape stands for a load having taken the tape; the next tick clears the
    // text.
    Machine().Cassette.InsertedTape.reset();
    Console.timVideoRefreshTimer();
    EXPECT_EQ(Console.StatusText(), "");

    // A program: loaded and run from its entry once the drop is over.
    const QString program = dir.path() + "/k.cmd";
    const uint8_t module[] = {0x01, 0x09, 0x00, 0x50, 0x3E, 0x4B, 0x32, 0x00, 0x3C, 0x18, 0xFE,
                              0x02, 0x02, 0x00, 0x50};
    std::ofstream(program.toStdString(), std::ios::binary).write(reinterpret_cast<const char*>(module), sizeof module);
    // Ends the CPU run once the loaded program reaches PC 0x5005.
    Host.Script = [&] {
        if (Machine().Cpu.PC == 0x5005) Machine().Control.QuitRequested = true;
    };
    // A program and a tape dropped together; the program is loaded and run.
    Drop({QUrl::fromLocalFile(program), QUrl::fromLocalFile(tape)});
    // Nothing has run while the drop was handled: the program starts from the event loop, so the
    // cell still holds a blank until processEvents.
    EXPECT_EQ(Machine().Memory.Ram[0x3C00], 0x20) << "nothing runs inside the drop";
    QCoreApplication::processEvents();
    EXPECT_EQ(Machine().Memory.Ram[0x3C00], 0x4B);
    EXPECT_EQ(Machine().Cpu.PC, 0x5005);
}

TEST_F(ConsoleEdit, ADroppedTapeServesTheNextCload) {
    // A tape of one program line, saved by the ROM itself.
    BootToReady();
    QTemporaryDir dir;
    const std::string saved = (dir.path() + "/one.cas").toStdString();
    // With no tape inserted and SaveFileAnswer set, the test expects CSAVE to write the file at
    // saved, as checked below.
    Machine().Cassette.InsertedTape.reset();
    Host.SaveFileAnswer = saved;
    Console.PasteFromText(QStringLiteral("10 PRINT 99\nCSAVE \"A\"\nNEW\n"));
    ASSERT_TRUE(RunUntil([&] { return !Console.Pasting(); }));
    ASSERT_TRUE(RunUntilScreenShows("NEW\nREADY\n>"));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));

    // The saved tape is dropped and must serve the following CLOAD.
    Drop({QUrl::fromLocalFile(QString::fromStdString(saved))});
    Console.PasteFromText(QStringLiteral("CLOAD\nLIST\n"));
    ASSERT_TRUE(RunUntilScreenShows("10 PRINT 99\nREADY\n>"));
    // CLOAD takes the tape, so it is inserted only once.
    EXPECT_FALSE(Machine().Cassette.InsertedTape) << "used once";
}

TEST_F(ConsoleEdit, RealSpeedSwitchesToOneTimesAndBack) {
    Console.show();
    QCoreApplication::processEvents();
    // Sets the handle to 50 without the switch, so the switch's way back must return to 50.
    Console.SpeedToThrottle(50);
    Console.mnuRealSpeed->trigger();
    EXPECT_TRUE(Console.mnuRealSpeed->isChecked());
    EXPECT_EQ(Console.Regulator().TargetSpeed, 1);
    EXPECT_EQ(Console.ThrottleToSpeed(), 1) << "the handle follows";
    Console.mnuRealSpeed->trigger();
    EXPECT_FALSE(Console.mnuRealSpeed->isChecked());
    EXPECT_EQ(Console.Regulator().TargetSpeed, 50);
    EXPECT_EQ(Console.ThrottleToSpeed(), 50);

    // A speed chosen with the handle ends the switch.
    Console.mnuRealSpeed->trigger();
    // Dragging past the right end of the scale gives the top speed, 100, and ends the Real Speed
    // switch.
    Console.pnlThrotleDragOver(Console.width() + 50);
    Console.pnlThrotleEndDrag();
    EXPECT_FALSE(Console.mnuRealSpeed->isChecked());
    EXPECT_EQ(Console.Regulator().TargetSpeed, 100);
}

} // namespace
} // namespace kelvane
