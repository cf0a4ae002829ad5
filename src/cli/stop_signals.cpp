#include "cli/stop_signals.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#endif

#include "common/stop_signal_handlers.h"

namespace kerovane::cli {

#ifndef _WIN32

namespace {

std::atomic<bool> g_requested{false};
pthread_t g_reader;  // the thread that reads standard input

// Async-signal-safe calls only. A read of standard input that the signal
// interrupts is restarted (SA_RESTART) on /dev/null and ends. The signal may
// land on another thread (one drawing cards): it is passed on to the reader,
// whose read would otherwise go on waiting on the old input.
void onStopSignal(int number)
{
    const int saved = errno;
    g_requested = true;
    if (!pthread_equal(pthread_self(), g_reader)) {
        pthread_kill(g_reader, number);
    } else {
        const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nothing >= 0 && nothing != STDIN_FILENO) {
            ::dup2(nothing, STDIN_FILENO);
            ::close(nothing);
        }
    }
    errno = saved;
}

}  // namespace

StopSignals::StopSignals()
{
    g_requested = false;
    g_reader = pthread_self();
    m_handlers = std::make_unique<StopSignalHandlers>(onStopSignal);
}

StopSignals::~StopSignals() = default;

bool StopSignals::requested() const
{
    return g_requested;
}

#else

StopSignals::StopSignals() = default;
StopSignals::~StopSignals() = default;

bool StopSignals::requested() const
{
    return false;
}

#endif

}  // namespace kerovane::cli
