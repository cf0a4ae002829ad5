#include "shell/startup.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kerovane::shell {

namespace {

std::atomic<bool> g_starting{true};
QtMessageHandler g_previous = nullptr;

struct Pending {
    QtMsgType type;
    QString message;
};
QMutex g_mutex;
std::vector<QString> g_pendingText;  // what start-up said before a failure
std::vector<Pending> g_pending;

// Whether a message of the toolkit reaches the console outside a start-up
// failure: errors only.
bool shown(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!g_starting) {
        if (shown(type) && g_previous)
            g_previous(type, context, message);
        return;
    }
    QMutexLocker lock(&g_mutex);
    if (type == QtFatalMsg) {
        // The failure text comes first; what the toolkit said before it
        // (which plugin it looked for, where) follows as detail.
        std::fprintf(stderr, "%s: %s\n", kStartupFailureText, message.toLocal8Bit().constData());
        for (const auto& text : g_pendingText)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(kStartupFailureExitCode);
    }
    // Held back until start-up ends, so that a failure prints its text first.
    g_pendingText.push_back(message);
    g_pending.push_back({type, message});
}

}  // namespace

void installStartupFailureHandler()
{
    g_previous = qInstallMessageHandler(handleMessage);
}

void startupSucceeded()
{
    std::vector<Pending> pending;
    {
        QMutexLocker lock(&g_mutex);
        g_starting = false;
        pending.swap(g_pending);
        g_pendingText.clear();
    }
    const QMessageLogContext context;
    for (const auto& p : pending) {
        if (shown(p.type) && g_previous)
            g_previous(p.type, context, p.message);
    }
}

}  // namespace kerovane::shell
