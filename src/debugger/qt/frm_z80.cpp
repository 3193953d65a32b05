/*
 * Builds the Z80 debugger window and ties its widgets to Core. Toolbar buttons, keys and menu
 * entries all reach Core through RunCommand, which checks Core.Buttons first. Core calls back as
 * the window's view through ShowRegisters, ListingChanged, ButtonsChanged and MemoryChanged. The
 * window has a fixed width, narrow or, with HEX down, wide enough for the memory grids, and in the
 * complete CPU mode it grows by a row for the interrupt state. Register boxes pass typed text to
 * Core.Registers, and flag panels toggle one flag bit each.
 */
#include "debugger/qt/frm_z80.h"

#include <QApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QValidator>

#include "console/qt/place_beside.h"
#include "debugger/qt/listing_grid.h"
#include "debugger/qt/memory_dialogs.h"
#include "debugger/qt/memory_grids.h"

namespace kelvane {
namespace {

// Typing and pasting pass one filter: hex digits only, upper-cased; anything
// else refuses the whole input.
class tRegisterValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Whatever FilterRegisterText turns away makes the whole input invalid. Otherwise the text is
    // replaced by the filtered form and accepted as it stands.
    State validate(QString& input, int&) const override {
        const auto filtered = FilterRegisterText(input.toStdString());
        if (!filtered) return Invalid;
        input = QString::fromStdString(*filtered);
        return Acceptable;
    }
};

// Draws on a 16 by 16 transparent pixmap with antialiasing, the size of a toolbar glyph.
QIcon DrawnGlyph(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// Our own glyphs where the style has none that fits.
QIcon Glyph(tCommand command, QStyle* style) {
    switch (command) {
    case tCommand::Go: return style->standardIcon(QStyle::SP_MediaPlay);
    case tCommand::Pause: return style->standardIcon(QStyle::SP_MediaPause);
    case tCommand::StepOver:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(QPen(QColor(0, 0, 160), 2));
            // Qt counts arc angles in sixteenths of a degree, so 0 to 180*16 is the upper half of
            // the ellipse.
            p.drawArc(QRect(2, 3, 12, 10), 0, 180 * 16);
            p.drawLine(14, 8, 11, 6);
            p.drawLine(14, 8, 15, 5);
            p.fillRect(QRect(1, 12, 14, 2), Qt::darkGray);
        });
    case tCommand::TraceInto:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.drawLine(8, 1, 8, 11);
            p.drawLine(8, 11, 5, 8);
            p.drawLine(8, 11, 11, 8);
            p.fillRect(QRect(1, 13, 14, 2), Qt::darkGray);
        });
    case tCommand::RunToCursor:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(QPen(QColor(0, 120, 0), 2));
            p.drawLine(1, 8, 10, 8);
            p.drawLine(10, 8, 7, 5);
            p.drawLine(10, 8, 7, 11);
            p.fillRect(QRect(12, 2, 2, 12), Qt::black);
        });
    case tCommand::SetNext:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(Qt::black);
            p.setBrush(Qt::yellow);
            const QPoint arrow[] = {{1, 5}, {8, 5}, {8, 2}, {14, 8}, {8, 14}, {8, 11}, {1, 11}};
            p.drawPolygon(arrow, 7);
        });
    case tCommand::ToggleBreakpoint:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(Qt::darkRed);
            p.setBrush(Qt::red);
            p.drawEllipse(QRect(3, 3, 10, 10));
        });
    case tCommand::Find: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case tCommand::Load: return style->standardIcon(QStyle::SP_DialogOpenButton);
    case tCommand::Save: return style->standardIcon(QStyle::SP_DialogSaveButton);
    case tCommand::Edit:
        return DrawnGlyph([](QPainter& p) {
            p.setPen(QPen(QColor(120, 60, 0), 3));
            p.drawLine(3, 13, 12, 4);
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(2, 14, 4, 12);
        });
    // HEX shows text, not an icon.
    case tCommand::Hex: return {};
    }
    return {};
}

