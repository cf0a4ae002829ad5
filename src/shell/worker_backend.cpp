#include "shell/worker_backend.h"

#include <filesystem>
#include <fstream>

#include "actions/window_state.h"
#include "common/error.h"
#include "common/json_reader.h"
#include "shell/database_worker.h"
#include "store/backup.h"
#include "store/demo_data.h"
#include "store/session.h"

namespace kerovane::shell {

namespace {

DatabaseWorker::Reply replyTo(ui::Backend::Success onSuccess, ui::Backend::Failure onFailure)
{
    return [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](JobResult& result) {
        if (result.ok) {
            if (onSuccess)
                onSuccess(std::move(result.value));
        } else if (onFailure) {
            onFailure(result.error);
        }
    };
}

}  // namespace

WorkerBackend::WorkerBackend(DatabaseWorker& worker) : m_worker(worker)
{
}

void WorkerBackend::send(actions::ActionRequest request, QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post([request = std::move(request)](
                      store::Session& session) { return actions::dispatchAction(session, request); },
                  context, replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::loadState(QObject* context, Success onSuccess, Failure onFailure)
{
    // Merged over the defaults on the database thread: the interface thread
    // only swaps the finished state in.
    m_worker.post(
        [](store::Session& session) {
            return actions::stateFromSnapshot(actions::dispatchAction(session, {"/bootstrap", "GET", Json::object()}));
        },
        context, replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::addDemoData(QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post([](store::Session& session) { return store::seedDemoData(session.openDatabase()); }, context,
                  replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::writeBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post(
        [path = std::filesystem::path(file.toStdU16String())](store::Session& session) {
            // Through the router, as every read of the window: one read
            // transaction, so the document is consistent.
            const Json document = actions::dispatchAction(session, {"/backup/export", "GET", Json()});
            store::writeBackupFile(path, document);
            return Json{{"ok", true}};
        },
        context, replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::restoreBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post(
        [path = std::filesystem::path(file.toStdU16String())](store::Session& session) {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                throw Error("Impossible de lire le fichier choisi.");
            // Depth-limited: a hostile file is refused before it is built.
            JsonReadResult read = readJson(in);
            if (read.status != JsonReadStatus::Ok)
                throw Error("Fichier de sauvegarde invalide.");
            in.close();
            return actions::dispatchAction(session, {"/backup/import", "POST", std::move(read.value)});
        },
        context, replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::release(std::shared_ptr<const Json> state)
{
    if (!state)
        return;
    m_worker.post(
        [state = std::move(state)](store::Session&) mutable {
            state.reset();
            return Json();
        },
        nullptr, nullptr);
}

QString WorkerBackend::dataFilePath() const
{
    const auto file = m_worker.databaseFile();
    return file ? QString::fromStdU16String(file->u16string()) : QString();
}

}  // namespace kerovane::shell
