/*
 * Carries a stop signal from its handler to the Qt event loop through a non-blocking pipe:
 * onStopSignal writes one byte, the notifier wakes, and readPipe emits stopRequested. The pipe is
 * global because a signal handler is given no object.
 */
#include "shell/stop_signals.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "common/stop_signal_handlers.h"

namespace kerovane::shell {

#ifndef _WIN32

namespace {

int g_pipe[2] = {-1, -1};

// Async-signal-safe: one write(), errno kept.
void onStopSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // A second object, or a failed pipe, leaves m_notifier null, and the destructor then touches
    // nothing.
    if (g_pipe[0] != -1 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);

    m_handlers = std::make_unique<StopSignalHandlers>(onStopSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // The handlers go first: once the pipe is closed, a signal would write to a dead descriptor.
    m_handlers.reset();
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void StopSignals::readPipe()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    // On an empty pipe the read returns -1 instead of waiting, which ends the loop.
    while ((count = ::read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit stopRequested(numbers[i]);
    }
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
}

StopSignals::~StopSignals() = default;

void StopSignals::readPipe()
{
}

#endif

}  // namespace kerovane::shell