QFont FixedFont(int points) {
    QFont font(QStringLiteral("Courier New"), points);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

tFlagPanelWidget::tFlagPanelWidget(QWidget* parent, uint8_t mask) : QFrame(parent), Mask(mask) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
}

// Coordinates are the widget's own, and the edges count as inside.
bool tFlagPanelWidget::Inside(QPointF position) const {
    return position.x() >= 0 && position.x() <= width() && position.y() >= 0 && position.y() <= height();
}

void tFlagPanelWidget::mousePressEvent(QMouseEvent*) {
    setFrameShadow(QFrame::Sunken);
    PressedMark = 1;
}

// Like a push button, the panel looks pressed only while the pointer stays over it after a press
// made there.
void tFlagPanelWidget::mouseMoveEvent(QMouseEvent* event) {
    if (PressedMark == 1) setFrameShadow(Inside(event->position()) ? QFrame::Sunken : QFrame::Raised);
}

// The flag toggles only when the press began on this panel and the release comes inside it. Moving
// out before releasing cancels the toggle.
void tFlagPanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    setFrameShadow(QFrame::Raised);
    const bool pressed = PressedMark == 1;
    PressedMark = 0;
    if (pressed && Inside(event->position()) && OnToggle) OnToggle(Mask);
}

TfrmZ80::TfrmZ80(tMachine& machine, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Core(machine) {
    setWindowTitle(QStringLiteral("Z80"));
    QFont uiFont = QApplication::font();
    uiFont.setPointSize(8);
    setFont(uiFont);
    // The sizes laid out are the least; taller, the listing and grids show more rows.
    setMinimumSize(NarrowWidth, ClientHeight);
    setMaximumWidth(NarrowWidth);
    resize(NarrowWidth, ClientHeight);

    CreateToolbar();

    grdZ80 = new tListingGrid(Core, this);
    // This geometry is a starting point; LayOutViews sets the real height on each resize.
    grdZ80->setGeometry(2, 40, 279, 360);
    grdZ80->OnMemoryChanged = [this] { MemoryChanged(); };
    grdZ80->OnPressing = [this] { ListingPressed(); };

    popHEX = new QMenu(this);
    mnuSaveBlock = popHEX->addAction(QStringLiteral("Save block to disk..."));
    mnuSetPC = popHEX->addAction(QStringLiteral("Set PC to address"));
    ToggleMode = popHEX->addAction(QStringLiteral("Edit mode"));
    ToggleMode->setCheckable(true);
    // The menu entry, the Edit button and the Edit key all end up in SetEditMode through this
    // action.
    connect(ToggleMode, &QAction::triggered, this, [this](bool on) { SetEditMode(on); });
    CreateListingPopup();

    CreateFlags();
    CreateRegisters();

    CreateMemoryTools();

    Core.View = this;
    // The buttons take their enabled state from Core at once, without waiting for Core's first
    // callback.
    ButtonsChanged(Core.Buttons);
}

TfrmZ80::~TfrmZ80() {
    Core.View = nullptr;
    // The window's own dialogs go before the tools that ask through them.
    OwnSearch.reset();
    OwnAdresse.reset();
}

void TfrmZ80::CreateToolbar() {
    pnlNaviguation = new QWidget(this);
    pnlNaviguation->setGeometry(0, 0, WideWidth, 37);
    for (const tCommandInfo& info : Commands) {
        auto* button = new QToolButton(pnlNaviguation);
        button->setObjectName(QString::fromLatin1(info.Name));
        const bool hex = info.Command == tCommand::Hex;
        // HEX is wider and never takes the focus, so Tab moves only through the command buttons.
        button->setGeometry(info.X, 6, hex ? 33 : 26, 26);
        button->setFocusPolicy(hex ? Qt::NoFocus : Qt::TabFocus);
        QString tip = QString::fromLatin1(info.Hint);
        if (*info.Shortcut) tip += QStringLiteral(" (") + QString::fromLatin1(info.Shortcut) + QLatin1Char(')');
        // Pause has two keys, so its tip is written out in full.
        if (info.Command == tCommand::Pause) tip = QStringLiteral("Pause (Shift+F5, Ctrl+Break)");
        button->setToolTip(tip);
        if (hex) {
            button->setText(QStringLiteral("HEX"));
            button->setCheckable(true);
            connect(button, &QToolButton::toggled, this, [this](bool down) { SetHexView(down); });
        } else if (info.Command == tCommand::Edit) {
            // Stays down while edit mode is on.
            button->setIcon(Glyph(info.Command, style()));
            button->setCheckable(true);
            connect(button, &QToolButton::clicked, this, [this] { RunCommand(tCommand::Edit); });
        } else {
            button->setIcon(Glyph(info.Command, style()));
            button->setAutoRaise(true);
            // Run commands process events while they run: start them once the
            // click has been delivered completely.
            connect(button, &QToolButton::clicked, this, [this, c = info.Command] { RunCommand(c); },
                    Qt::QueuedConnection);
        }
        // Buttons and Shortcuts are indexed by the command's enum value.
        Buttons[static_cast<size_t>(info.Command)] = button;
        if (*info.Shortcut) {
            auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)), this);
            connect(shortcut, &QShortcut::activated, this, [this, c = info.Command] { RunCommand(c); },
                    Qt::QueuedConnection);
            Shortcuts[static_cast<size_t>(info.Command)] = shortcut;
        }
    }
    auto* ctrlBreak = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Pause), this);
    // Connected directly, so Pause runs inside the shortcut's own signal rather than being queued.
    connect(ctrlBreak, &QShortcut::activated, this, [this] { RunCommand(tCommand::Pause); });

    cboOperation = new QComboBox(pnlNaviguation);
    cboOperation->setGeometry(384, 8, 93, 22);
    cboOperation->addItems({QStringLiteral("Count"), QStringLiteral("Add")});
    txtCompteur = new QLineEdit(pnlNaviguation);
    txtCompteur->setGeometry(484, 8, 115, 22);
    // The counter box is read-only; it only shows what the tools compute.
    txtCompteur->setReadOnly(true);
}

