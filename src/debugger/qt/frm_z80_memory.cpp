// The debugger window's memory tools: the hex and ASCII grids, their popup
// entries, the counter, and the dialogs of "Find", "Load" and "Save".
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QWindow>

#include "debugger/qt/frm_z80.h"
#include "debugger/qt/listing_grid.h"
#include "debugger/qt/memory_dialogs.h"
#include "debugger/qt/memory_grids.h"

namespace kelvane {

void TfrmZ80::CreateMemoryTools() {
    Dialogs = std::make_unique<tQtMemoryDialogs>(Core.Machine.Host, this);
    Tools = std::make_unique<tMemoryTools>(Core, *Dialogs);
    OwnAdresse = std::make_unique<TfrmAdresse>();
    OwnSearch = std::make_unique<TfrmSearch>(Core.Machine.Disassembler);
    Dialogs->frmAdresse = OwnAdresse.get();
    Dialogs->frmSearch = OwnSearch.get();

    MemoryArea = new tMemoryView(*Tools, this);
    MemoryArea->setGeometry(382, 40, 522, 360);
    MemoryArea->hide();
    MemoryArea->OnDragEnded = [this] { UpdateCounter(); };
    MemoryArea->OnPopup = [this](QPoint global, uint16_t address) { MemoryPopup(global, address); };
    MemoryArea->OnEditKeyReleased = [this] {
        // Every key typed into the grids shows in the listing at once.
        Tools->EditKeyReleased();
        grdZ80->ResetEditor(std::nullopt);
        MemoryArea->Changed();
    };
    // The hidden grids and their popup entries start with the Part's states.
    for (QAction* entry : {mnuSaveBlock, mnuSetPC}) entry->setEnabled(false);
    connect(mnuSaveBlock, &QAction::triggered, this, [this] { Tools->SaveBlock(); });
    connect(mnuSetPC, &QAction::triggered, this, [this] {
        Tools->SetPcToSelection();
        MemoryArea->Changed();
    });
    connect(cboOperation, &QComboBox::activated, this, [this](int index) {
        Tools->Operation = index == 1 ? tCounterOperation::Add : tCounterOperation::Count;
        UpdateCounter();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window) return; // between two windows
        PreviousFocusType = CurrentFocusType;
        CurrentFocusType = window->type();
    });
        // A search starts after the address of the view that had the focus last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && (now == grdZ80 || now == grdZ80->Editor())) Tools->LastView = tFocusView::Listing;
    });
}

void TfrmZ80::UseDialogs(TfrmAdresse& adresse, TfrmSearch& search) {
    Dialogs->frmAdresse = &adresse;
    Dialogs->frmSearch = &search;
    OwnAdresse.reset();
    OwnSearch.reset();
}

TfrmAdresse* TfrmZ80::frmAdresse() const { return Dialogs->frmAdresse; }
TfrmSearch* TfrmZ80::frmSearch() const { return Dialogs->frmSearch; }

void TfrmZ80::UpdateCounter() {
    if (const std::optional<std::string> text = Tools->Counter()) txtCompteur->setText(QString::fromStdString(*text));
}

void TfrmZ80::MemoryPopup(QPoint global, uint16_t address) {
    const tPopupEntries entries = Tools->Grid.PopupEntriesFor(address);
    mnuSaveBlock->setEnabled(entries.SaveBlock);
    mnuSetPC->setEnabled(entries.SetPC);
    popHEX->popup(global);
}

} // namespace kelvane
