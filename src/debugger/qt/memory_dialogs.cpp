#include "debugger/qt/memory_dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QMessageBox>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <array>

#include "common/strings.h"
#include "console/qt/qt_host.h"
#include "debugger/qt/upper_case_validator.h"

namespace kelvane {
namespace {

// Hexadecimal digits only, so that no typo can make an address of -1 digits.
class tAddressValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        const QString upper = input.toUpper();
        if (!IsLoadAddressText(upper.toStdString())) return Invalid;
        input = upper;
        return Acceptable;
    }
};

QLabel* RightAlignedLabel(const QString& text, QWidget* parent, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton* Button(const QString& text, QWidget* parent, QRect place) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    return button;
}

// The desktop's own font at the small size the dialogs were laid out for.
QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A dialog made at start-up without a parent still belongs to the debugger
// window while it is open: the window manager keeps it above the window and
// gives the window the focus back when it closes.
int ExecOver(QDialog& dialog, QWidget* window) {
    if (!dialog.parentWidget() && window && window->windowHandle()) {
        dialog.winId(); // makes the dialog's native window
        dialog.windowHandle()->setTransientParent(window->windowHandle());
    }
    return dialog.exec();
}

} // namespace

TfrmSearch::TfrmSearch(const tDisassZ80& assembler, QWidget* parent) : QDialog(parent), SearchBoxes(assembler) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    setFont(DialogFont());
    setFixedSize(338, 111);
    const std::array labels{RightAlignedLabel(QStringLiteral("Instruction:"), this, {0, 8, 64, 21}),
                            RightAlignedLabel(QStringLiteral("String:"), this, {0, 32, 64, 21}),
                            RightAlignedLabel(QStringLiteral("Byte stream:"), this, {0, 56, 64, 21})};
    txtInstruction = new QLineEdit(this);
    txtInstruction->setObjectName(QStringLiteral("txtInstruction"));
    txtInstruction->setGeometry(68, 8, 105, 21);
    txtInstruction->setValidator(new tUpperCaseValidator(txtInstruction));
    txtString = new QLineEdit(this);
    txtString->setObjectName(QStringLiteral("txtString"));
    txtString->setGeometry(68, 32, 265, 21);
    txtByte = new QLineEdit(this);
    txtByte->setObjectName(QStringLiteral("txtByte"));
    txtByte->setGeometry(68, 56, 265, 21);
    txtByte->setValidator(new tUpperCaseValidator(txtByte));
    cmdSearch = Button(QStringLiteral("Search"), this, {266, 84, 67, 23});
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setDefault(true);
    cmdCancel = Button(QStringLiteral("Cancel"), this, {196, 84, 67, 23});
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The labels sit left of the boxes; a desktop font wider than the layout's
    // widens the dialog on that side.
    int widest = 0;
    for (QLabel* label : labels) widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    if (const int grow = std::max(0, widest - 64); grow > 0) {
        setFixedSize(338 + grow, 111);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->move(child->x() + grow, child->y());
        for (QLabel* label : labels) label->setGeometry(0, label->y(), 64 + grow, label->height());
    }
    setTabOrder(txtInstruction, txtString);
    setTabOrder(txtString, txtByte);
    setTabOrder(txtByte, cmdSearch);
    setTabOrder(cmdSearch, cmdCancel);
    connect(cmdSearch, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only what the user types counts: the boxes filled from here do not answer back.
    connect(txtInstruction, &QLineEdit::textEdited, this, [this](const QString& text) {
        SearchBoxes.InstructionChanged(text.toStdString());
        ShowBoxes();
    });
    connect(txtString, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!SearchBoxes.StringChanged(text.toStdU32String())) {
            ShowBoxes();
            QMessageBox::warning(this, QStringLiteral("Search"),
                                 QStringLiteral("Only characters up to FFh can be searched for, one byte each."));
            return;
        }
        ShowBoxes();
    });
    connect(txtByte, &QLineEdit::textEdited, this,
            [this](const QString& text) { SearchBoxes.ByteStreamChanged(text.toStdString()); });
    txtInstruction->installEventFilter(this);
}

void TfrmSearch::ShowBoxes() {
    const QString instruction = QString::fromStdString(SearchBoxes.Instruction);
    const QString string = QString::fromStdU32String(SearchBoxes.String);
    const QString bytes = QString::fromStdString(SearchBoxes.ByteStream);
    if (txtInstruction->text() != instruction) txtInstruction->setText(instruction);
    if (txtString->text() != string) txtString->setText(string);
    if (txtByte->text() != bytes) txtByte->setText(bytes);
}

bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtInstruction && event->type() == QEvent::FocusOut) {
        SearchBoxes.InstructionLeft();
        ShowBoxes();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSearch::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowBoxes();
}

// Room the window manager's caption bar takes besides the caption: its icon, up
// to three buttons and the margins.
constexpr int CaptionBarExtra = 130;

// A dialog border with a close button only: the minimise and maximise buttons a
// window manager adds otherwise leave no room for the caption on this narrow dialog.
TfrmAdresse::TfrmAdresse(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAdresse"));
    setWindowTitle(QStringLiteral("ADDRESS"));
    setFont(DialogFont());
    setFixedSize(147, 67);
    // Right-aligned: the longer caption grows to the left.
    lblAdresse = RightAlignedLabel(QStringLiteral("Load Address:"), this, {0, 12, 95, 16});
    lblAdresse->setObjectName(QStringLiteral("lblAdresse"));
    txtAdresse = new QLineEdit(QStringLiteral("0000"), this);
    txtAdresse->setObjectName(QStringLiteral("txtAdresse"));
    txtAdresse->setGeometry(100, 8, 41, 23);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(9);
    txtAdresse->setFont(fixed);
    txtAdresse->setTextMargins(0, 0, 0, 0);
    txtAdresse->setMaxLength(4);
    txtAdresse->setValidator(new tAddressValidator(txtAdresse));
    cmdCancel = Button(QStringLiteral("Cancel"), this, {4, 40, 67, 23});
    cmdOK = Button(QStringLiteral("OK"), this, {74, 40, 67, 23});
    cmdOK->setDefault(true);
    setTabOrder(txtAdresse, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAdresse::showEvent(QShowEvent* event) {
    // The desktop's font may need more room than the dialog's 147 pixels for a
    // caption: the dialog then grows to the left of the box.
    const int needed = lblAdresse->fontMetrics().horizontalAdvance(lblAdresse->text()) + 4;
    // The caption bar needs room for "ADDRESS" beside the window manager's icon
    // and buttons, or it is cut to "AD... SS".
    QFont captionFont = font();
    captionFont.setBold(true);
    const int captionNeeded = QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + CaptionBarExtra;
    const int grow = std::max({0, needed - 95, captionNeeded - 147});
    setFixedSize(147 + grow, 67);
    lblAdresse->setGeometry(0, 12, 95 + grow, 16);
    txtAdresse->move(100 + grow, 8);
    cmdCancel->move(4 + grow, 40);
    cmdOK->move(74 + grow, 40);
    QDialog::showEvent(event);
    txtAdresse->setFocus();
    txtAdresse->selectAll();
}

std::optional<std::string> tQtMemoryDialogs::AskSearch() {
    if (!frmSearch || ExecOver(*frmSearch, Window) != QDialog::Accepted) return std::nullopt;
    return frmSearch->Boxes().ByteStream;
}

std::optional<uint16_t> tQtMemoryDialogs::AskLoadAddress(std::string_view caption) {
    if (!frmAdresse) return std::nullopt;
    frmAdresse->lblAdresse->setText(FromView(caption));
    if (ExecOver(*frmAdresse, Window) != QDialog::Accepted) return std::nullopt;
    return static_cast<uint16_t>(HexToInt(frmAdresse->txtAdresse->text().toStdString()) & 0xFFFF);
}

// The host's file dialogs belong to the debugger window while it asks.
template <class tAsk>
std::optional<std::string> tQtMemoryDialogs::AskOverWindow(tAsk ask) {
    auto* qtHost = dynamic_cast<tQtHost*>(&Host);
    QWidget* before = qtHost ? qtHost->SetDialogOwner(Window) : nullptr;
    std::optional<std::string> answer = ask();
    if (qtHost) qtHost->SetDialogOwner(before);
    return answer;
}

std::optional<std::string> tQtMemoryDialogs::ChooseLoadFile(const tFileDialogRequest& request) {
    return AskOverWindow([&] { return Host.ChooseOpenFile(request); });
}

std::optional<std::string> tQtMemoryDialogs::ChooseSaveFile(const tFileDialogRequest& request) {
    return AskOverWindow([&] { return Host.ChooseSaveFile(request); });
}

void tQtMemoryDialogs::Message(tMessageKind kind, std::string_view caption, std::string_view text) {
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::Information, QMessageBox::Question,
                                                   QMessageBox::Critical};
    // An empty caption stays empty: Qt would put the program's name there.
    const QString title = caption.empty() ? QStringLiteral(" ") : FromView(caption);
    QMessageBox box(Icons[static_cast<int>(kind)], title, FromView(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
                    QMessageBox::Ok, Window);
    box.exec();
}

void tQtMemoryDialogs::Busy(bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

} // namespace kelvane