void TfrmZ80::CreateFlags() {
    pnlFlags = new QFrame(this);
    pnlFlags->setGeometry(285, 41, 93, 45);
    static_cast<QFrame*>(pnlFlags)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    for (size_t i = 0; i < FlagPanels.size(); ++i) {
        const tFlagPanel& flag = FlagPanels[i];
        auto* label = new QLabel(QString::fromLatin1(flag.Label), pnlFlags);
        label->setGeometry(flag.LabelX - 1, 3, 12, 14);
        auto* panel = new tFlagPanelWidget(pnlFlags, flag.Mask);
        panel->setObjectName(QString::fromLatin1(flag.Name));
        panel->setGeometry(flag.PanelX, 18, 13, 21);
        auto* caption = new QLabel(QStringLiteral("0"), panel);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setGeometry(1, 1, 11, 19);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(FixedFont(9));
        // The caption lets clicks through, so presses reach the panel underneath.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The panel passes its mask, and Core works out which flag bit to toggle.
        panel->OnToggle = [this](uint8_t mask) { Core.FlagClicked(mask); };
        FlagPanelWidgets[i] = panel;
    }
}

void TfrmZ80::CreateRegisters() {
    pnlRegisters = new QFrame(this);
    pnlRegisters->setGeometry(285, 86, 93, 314);
    static_cast<QFrame*>(pnlRegisters)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QWidget* previous = nullptr;
    for (size_t i = 0; i < RegisterBoxes.size(); ++i) {
        const tRegisterBox& layout = kelvane::RegisterBoxes[i];
        auto* label = new QLabel(QString::fromLatin1(layout.Label), pnlRegisters);
        const int labelWidth = layout.Digits == 4 ? 20 : 16;
        label->setGeometry(layout.X - labelWidth - 1, layout.Y, labelWidth, 23);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(pnlRegisters);
        box->setObjectName(QString::fromLatin1(layout.Name));
        // A four-digit box is 54 wide and a two-digit box 24. Its maximum length is its number of
        // digits, and the filter keeps only hex digits.
        box->setGeometry(layout.X, layout.Y, layout.Digits == 4 ? 54 : 24, 23);
        box->setMaxLength(layout.Digits);
        box->setFont(FixedFont(9));
        box->setTextMargins(0, 0, 0, 0);
        box->setValidator(new tRegisterValidator(box));
        box->setText(QString(layout.Digits, QLatin1Char('0')));
        box->installEventFilter(this);
        const int index = static_cast<int>(i);
        // textEdited fires only for the user's typing, not for the setText calls in ShowRegisters,
        // so Core sees only real edits.
        connect(box, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { Core.Registers.Edited(index, text.toStdString()); });
        // Tab moves through the boxes in table order.
        if (previous) setTabOrder(previous, box);
        previous = box;
        RegisterBoxes[i] = box;
        RegisterLabels[i] = label;
    }
    lblInterrupts = new QLabel(this);
    lblInterrupts->setObjectName(QStringLiteral("lblInterrupts"));
    // The interrupt row sits below the laid-out height and stays hidden until the complete mode
    // shows it.
    lblInterrupts->setGeometry(6, ClientHeight, NarrowWidth - 12, InterruptRowHeight);
    lblInterrupts->setFont(FixedFont(9));
    lblInterrupts->hide();
}

