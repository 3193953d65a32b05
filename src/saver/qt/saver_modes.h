#pragma once
// The program's screen-saver modes, each run to its end; they return the exit status.
#include <span>
#include <string>
#include <string_view>

#include "console/qt/frm_console.h"

namespace kelvane {

// "/S": the console (created in saver mode) full screen, until a key, a burst of
// mouse movement, the window closing or SIGTERM. Runs the application's event loop.
int RunFullScreenSaver(TfrmConsole& console);

// "/P ID": a miniature machine drawn into the window ID until it is unmapped or
// destroyed. Creates its own (window-less) application.
int RunPreview(int argc, char* argv[], std::string_view windowHandle);

// "--saver ...": the full saver drawn into a screen-saver daemon's window (or the
// root window) until SIGTERM or the window's destruction. Creates its own
// application; options are the console's.
int RunDaemonSaver(int argc, char* argv[], std::span<const std::string> arguments, tConsoleOptions options);

} // namespace kelvane
