#pragma once
// The debugger's two small dialogs, created once at start-up and reused so that
// their boxes keep their texts: the search dialog and the load-address dialog;
// and the memory tools' questions answered with them.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include "debugger/memory_search.h"
#include "debugger/memory_tools.h"

namespace kelvane {

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSearch(const tDisassZ80& assembler, QWidget* parent = nullptr);

    QLineEdit* txtInstruction = nullptr;
    QLineEdit* txtString = nullptr;
    QLineEdit* txtByte = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;

    const tSearchBoxes& Boxes() const { return SearchBoxes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowBoxes();

    tSearchBoxes SearchBoxes;
};

class TfrmAdresse : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdresse(QWidget* parent = nullptr);

    QLabel* lblAdresse = nullptr;
    QLineEdit* txtAdresse = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The memory tools' questions, asked with the two dialogs, the host's file
// dialogs and message boxes over the debugger window.
class tQtMemoryDialogs : public tMemoryDialogs {
public:
    tQtMemoryDialogs(tHost& host, QWidget* window) : Host(host), Window(window) {}

    QPointer<TfrmSearch> frmSearch;
    QPointer<TfrmAdresse> frmAdresse;

    std::optional<std::string> AskSearch() override;
    std::optional<uint16_t> AskLoadAddress(std::string_view caption) override;
    std::optional<std::string> ChooseLoadFile(const tFileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const tFileDialogRequest& request) override;
    void Message(tMessageKind kind, std::string_view caption, std::string_view text) override;
    void Busy(bool on) override;

private:
    template <class tAsk>
    std::optional<std::string> AskOverWindow(tAsk ask);

    tHost& Host;
    QWidget* Window;
};

} // namespace kelvane