// The complete mode adds a row for the interrupt state under the panels.
void TfrmZ80::FitHeight() {
    // The minimum height grows by the interrupt row when it is shown. A window already taller
    // keeps its height; only a shorter one is stretched.
    const int least = ClientHeight + (lblInterrupts->isHidden() ? 0 : InterruptRowHeight);
    setMinimumHeight(least);
    SetWidth(WideView ? WideWidth : NarrowWidth);
    if (height() < least) resize(width(), least);
    LayOutViews();
}

bool TfrmZ80::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find(RegisterBoxes.begin(), RegisterBoxes.end(), watched);
    if (found != RegisterBoxes.end()) {
        const int index = static_cast<int>(found - RegisterBoxes.begin());
        // Leaving a box writes it back. The event is still passed on, so the box loses its focus
        // as usual.
        if (event->type() == QEvent::FocusOut) Core.RegisterBoxLeft(index);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on as Tab does and writes the box back.
                Core.RegisterBoxLeft(index);
                focusNextChild();
                // Enter is consumed so that the box does nothing more with it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmZ80::ShowRegisters() {
    const tCpuMode mode = Core.Machine.Cpu.Mode();
    for (size_t i = 0; i < RegisterBoxes.size(); ++i) {
        const QString text = QString::fromStdString(Core.Registers.Texts[i]);
        // Text is set only when it differs, so a box whose text is unchanged keeps its cursor.
        if (RegisterBoxes[i]->text() != text) RegisterBoxes[i]->setText(text);
        const bool shown = RegisterBoxShown(static_cast<int>(i), mode);
        RegisterBoxes[i]->setVisible(shown);
        RegisterLabels[i]->setVisible(shown);
    }
    const bool complete = mode == tCpuMode::Complete;
    if (complete) lblInterrupts->setText(QString::fromStdString(InterruptStateText(Core.Machine.Cpu)));
    // The row is shown or hidden only when the CPU mode has changed what is needed, and only then
    // is the height refitted.
    if (lblInterrupts->isHidden() == complete) {
        lblInterrupts->setVisible(complete);
        FitHeight();
    }
    const uint8_t f = Core.Machine.Cpu.F();
    for (tFlagPanelWidget* panel : FlagPanelWidgets)
        panel->findChild<QLabel*>(QStringLiteral("caption"))->setText((f & panel->Mask) ? QStringLiteral("1")
                                                                                        : QStringLiteral("0"));
}

