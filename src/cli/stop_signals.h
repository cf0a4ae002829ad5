#pragma once

#include <memory>

namespace kerovane {
class StopSignalHandlers;
}

namespace kerovane::cli {

// While an object lives, SIGTERM, SIGINT and SIGHUP no longer end the program
// at once: they ask it to stop. requested() turns true, and standard input
// reads as ended from then on (the handler puts /dev/null in its place), so a
// wait for the next line ends too. The program finishes what it is doing and
// stops. A signal that the program was started with ignored (nohup) stays
// ignored. Create it on the thread that reads standard input; one at a time.
//
// On Windows it does nothing.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const;

private:
    std::unique_ptr<StopSignalHandlers> m_handlers;
};

}  // namespace kerovane::cli
