#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace kerovane {
class StopSignalHandlers;
}

namespace kerovane::shell {

// Turns SIGTERM, SIGINT and SIGHUP into a request to stop, delivered on the
// interface thread: the handler only writes the signal's number into a pipe,
// which a QSocketNotifier watches, so nothing of Qt runs in the handler. A
// signal that the process was started with ignored (nohup) stays ignored.
// While the object lives the signals no longer end the process at once; its
// destruction gives them back their previous dispositions. One at a time.
//
// On Windows, where these signals do not come from the system, it does
// nothing.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    // Once for each signal received.
    void stopRequested(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<StopSignalHandlers> m_handlers;
};

}  // namespace kerovane::shell