void TfrmZ80::ListingChanged() { grdZ80->Changed(); }

void TfrmZ80::ButtonsChanged(tCommandSet enabled) {
    for (const tCommandInfo& info : Commands) {
        const bool on = enabled.Has(info.Command);
        Buttons[static_cast<size_t>(info.Command)]->setEnabled(on);
        // A disabled command's key is disabled too.
        if (QShortcut* shortcut = Shortcuts[static_cast<size_t>(info.Command)]) shortcut->setEnabled(on);
    }
}

void TfrmZ80::FocusStepOver() {
    QToolButton* button = Button(tCommand::StepOver);
    // A disabled button cannot take the focus, so it is enabled first.
    button->setEnabled(true);
    button->setFocus(Qt::OtherFocusReason);
}

void TfrmZ80::MemoryChanged() {
    if (MemoryArea->isVisible()) MemoryArea->Changed();
}

void TfrmZ80::RunCommand(tCommand command) {
    // Keys and queued clicks may arrive for a button that has been disabled since.
    if (!Core.Buttons.Has(command) && command != tCommand::Pause) return;
    switch (command) {
    case tCommand::Go: Core.Go(); break;
    case tCommand::Pause: Core.Pause(); break;
    case tCommand::StepOver: Core.StepOver(); break;
    case tCommand::TraceInto: Core.TraceInto(); break;
    case tCommand::RunToCursor: Core.RunToCursor(); break;
    case tCommand::SetNext: Core.SetNextInstruction(); break;
    case tCommand::ToggleBreakpoint: Core.ToggleBreakpoint(); break;
    // The action toggles its checked state and fires triggered, which leads to SetEditMode.
    case tCommand::Edit: ToggleMode->trigger(); break;
    // Toggling the button fires toggled, which leads to SetHexView.
    case tCommand::Hex: Button(tCommand::Hex)->toggle(); break;
    case tCommand::Find: Tools->Find(); break;
    case tCommand::Load: Tools->Load(); break;
    case tCommand::Save: Tools->SaveBlock(); break;
    }
    // The application quits only when the last run ended in Quit and the machine asked to quit.
    if (Core.LastRunEnd() == tRunEnd::Quit && Core.Machine.Control.QuitRequested) QCoreApplication::quit();
}

void TfrmZ80::SetEditMode(bool on) {
    // The menu entry and the button are both set explicitly, since either one may have started the
    // change.
    ToggleMode->setChecked(on);
    Button(tCommand::Edit)->setChecked(on);
    Core.SetEditMode(on);
    Tools->EditModeChanged(on);
    MemoryArea->Changed();
    grdZ80->EditModeChanged();
}

void TfrmZ80::SetHexView(bool wide) {
    // WideView is set before FitHeight, which picks the width from it.
    WideView = wide;
    FitHeight();
    Tools->GridsShown = wide;
    MemoryArea->setVisible(wide);
    if (wide) MemoryArea->Changed();
    // Widened past the screen's edge: beside the console on the side with room.
    if (wide && isVisible() && screen() && frameGeometry().right() > screen()->availableGeometry().right())
        PlaceBesideWindow(*this, Anchor);
}

void TfrmZ80::SetWidth(int width) {
    // Equal minimum and maximum widths fix the width.
    setMinimumWidth(width);
    setMaximumWidth(width);
    resize(width, height());
}

void TfrmZ80::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOutViews();
}

// The listing and the grids take the height left above the interrupt row.
void TfrmZ80::LayOutViews() {
    // Nothing is laid out until all three views exist.
    if (!grdZ80 || !MemoryArea || !lblInterrupts) return;
    const int row = lblInterrupts->isHidden() ? 0 : InterruptRowHeight;
    // The views start at y 40 and fill the rest, less 2 pixels at the bottom. A height of 500
    // without the interrupt row gives views 458 high.
    const int viewHeight = height() - 42 - row;
    grdZ80->setGeometry(2, 40, 279, viewHeight);
    MemoryArea->setGeometry(382, 40, 522, viewHeight);
    lblInterrupts->move(6, height() - row);
}

