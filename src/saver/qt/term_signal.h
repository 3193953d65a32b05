#pragma once
// SIGTERM, SIGINT and SIGHUP turned into something a loop can wait on: a screen-saver
// daemon ends its saver with SIGTERM, and the saver must then end cleanly (exit
// status 0, the single-instance lock released with the process).
namespace kelvane {

class tTermSignal {
public:
    // Installs the handlers; only one may exist at a time.
    tTermSignal();
    ~tTermSignal();
    tTermSignal(const tTermSignal&) = delete;
    tTermSignal& operator=(const tTermSignal&) = delete;

    // Readable once a signal has arrived.
    int Fd() const;
    bool Raised() const;
};

} // namespace kelvane
