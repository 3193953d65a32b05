#pragma once
// The console window dressed as the full-screen saver: no border, menus, control
// panel, status bar or mouse cursor, the 250 ms title timer, and the saver's say
// over keys and mouse movement before the keyboard mapping gets them.
#include <QObject>
#include <QTimer>

#include "console/qt/frm_console.h"
#include "saver/saver.h"

namespace kelvane {

class tFullScreenSaver final : public QObject, public tSaverWindow {
    Q_OBJECT
public:
    // ownInput: the saver owns the keyboard and mouse (its own full-screen window);
    // in a screen-saver daemon's window the daemon owns them.
    tFullScreenSaver(TfrmConsole& console, bool ownInput, uint32_t seed);

    // Dresses the console; show it afterwards (full screen, or at a daemon window's size).
    void Dress();

    // One frame of the fade stays up this long.
    static constexpr int FadeFrameMilliseconds = 12;
    void ShowFadeStep() override;

    void Timer1Timer();
    QTimer* Timer1 = nullptr;
    tSaver Saver;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Obey(tSaver::tVerdict verdict);
    int SurfaceWidth() const;

    TfrmConsole& Console;
    bool OwnInput;
    bool TitlePlaced = false;
};

} // namespace kelvane
