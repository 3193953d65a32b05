// The printer window under the offscreen platform: its two widths, the listing fed
// from the printer port, Clear buffer, Save... and Print.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>

#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "memory/memory.h"
#include "printer/qt/frm_printer.h"

namespace kelvane {
namespace {

// A printer window whose dialogs the test answers.
class tAnsweredPrinterWindow : public TfrmPrinter {
public:
    using TfrmPrinter::TfrmPrinter;

    // This is what ChooseSaveFile returns; an empty optional stands for a cancelled dialog.
    std::optional<QString> SaveAnswer;
    std::optional<QString> PdfAnswer; // print into this PDF file; none: cancel
    // Collects every ReportError text instead of showing it, so the tests can count and read the
    // errors.
    QStringList Errors;

protected:
    // In place of a dialog, this sets the printer to write an A4 PDF in the chosen orientation. It
    // returns false, which acts as a cancel, when no PDF answer is set.
    bool ChoosePrinter(QPrinter& printer) override {
        if (!PdfAnswer) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*PdfAnswer);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(Orientation);
        return true;
    }

public:
    // ChoosePrinter reads this on each Print click, so it must be set before the click.
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    std::optional<QString> ChooseSaveFile(const QString&) override { return SaveAnswer; }
    void ReportError(const QString& text) override { Errors << text; }
};

class PrinterWindow : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not the order of this list. Keyboard comes
    // before Memory, and Memory before Window, which needs both Host and Memory.
    PrinterWindow() : Memory(Keyboard), Window(Host, Memory) {}

    // Through the port, as the machine prints.
    void Print(const std::string& text) {
        // 37E8h is the printer port. Each write reaches the window through Memory.Printer.
        for (char byte : text) Memory.WriteByte(0x37E8, static_cast<uint8_t>(byte));
    }
    // Returns the list widget's rows in order, including any dropped-lines notice and the open
    // line.
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < Window.lstPrinter->count(); ++i) items << Window.lstPrinter->item(i)->text();
        return items;
    }
    std::string FileText(const QString& name) const {
        std::ifstream in(name.toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    }

    tKeyboardState Keyboard;
    tMemory Memory;
    tQtHost Host;
    tAnsweredPrinterWindow Window;
    // The temporary directory is removed, with its contents, when the fixture ends.
    QTemporaryDir Dir;
};

TEST_F(PrinterWindow, StartsHiddenAtEightyColumns) {
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Window.windowTitle(), "ZOZ Virtual Printer 80");
    // The window's 577 plus its 8 frame pixels is the narrow layout's 585.
    EXPECT_EQ(Window.size(), QSize(577, 344));
    EXPECT_EQ(Window.lstPrinter->geometry(), QRect(4, 4, 569, 305));
    EXPECT_EQ(Window.cmdColonnes->geometry(), QRect(4, 316, 145, 25));
    EXPECT_EQ(Window.cmdClear->geometry(), QRect(416, 316, 77, 25));
    EXPECT_EQ(Window.cmdPrint->geometry(), QRect(496, 316, 77, 25));
    EXPECT_EQ(Window.cmdSave->geometry(), QRect(336, 316, 77, 25));
    EXPECT_EQ(Window.cmdColonnes->text(), "Change to 132 columns");
    EXPECT_EQ(Window.cmdClear->text(), "Clear buffer");
    EXPECT_EQ(Window.cmdPrint->text(), "Print");
    EXPECT_EQ(Window.cmdSave->text(), "Save...");
    // Constructing the window cables it to the memory's printer port.
    EXPECT_EQ(Memory.Printer, &Window) << "cabled to the port";
}

