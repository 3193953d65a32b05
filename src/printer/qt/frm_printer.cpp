/*
 * A Qt window acting as the machine's printer. It registers itself as Memory.Printer, feeds each
 * byte into a tPrinterListing, and lets a single-shot 40 ms timer bring the list widget up to
 * date. RefreshListing updates the widget step by step: it compares the listing's ended-line count
 * with ShownEnded, and it keeps a notice row at the top and a pending-line row at the bottom. The
 * first printed byte shows the window without taking focus. The buttons switch the paper width,
 * clear, save or print; after each modal dialog the host's pacing is restarted.
 */
#include "printer/qt/frm_printer.h"

#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "console/qt/place_beside.h"
#include "console/qt/qt_canvas.h"
#include "console/qt/qt_host.h"
#include "printer/text_file.h"

namespace kelvane {

namespace {

constexpr int ClientHeight = 344;
constexpr int ListHeight = 305;
constexpr int ItemHeight = 14;
constexpr int ButtonTop = 316;
constexpr int ButtonHeight = 25;
constexpr int ButtonWidth = 77;
constexpr int ColumnsButtonWidth = 145;
constexpr int Margin = 4;
// The window's width counts its frame, 4 pixels each side; Qt sizes the client.
constexpr int FrameWidth = 8;
// Printing follows the listing this long after a byte, so that a burst of bytes
// costs one update of the view.
constexpr int RefreshDelayMs = 40;

QString ToQString(std::string_view text) {
    // Each byte becomes one character; the assembler only keeps bytes 20h-7Eh.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QListWidgetItem* ListItem(const std::string& line) {
    auto* item = new QListWidgetItem(ToQString(line));
    // Every row gets the same fixed height, in line with setUniformItemSizes.
    item->setSizeHint(QSize(0, ItemHeight));
    return item;
}

} // namespace

TfrmPrinter::TfrmPrinter(tQtHost& host, tMemory& memory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Host(host), Memory(memory) {
    setWindowTitle(QStringLiteral("ZOZ Virtual Printer 80"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    CreateControls();
    // The window starts at 80 columns. RefreshTimer is not created yet, so the RefreshListing call
    // inside ApplyLayout is skipped here.
    ApplyLayout(PrinterLayoutFor(NarrowColumns));

    RefreshTimer = new QTimer(this);
    RefreshTimer->setSingleShot(true);
    RefreshTimer->setInterval(RefreshDelayMs);
    connect(RefreshTimer, &QTimer::timeout, this, &TfrmPrinter::RefreshListing);
    // From this point, bytes the program writes to the printer port arrive in PrintByte.
    Memory.Printer = this;
}

TfrmPrinter::~TfrmPrinter() {
    // The registration is cleared only if it is still this window's, so another printer registered
    // later is left in place.
    if (Memory.Printer == this) Memory.Printer = nullptr;
}

void TfrmPrinter::CreateControls() {
    lstPrinter = new QListWidget(this);
    QFont listFont = tQtCanvas::ConsoleFont();
    listFont.setPixelSize(11);
    lstPrinter->setFont(listFont);
    QPalette black = lstPrinter->palette();
    black.setColor(QPalette::Text, Qt::black);
    lstPrinter->setPalette(black);
    lstPrinter->setUniformItemSizes(true);
    lstPrinter->setSelectionMode(QAbstractItemView::ExtendedSelection);

    cmdColonnes = new QPushButton(ToQString(Offer132Columns), this);
    cmdSave = new QPushButton(QStringLiteral("Save..."), this);
    cmdClear = new QPushButton(QStringLiteral("Clear buffer"), this);
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdColonnes->setGeometry(Margin, ButtonTop, ColumnsButtonWidth, ButtonHeight);
    // The three right-hand buttons are only sized here; ApplyLayout positions them for the chosen
    // width.
    for (QPushButton* button : {cmdSave, cmdClear, cmdPrint}) button->resize(ButtonWidth, ButtonHeight);
    connect(cmdColonnes, &QPushButton::clicked, this, [this] { cmdColonnesClick(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrintClick(); });
}

void TfrmPrinter::ApplyLayout(const tPrinterLayout& layout) {
    cmdColonnes->setText(ToQString(layout.ColumnsCaption));
    lstPrinter->setGeometry(Margin, Margin, layout.ListWidth, ListHeight);
    // setFixedSize takes the client size, so the 8-pixel frame is subtracted, e.g. 585 - 8 = 577
    // at 80 columns.
    setFixedSize(layout.WindowWidth - FrameWidth, ClientHeight);
    cmdPrint->move(layout.PrintLeft, ButtonTop);
    cmdClear->move(layout.ClearLeft, ButtonTop);
    cmdSave->move(layout.SaveLeft, ButtonTop);
    PrinterListing.SetColumns(layout.Columns);
    if (RefreshTimer) RefreshListing(); // narrowing may have broken the open line
}

void TfrmPrinter::PrintByte(uint8_t value) {
    PrinterListing.PrintByte(value);
    if (!Printed) {
        Printed = true;
        // Not from inside the instruction that printed: from the event loop.
        QTimer::singleShot(0, this, [this] { ShowWithoutFocus(); });
    }
    // A running timer is not restarted, so during a burst the view refreshes every 40 ms instead
    // of waiting for the burst to end.
    if (!RefreshTimer->isActive()) RefreshTimer->start();
}

void TfrmPrinter::PlaceOnce() {
    if (Placed) return;
    // The window is placed only once, so later showings leave it where the user moved it.
    Placed = true;
    PlaceBesideWindow(*this, Anchor);
}

void TfrmPrinter::ShowWithoutFocus() {
    if (isVisible()) return;
    PlaceOnce();
    // The attribute is set for this one show and then cleared, so ShowFromMenu still activates the
    // window.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TfrmPrinter::ShowFromMenu() {
    PlaceOnce();
    show();
    raise();
    activateWindow();
}

void TfrmPrinter::RefreshListing() {
    const auto& lines = PrinterListing.Lines();
    const uint64_t ended = PrinterListing.LinesEnded();
    const uint64_t firstKept = ended - lines.size();
    QScrollBar* scroll = lstPrinter->verticalScrollBar();
    // This is read before the list changes: the view follows new lines only when it was already
    // scrolled to the bottom.
    const bool atEnd = scroll->value() == scroll->maximum();

    // The pending and notice rows are taken out first, so the count holds only ended lines for the
    // arithmetic below.
    if (ShowsPending) delete lstPrinter->takeItem(lstPrinter->count() - 1);
    if (ShowsNotice) delete lstPrinter->takeItem(0);
    ShowsNotice = false;
    // Clear resets LinesEnded, which can leave it below ShownEnded.
    if (ended < ShownEnded) { // emptied since
        lstPrinter->clear();
        ShownEnded = 0;
    }
    // The list holds lines [ShownEnded - count, ShownEnded): drop those the listing dropped.
    const uint64_t firstShown = ShownEnded - static_cast<uint64_t>(lstPrinter->count());
    const auto drop = static_cast<int>(std::min<uint64_t>(firstKept > firstShown ? firstKept - firstShown : 0,
                                                          static_cast<uint64_t>(lstPrinter->count())));
    for (int i = 0; i < drop; ++i) delete lstPrinter->takeItem(0);
    for (uint64_t line = std::max(ShownEnded, firstKept); line < ended; ++line)
        lstPrinter->addItem(ListItem(lines[static_cast<size_t>(line - firstKept)]));
    ShownEnded = ended;
    ShowsPending = !PrinterListing.Pending().empty();
    if (ShowsPending) lstPrinter->addItem(ListItem(PrinterListing.Pending()));
    if (PrinterListing.LinesDropped() > 0) {
        QListWidgetItem* notice = ListItem(PrinterListing.DroppedNotice());
        notice->setForeground(Qt::darkRed);
        // The notice is inserted afresh on every refresh because its count changes.
        lstPrinter->insertItem(0, notice);
        ShowsNotice = true;
    }
    if (atEnd) lstPrinter->scrollToBottom();
}

void TfrmPrinter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This runs on every showing, including ShowWithoutFocus's.
    FormShow();
}

// Showing the window may take the keyboard from the console, whose key releases
// would then be lost and leave keys held in the matrix.
void TfrmPrinter::FormShow() { Memory.Keyboard.ReleaseAllKeys(); }

void TfrmPrinter::cmdClearClick() {
    PrinterListing.Clear();
    RefreshListing();
}

void TfrmPrinter::cmdColonnesClick() {
    // The caption decides the new width: while it offers 132 columns, a click goes wide.
    ApplyLayout(PrinterLayoutFor(ColumnsAfterClick(cmdColonnes->text().toStdString())));
}

// Line by line in a fixed-pitch font sized so that the widest line fits the page.
// Everything is measured in the printer's own pixels: glyph advances rounded at
// another resolution would push the ends of long lines past the paper's edge.
void TfrmPrinter::PrintListing(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        ReportError(QStringLiteral("Cannot print: the printer could not be opened."));
        return;
    }
    // The page is taken in the printer's own pixels, the same unit the fitting measures in.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    int widest = PrinterListing.Columns();
    // The widest line is never taken as narrower than the paper width, so a listing of short lines
    // prints at the same size as a full-width one.
    PrinterListing.ForEachLine([&widest](const std::string& line) { widest = std::max(widest, static_cast<int>(line.size())); });
    // In a fixed-pitch font every character has the same advance, so a row of W's as long as the
    // widest line measures it.
    const QString widestLine(widest, QLatin1Char('W'));
    QFont font = tQtCanvas::ConsoleFont();
    const double pageWidthPoints = printer.pageLayout().paintRect(QPageLayout::Point).width();
    // The point-based estimate is only the starting size; FitFontPoints then narrows it down
    // against the page's pixel width.
    const double points = FitFontPoints(PrintFontPoints(pageWidthPoints, widest), page.width(), [&](double size) {
        font.setPointSizeF(size);
        return QFontMetricsF(font, &printer).horizontalAdvance(widestLine);
    });
    font.setPointSizeF(points);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double lineSpacing = metrics.lineSpacing();
    // At least one line goes on each page, even when the line spacing is taller than the page.
    const int linesPerPage = std::max(1, static_cast<int>(page.height() / lineSpacing));
    int row = 0;
    PrinterListing.ForEachLine([&](const std::string& line) {
        // A new page is started only before a line that does not fit, so there is never a blank
        // trailing page.
        if (row == linesPerPage) {
            printer.newPage();
            row = 0;
        }
        // The baseline of row n sits n line spacings plus one ascent below the top of the painted
        // area.
        painter.drawText(QPointF(0, row++ * lineSpacing + metrics.ascent()), ToQString(line));
    });
    painter.end();
}

bool TfrmPrinter::ChoosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

void TfrmPrinter::cmdPrintClick() {
    // The view is brought up to date before the dialog blocks the event loop; the print itself
    // reads the listing, not the widget.
    RefreshListing();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("printer-listing"));
    const bool chosen = ChoosePrinter(printer);
    Host.RestartPace(); // the machine stood still while the dialog was open
    if (chosen) PrintListing(printer);
}

std::optional<QString> TfrmPrinter::ChooseSaveFile(const QString& proposed) {
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Printer Listing"), proposed,
                                                      QStringLiteral("Text file (*.txt);;All files (*)"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) return std::nullopt;
    return name;
}

void TfrmPrinter::ReportError(const QString& text) {
    QMessageBox::critical(this, QStringLiteral("Kelvane"), text);
}

void TfrmPrinter::cmdSaveClick() {
    // The last name saved is proposed again, or printer.txt the first time.
    const std::optional<QString> name = ChooseSaveFile(LastSaveName.isEmpty() ? QStringLiteral("printer.txt") : LastSaveName);
    // Pacing restarts straight after the dialog, and again after the save below, since writing the
    // file and any error box also hold the machine still.
    Host.RestartPace();
    if (!name) return;
    const std::filesystem::path file = TextFileName(name->toStdString());
    LastSaveName = QString::fromStdString(file.string());
    const std::string problem = SaveTextFile(file, PrinterListing.Text());
    if (!problem.empty()) ReportError(QString::fromStdString(problem));
    Host.RestartPace();
}

} // namespace kelvane
