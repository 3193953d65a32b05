/*
 * Turns the ending signals into a byte on a non-blocking pipe, so loops can poll or wait on its
 * read end. The handlers stay installed from construction until destruction, which restores the
 * default actions and closes both ends. The byte is never read, so Raised stays true once a signal
 * has come.
 */
#include "saver/qt/term_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace kelvane {

namespace {

// A signal handler can reach only process-wide state: the pipe it writes to.
int SignalPipe[2] = {-1, -1};
constexpr std::array<int, 3> EndingSignals{SIGTERM, SIGINT, SIGHUP};

// Calls only write, one of the few things a handler may do. If the pipe is full the byte is
// dropped, and the bytes already pending are enough.
extern "C" void NoteSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

tTermSignal::tTermSignal() {
    // If the pipe cannot be made, no handler is installed, and Raised always answers false.
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : EndingSignals) sigaction(signal, &action, nullptr);
}

tTermSignal::~tTermSignal() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (int signal : EndingSignals) sigaction(signal, &action, nullptr);
    for (int& fd : SignalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int tTermSignal::Fd() const { return SignalPipe[0]; }

bool tTermSignal::Raised() const {
    if (SignalPipe[0] < 0) return false;
    pollfd fd{SignalPipe[0], POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
}

} // namespace kelvane
