/*
 * Lets the interface use the database without blocking: a request returns at once and its answer
 * comes later through callbacks, which no longer run once the context is gone. Only dataFilePath
 * answers directly.
 */
#pragma once

#include "ui/backend.h"

namespace kerovane::shell {

class DatabaseWorker;

// The window's Backend: every call runs as a job of the database worker.
class WorkerBackend : public ui::Backend {
public:
    explicit WorkerBackend(DatabaseWorker& worker);

    void send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure = {}) override;
    void loadState(QObject* context, StateReady onSuccess, Failure onFailure = {}) override;
    void addDemoData(QObject* context, Success onSuccess, Failure onFailure = {}) override;
    void writeBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure = {}) override;
    void restoreBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure = {}) override;
    void generateCards(ui::CardRequest request, QObject* context, CardProgress onProgress, FileReady onSuccess,
                       Failure onFailure) override;
    // Gives up a reference on the database thread; null is ignored.
    void release(std::shared_ptr<const void> held) override;
    QString dataFilePath() const override;

private:
    // Not owned: the worker must outlive this object.
    DatabaseWorker& m_worker;
};

}  // namespace kerovane::shell