// The window counts its 4-pixel frame on each side: 949 wide is a client of 941.
TEST_F(PrinterWindow, ColumnsButtonSwitchesWidthAndBackAndTheLinesFollow) {
    Window.cmdColonnes->click();
    EXPECT_EQ(Window.cmdColonnes->text(), "Change to 80 columns");
    EXPECT_EQ(Window.lstPrinter->width(), 933);
    EXPECT_EQ(Window.width() + 8, 949);
    EXPECT_EQ(Window.cmdPrint->x(), 860);
    EXPECT_EQ(Window.cmdClear->x(), 780);
    EXPECT_EQ(Window.cmdSave->x(), 700);
    EXPECT_EQ(Window.cmdColonnes->x(), 4);
    // The list is checked only after RefreshListing; 100 characters fit on one line at 132
    // columns.
    Print(std::string(100, 'W') + "\r");
    Window.RefreshListing();
    EXPECT_EQ(Items(), QStringList{QString(100, 'W')}) << "132 columns hold 100 characters";

    // These 100 N's stay open. Narrowing to 80 columns splits them into 80 and 20, and the check
    // after the click needs no RefreshListing call.
    Print(std::string(100, 'N'));
    Window.cmdColonnes->click();
    EXPECT_EQ(Window.cmdColonnes->text(), "Change to 132 columns");
    EXPECT_EQ(Window.lstPrinter->width(), 569);
    EXPECT_EQ(Window.width() + 8, 585);
    EXPECT_EQ(Window.cmdPrint->x(), 496);
    EXPECT_EQ(Window.cmdClear->x(), 416);
    EXPECT_EQ((QStringList{QString(100, 'W'), QString(80, 'N'), QString(20, 'N')}), Items())
        << "the open line breaks at the narrower paper at once";
}

TEST_F(PrinterWindow, FirstPrintedByteShowsTheWindowOnceAndReleasesKeys) {
    // The byte is written from inside a machine instruction, so the window appears only once
    // events are processed.
    Print("HELLO\rWOR");
    EXPECT_FALSE(Window.isVisible()) << "not from inside the instruction";
    // Holding a key after printing but before the events run shows that the keys are released at
    // the moment the window is shown.
    Keyboard.KeySlots[0] = {0x01, 0x40, 0x0D};
    Keyboard.KeysDown = 1;
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Keyboard.KeySlots[0].Column, 0u) << "shown: keys released";
    EXPECT_EQ(Keyboard.KeysDown, 0);
    Window.RefreshListing();
    // The open line WOR shows as the last row. When LD CR LF completes it, that row becomes WORLD
    // rather than a third row being added.
    EXPECT_EQ(Items(), (QStringList{"HELLO", "WOR"})) << "the open line shows as the last";
    Print("LD\r\n");
    Window.RefreshListing();
    EXPECT_EQ(Items(), (QStringList{"HELLO", "WORLD"}));

    // Hiding counts as the user closing the window; later printing does not bring it back.
    Window.hide();
    Print("MORE\r");
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window.isVisible()) << "closed by the user, it stays closed";
}