void TfrmZ80::SwitchOn() {
    Core.SwitchOn();
    // The window is placed beside the anchor only the first time it is switched on; afterwards it
    // stays where it was left.
    if (!Placed) {
        Placed = true;
        PlaceBesideWindow(*this, Anchor);
    }
    show();
    raise();
    activateWindow();
    Core.Activated();
}

bool TfrmZ80::SwitchOff() {
    // Hides the window and returns whatever Core.SwitchOff answers.
    hide();
    return Core.SwitchOff();
}

bool TfrmZ80::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && Core.Machine.Control.DebuggerActive && !BackFromDialog())
        WindowActivated();
    return QWidget::event(event);
}

// A click on the inactive window reaches the listing just before or just after
// the activation. Either way the row clicked is the row the user saw there: an
// activation right after the press keeps the listing, and a press right after
// the activation puts back the rows the activation scrolled away.
void TfrmZ80::WindowActivated() {
    tListing& listing = Core.Listing;
    // When a listing press came within ClickActivationMs just before, the activation keeps the
    // listing as it is.
    if (SinceListingPress.isValid() && SinceListingPress.elapsed() < ClickActivationMs) {
        SinceListingPress.invalidate();
        Core.Activated(true);
        return;
    }
    // Otherwise the top row's address is recorded and the timer started, so that a press arriving
    // soon after can put the listing back.
    TopAddressBeforeActivation = listing.RowAddress(listing.TopRow);
    Core.Activated();
    SinceActivation.start();
}

void TfrmZ80::ListingPressed() {
    SinceListingPress.start();
    // Only a press within ClickActivationMs after an activation restores the view. Both timers are
    // then cleared, so that one click restores it once.
    if (!SinceActivation.isValid() || SinceActivation.elapsed() >= ClickActivationMs) return;
    SinceActivation.invalidate();
    SinceListingPress.invalidate();
    if (!TopAddressBeforeActivation) return;
    // The activation may have decoded the listing afresh around PC: back to the
    // rows the user saw, the same address at the top.
    tListing& listing = Core.Listing;
    listing.GotoAddress(*TopAddressBeforeActivation);
    // The top row is never below 1, even when FindRow cannot find the address.
    listing.TopRow = std::max(1, listing.FindRow(*TopAddressBeforeActivation));
    grdZ80->Changed();
}

void TfrmZ80::CreateListingPopup() {
    popListing = new QMenu(this);
    const auto entry = [this](const char* text, tCommand command) {
        QAction* action = popListing->addAction(QString::fromLatin1(text));
        // Run commands process events while they run: after the menu has closed.
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
        return action;
    };
    mnuListingSetNext = entry("Set next instruction", tCommand::SetNext);
    mnuListingBreakpoint = entry("Toggle breakpoint", tCommand::ToggleBreakpoint);
    mnuListingRunToCursor = entry("Run to cursor", tCommand::RunToCursor);
    popListing->addSeparator();
    popListing->addAction(ToggleMode);
    // The entries are enabled from Core.Buttons each time the menu opens, not when the buttons
    // change.
    connect(popListing, &QMenu::aboutToShow, this, [this] {
        mnuListingSetNext->setEnabled(Core.Buttons.Has(tCommand::SetNext));
        mnuListingBreakpoint->setEnabled(Core.Buttons.Has(tCommand::ToggleBreakpoint));
        mnuListingRunToCursor->setEnabled(Core.Buttons.Has(tCommand::RunToCursor));
    });
    grdZ80->Popup = popListing;
}

void TfrmZ80::closeEvent(QCloseEvent* event) {
    // The window is shown and hidden only by the debugger switch.
    event->ignore();
    if (OnCloseRequested) OnCloseRequested();
}

} // namespace kelvane
