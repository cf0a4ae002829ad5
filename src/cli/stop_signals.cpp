#include "cli/stop_signals.h"

#ifndef _WIN32
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#endif

namespace kerovane::cli {

#ifndef _WIN32

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<bool> g_requested{false};
pthread_t g_reader;  // the thread that reads standard input
struct sigaction g_previous[std::size(kStopSignals)];
bool g_installed[std::size(kStopSignals)] = {};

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
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        struct sigaction previous = {};
        if (::sigaction(kStopSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(kStopSignals[i], &action, &g_previous[i]) == 0;
    }
}

StopSignals::~StopSignals()
{
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (g_installed[i])
            ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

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