TEST_F(PrinterWindow, ViewFollowsTheListingLimitAndClearBufferEmptiesIt) {
    Window.cmdClear->click();
    EXPECT_EQ(Window.lstPrinter->count(), 0) << "clearing an empty listing does nothing";
    // Refreshing after six lines, and again after many more, makes the view both grow and drop
    // rows from the front of a list it already shows.
    for (int i = 0; i < 6; ++i) Print("L" + std::to_string(i).append("\r"));
    Window.RefreshListing();
    for (int i = 6; i < 10003; ++i) Print("L" + std::to_string(i).append("\r"));
    Print("OPEN");
    Window.RefreshListing();
    // The dropped lines are announced above the kept ones.
    ASSERT_EQ(Window.lstPrinter->count(), 10002);
    EXPECT_EQ(Window.lstPrinter->item(0)->text(),
              "*** 3 earlier lines were dropped: the printer keeps the last 10000 lines ***");
    EXPECT_EQ(Window.lstPrinter->item(1)->text(), "L3");
    EXPECT_EQ(Window.lstPrinter->item(10000)->text(), "L10002");
    EXPECT_EQ(Window.lstPrinter->item(10001)->text(), "OPEN");
    // OPEN and L10003 end, which makes 10005 ended lines and five dropped. There is no open line,
    // so the rows are the notice and 10000 lines.
    Print("\rL10003\r");
    Window.RefreshListing();
    ASSERT_EQ(Window.lstPrinter->count(), 10001);
    EXPECT_EQ(Window.lstPrinter->item(0)->text(),
              "*** 5 earlier lines were dropped: the printer keeps the last 10000 lines ***");
    EXPECT_EQ(Window.lstPrinter->item(1)->text(), "L5");
    EXPECT_EQ(Window.lstPrinter->item(10000)->text(), "L10003");
    const QString saved = Dir.filePath("long.txt");
    Window.SaveAnswer = saved;
    Window.cmdSave->click();
    const std::string start = "*** 5 earlier lines were dropped: the printer keeps the last 10000 lines ***\nL5\nL6\n";
    EXPECT_EQ(FileText(saved).substr(0, start.size()), start) << "the saved file says so too";

    // Clear buffer empties both the list widget and the listing's lines and pending text.
    Window.cmdClear->click();
    EXPECT_EQ(Window.lstPrinter->count(), 0);
    EXPECT_TRUE(Window.Listing().Lines().empty());
    EXPECT_EQ(Window.Listing().Pending(), "");
    Print("AGAIN\r");
    Window.RefreshListing();
    EXPECT_EQ(Items(), QStringList{"AGAIN"});
}

TEST_F(PrinterWindow, TheListingFollowsTheNewestLineOnlyWhileScrolledToTheBottom) {
    Window.show();
    QScrollBar* scroll = Window.lstPrinter->verticalScrollBar();
    const auto printLines = [&] {
        for (int i = 0; i < 40; ++i) Print("LINE\r");
        Window.RefreshListing();
        QCoreApplication::processEvents();
    };
    // Three rounds show that the view keeps following the newest line while it stays at the
    // bottom.
    for (int round = 0; round < 3; ++round) {
        printLines();
        ASSERT_GT(scroll->maximum(), 0);
        EXPECT_EQ(scroll->value(), scroll->maximum()) << "round " << round;
    }
    // Once the view is off the bottom, new lines leave the scroll position alone.
    scroll->setValue(10); // the user scrolls up to read
    printLines();
    EXPECT_EQ(scroll->value(), 10) << "left where the user put it";
}

TEST_F(PrinterWindow, SaveWritesTheListingAsTextOrReportsWhyNot) {
    // The form feed after CR LF adds one empty line. The literal is split so that the 1 of "10" is
    // not read as part of the hex escape. The open "20 END" is saved with a newline.
    Print("HELLO\r\n\x0C" "10 PRINT \"HI\"\r20 END");
    const QString name = Dir.filePath("listing.txt");
    // SaveAnswer is still empty here, which the window treats as a cancel.
    Window.cmdSave->click(); // cancelled: nothing is written
    EXPECT_FALSE(QFile::exists(name));
    Window.SaveAnswer = name;
    Window.cmdSave->click();
    EXPECT_EQ(FileText(name), "HELLO\n\n10 PRINT \"HI\"\n20 END\n");
    EXPECT_TRUE(Window.Errors.isEmpty());

    // Saving onto a directory reports exactly one error and leaves only the earlier file in place.
    Window.SaveAnswer = Dir.path(); // a directory cannot be replaced by the text
    Window.cmdSave->click();
    ASSERT_EQ(Window.Errors.size(), 1);
    EXPECT_TRUE(Window.Errors[0].startsWith("Cannot save")) << Window.Errors[0].toStdString();
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"listing.txt"}) << "no partial file";
}

