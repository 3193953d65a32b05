// kelvane: the desktop program. Decides the run mode from the command line, then
// opens the console window, whose first activation starts the machine.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QShortcut>
#include <unistd.h>
#include <iostream>
#include <string>
#include <vector>

#include "console/dropped_file.h"
#include "console/qt/frm_console.h"
#include "console/qt/qt_host.h"
#include "common/strings.h"
#include "debugger/qt/frm_basic.h"
#include "debugger/qt/frm_z80.h"
#include "debugger/qt/memory_dialogs.h"
#include "machine/loader.h"
#include "machine/rom_lookup.h"
#include "machine/startup.h"
#include "printer/qt/frm_printer.h"
#include "saver/qt/saver_modes.h"
#include "saver/saver_command.h"

int main(int argc, char* argv[]) {
    using namespace kelvane;
    const std::vector<std::string> parameters(argv + 1, argv + argc);
    const auto romFiles = [&] { return RomSearchPath(ProgramDirectory(argc > 0 ? argv[0] : ""), ProcessEnvironment()); };
    // A screen-saver daemon may run one saver per screen: no single-instance lock.
    if (IsDaemonSaverCommand(parameters)) {
        tConsoleOptions options;
        options.RomFiles = romFiles();
        return RunDaemonSaver(argc, argv, std::span(parameters).subspan(1), options);
    }
    tSingleInstanceLock lock; // held until the program ends
    const tStartupGate gate = PassStartupGate(parameters, lock, ProcessEnvironment());
    if (!gate.Message.empty()) std::cerr << gate.Message << '\n';
    if (gate.ShowVersion) std::cout << "kelvane " << KELVANE_VERSION << '\n';
    if (gate.ShowUsage) {
        const std::string usage =
            UsageText(RomSearchPath(ProgramDirectory(argc > 0 ? argv[0] : ""), ProcessEnvironment()));
        (gate.ExitStatus == 0 ? std::cout : std::cerr) << usage;
    }
    if (GateMessageNeedsWindow(gate, isatty(STDERR_FILENO) != 0)) {
        QApplication application(argc, argv);
        QMessageBox::warning(nullptr, QStringLiteral("Kelvane"), QString::fromStdString(gate.Message));
    }
    if (gate.EndNow) return gate.ExitStatus;
    const tStartup& startup = gate.Startup;
    // kelvane FILE.dsk: the disk goes into drive 0 and the machine boots from it.
    const bool diskFile = startup.Mode == tRunMode::Normal && DroppedFileKind(startup.ProgramFile) == tDroppedFileKind::Disk;
    // The window reports it too, once it is up; the machine then starts as without it.
    if (startup.Mode == tRunMode::Normal && !diskFile && !TrimBlanks(startup.ProgramFile).empty()) {
        if (const std::string problem = ProgramFileProblem(startup.ProgramFile); !problem.empty())
            std::cerr << "kelvane: " << problem << '\n';
    }

    switch (startup.Mode) {
    case tRunMode::PasswordChange:
        std::cout << PasswordChangeText << '\n';
        return 0;
    case tRunMode::Preview: return RunPreview(argc, argv, startup.WindowHandle);
    case tRunMode::Configuration:
    case tRunMode::Normal:
    case tRunMode::Saver: break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.png")));

    tConsoleOptions options;
    if (!diskFile) options.ProgramFile = startup.ProgramFile;
    options.RomFiles = romFiles();
    options.SaverMode = startup.Mode == tRunMode::Saver;

    tQtHost host;
    TfrmConsole console(host, options);
    for (const auto& problem : console.InitReport().Problems) std::cerr << "kelvane: " << problem << '\n';
    if (diskFile) console.BootDiskFile(QString::fromStdString(std::string{TrimBlanks(startup.ProgramFile)}));
    TfrmAdresse adresse;
    console.SetLoadAddressCaption = [&adresse](const char* caption) {
        adresse.lblAdresse->setText(QString::fromLatin1(caption));
    };
    // Created hidden; the console's debugger switch shows and hides it.
    TfrmZ80 debugger(console.Machine());
    TfrmSearch search(console.Machine().Disassembler);
    debugger.UseDialogs(adresse, search);
    console.SetDebuggerSwitch([&debugger](bool on) {
        if (on) debugger.SwitchOn();
        else debugger.SwitchOff();
    });
    debugger.OnCloseRequested = [&console] { console.mnuDebugger->trigger(); };
    debugger.OpenBeside(&console);
    // The BASIC window works on the Z80 debugger's loop: showing it switches the debugger on.
    TfrmBasic basic(debugger.Debugger());
    const auto showBasic = [&console, &basic] {
        if (!console.mnuDebugger->isChecked()) console.mnuDebugger->trigger();
        basic.ShowWindow();
    };
    console.SetBasicShow(showBasic);
    basic.ShowZ80 = [&debugger] {
        debugger.raise();
        debugger.activateWindow();
    };
    auto* basicKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), &debugger);
    QObject::connect(basicKey, &QShortcut::activated, &basic, showBasic);
    TfrmPrinter printer(host, console.Machine().Memory); // hidden until asked for or printed on
    printer.OpenBeside(&console);
    console.SetPrinterShow([&printer] { printer.ShowFromMenu(); });
    if (options.SaverMode) return RunFullScreenSaver(console);
    console.show();
    return QApplication::exec();
}
