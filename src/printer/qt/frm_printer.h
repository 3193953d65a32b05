#pragma once
// The virtual printer: a window that shows what the machine prints on the printer
// port as a listing of 80 or 132 columns, empties it, prints it and saves it as
// text. The line rules and the listing live in the core.
#include <QPointer>
#include <QWidget>
#include <optional>

#include "memory/memory.h"
#include "printer/printer_layout.h"
#include "printer/printer_listing.h"

class QListWidget;
class QPrinter;
class QPushButton;
class QTimer;

namespace kelvane {

class tQtHost;

class TfrmPrinter : public QWidget, public tPrinter {
    Q_OBJECT
public:
    // Cabled to the printer port of memory from now until the window goes.
    TfrmPrinter(tQtHost& host, tMemory& memory, QWidget* parent = nullptr);
    ~TfrmPrinter() override;

    // The port's bytes. The first of the session shows the window, leaving the
    // keyboard with the console; the view follows the listing shortly after.
    void PrintByte(uint8_t value) override;

    const tPrinterListing& Listing() const { return PrinterListing; }
    // Brings the list up to date with the listing now.
    void RefreshListing();
    // Prints the listing on printer, one page after another.
    void PrintListing(QPrinter& printer);

    // The console's Options menu item: shows the window and gives it the keyboard.
    void ShowFromMenu();
    // The window it opens beside the first time (the console), not over it.
    void OpenBeside(QWidget* anchor) { Anchor = anchor; }

    // Event handlers with the window's meaning (also driven directly by tests).
    void FormShow();
    void cmdClearClick();
    void cmdColonnesClick();
    void cmdPrintClick();
    void cmdSaveClick();

    QListWidget* lstPrinter = nullptr;
    QPushButton* cmdColonnes = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdPrint = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // The dialogs; tests answer them.
    virtual bool ChoosePrinter(QPrinter& printer);
    virtual std::optional<QString> ChooseSaveFile(const QString& proposed);
    virtual void ReportError(const QString& text);

private:
    void CreateControls();
    void ApplyLayout(const tPrinterLayout& layout);
    void ShowWithoutFocus();
    void PlaceOnce();

    tQtHost& Host;
    tMemory& Memory;
    tPrinterListing PrinterListing;
    QTimer* RefreshTimer = nullptr;
    uint64_t ShownEnded = 0;  // listing lines the list holds, counted as LinesEnded counts
    bool ShowsPending = false; // the list's last item is the open line
    bool ShowsNotice = false;  // the list's first item says how many lines were dropped
    bool Printed = false;      // a byte has come this session
    QString LastSaveName;
    QPointer<QWidget> Anchor;
    bool Placed = false;
};

} // namespace kelvane