TEST_F(PrinterWindow, PrintGoesThroughTheChosenPrinterPdfIncluded) {
    Print("HELLO\r");
    const QString pdf = Dir.filePath("listing.pdf");
    // PdfAnswer is still empty, so ChoosePrinter cancels and no PDF appears.
    Window.cmdPrint->click(); // cancelled
    EXPECT_FALSE(QFile::exists(pdf));
    Window.PdfAnswer = pdf;
    Window.cmdPrint->click();
    const std::string bytes = FileText(pdf);
    ASSERT_GT(bytes.size(), 100u);
    // Every PDF file begins with the %PDF- header.
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

// What poppler reads back from a printed PDF: every line whole, none cut at the
// paper's edge, at both widths and in both orientations.
TEST_F(PrinterWindow, PrintedLinesKeepTheirLastCharactersOnA4) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The test is skipped, not failed, when pdftotext is not on the PATH.
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (Debian package poppler-utils) is not installed";
    // Lines are trimmed and blank lines dropped, so only the text is compared and not pdftotext's
    // spacing or page breaks.
    const auto nonEmptyLines = [](const QString& text) {
        QStringList lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
        return lines;
    };
    const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (const int columns : {NarrowColumns, WideColumns}) {
        // The button toggles the width, so it is clicked only when the listing is not already at
        // the wanted width.
        if (Window.Listing().Columns() != columns) Window.cmdColonnes->click();
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            const std::string label = std::to_string(columns) + (orientation == QPageLayout::Portrait ? " portrait" : " landscape");
            // Clearing before each width and orientation leaves exactly the four lines printed
            // next.
            Window.cmdClear->click();
            for (size_t k = 0; k < 3; ++k) {
                std::string line;
                for (int i = 0; i < columns; ++i) line += symbols[(k + static_cast<size_t>(i)) % symbols.size()];
                Print(line + "\r");
            }
            Print("10 PRINT \"SHORT\"\r");
            const QString pdf = Dir.filePath(QString::fromStdString("listing " + label + ".pdf"));
            Window.PdfAnswer = pdf;
            Window.Orientation = orientation;
            Window.cmdPrint->click();
            QProcess extract;
            // With "-" as its output, pdftotext writes the text to standard output; the test waits
            // up to 30 seconds for it.
            extract.start(pdftotext, {pdf, QStringLiteral("-")});
            ASSERT_TRUE(extract.waitForFinished(30000)) << label;
            ASSERT_EQ(extract.exitCode(), 0) << label << ": " << extract.readAllStandardError().toStdString();
            const QStringList printed = nonEmptyLines(QString::fromLatin1(extract.readAllStandardOutput()));
            const QStringList listing = nonEmptyLines(QString::fromStdString(Window.Listing().Text()));
            ASSERT_EQ(listing.size(), 4) << label;
            EXPECT_EQ(printed.join(QLatin1Char('\n')).toStdString(), listing.join(QLatin1Char('\n')).toStdString())
                << label;
        }
    }
}

// The menu item stays disabled until SetPrinterShow gives it a callback, and triggering it calls
// ShowFromMenu. The printer window is built on the console machine's memory, so a write to the
// port becomes its pending text.
TEST(PrinterMenu, TheConsolesOptionsItemShowsThePrinterWindow) {
    tQtHost host;
    tConsoleOptions options;
    options.StartMachine = false;
    TfrmConsole console(host, options);
    TfrmPrinter printer(host, console.Machine().Memory);
    EXPECT_EQ(console.mnuPrinter->text(), "&Printer");
    EXPECT_FALSE(console.mnuPrinter->isEnabled()) << "nothing to show yet";
    console.SetPrinterShow([&printer] { printer.ShowFromMenu(); });
    EXPECT_TRUE(console.mnuPrinter->isEnabled());
    console.mnuPrinter->trigger();
    EXPECT_TRUE(printer.isVisible());
    console.Machine().Memory.WriteByte(0x37E8, 'A');
    EXPECT_EQ(printer.Listing().Pending(), "A") << "the console's machine prints into it";
}

} // namespace
} // namespace kelvane
