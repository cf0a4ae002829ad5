/*
 * Swaps in one handler for three signals and remembers what each had before, so the destructor can
 * restore it. The saved state is global, so two objects must not live at once: the second would
 * overwrite what the first saved.
 */
#include "common/stop_signal_handlers.h"

#ifndef _WIN32
#include <csignal>
#include <iterator>
#endif

namespace kerovane {

#ifndef _WIN32

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[std::size(kStopSignals)];
bool g_installed[std::size(kStopSignals)] = {};

}  // namespace

StopSignalHandlers::StopSignalHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        struct sigaction previous = {};
        // Reading first, without setting, means an ignored signal is never caught, even briefly.
        if (::sigaction(kStopSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(kStopSignals[i], &action, &g_previous[i]) == 0;
    }
}

StopSignalHandlers::~StopSignalHandlers()
{
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        // Signals the constructor skipped are left as they are.
        if (g_installed[i])
            ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

#else

StopSignalHandlers::StopSignalHandlers(void (*)(int))
{
}
StopSignalHandlers::~StopSignalHandlers() = default;

#endif

}  // namespace kerovane
