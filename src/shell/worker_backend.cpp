/*
 * Turns the window's requests into jobs for the database worker, and their answers into the
 * caller's callbacks. A job captures its input by value, since it runs later on the database
 * thread; replies and progress run on the interface thread. An exception thrown in a job comes
 * back through onFailure. The window state crosses between the threads as a shared pointer, other
 * answers as Json.
 */
#include "shell/worker_backend.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "actions/window_state.h"
#include "bulletins/output_files.h"
#include "common/error.h"
#include "common/json_reader.h"
#include "shell/database_worker.h"
#include "store/backup.h"
#include "store/demo_data.h"
#include "store/session.h"

namespace kerovane::shell {

namespace {

constexpr std::chrono::milliseconds kProgressInterval{25};

// Either callback may be empty, and its outcome is then dropped. The value is moved out of the
// result, so a reply is good for one call.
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

void WorkerBackend::loadState(QObject* context, StateReady onSuccess, Failure onFailure)
{
    // Built and indexed on the database thread: the interface thread only
    // swaps the finished state in. The reply runs after the job, which
    // hands the state over through `made`.
    auto made = std::make_shared<std::shared_ptr<const actions::WindowState>>();
    // The outer pointer is a slot that both lambdas share: the job fills it and the reply empties
    // it. The null Json only says that the job finished.
    m_worker.post(
        [made](store::Session& session) {
            *made = std::make_shared<const actions::WindowState>(actions::loadWindowState(session.openDatabase()));
            return Json();
        },
        context,
        replyTo([made, onSuccess = std::move(onSuccess)](Json) { onSuccess(std::move(*made)); }, std::move(onFailure)));
}

void WorkerBackend::addDemoData(QObject* context, Success onSuccess, Failure onFailure)
{
    m_worker.post([](store::Session& session) { return store::seedDemoData(session.openDatabase()); }, context,
                  replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::writeBackup(const QString& file, QObject* context, Success onSuccess, Failure onFailure)
{
    // The path is built from UTF-16, so accented names do not depend on the system's narrow
    // encoding.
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
            // Any status but Ok stops here, before the import route is called, so the store is
            // untouched.
            if (read.status != JsonReadStatus::Ok)
                throw Error("Fichier de sauvegarde invalide.");
            in.close();
            return actions::dispatchAction(session, {"/backup/import", "POST", std::move(read.value)});
        },
        context, replyTo(std::move(onSuccess), std::move(onFailure)));
}

void WorkerBackend::generateCards(ui::CardRequest request, QObject* context, CardProgress onProgress,
                                  FileReady onSuccess, Failure onFailure)
{
    auto job = [request = std::move(request)](store::Session& session, const DatabaseWorker::Report& report) {
        Json file;  // stays null when nothing was offered
        // The host's callbacks refer to locals of this job and must not be called after it
        // returns.
        bulletins::OutputHost host;
        // Already on the database thread: the bank's routes run here, in
        // the job, before the file is handed over.
        host.bankRequest = [&session](std::string_view path, Json body) {
            actions::dispatchAction(session, {std::string(path), "POST", std::move(body)});
        };
        // A later call replaces the file of an earlier one: one job answers at most one file.
        host.saveFile = [&file](std::string bytes, const std::string& name) {
            file = Json{{"name", name}, {"bytes", std::move(bytes)}};
        };
        // A few dozen moves a second are plenty to see; each one costs the
        // window a repaint.
        auto lastReport = std::chrono::steady_clock::time_point();
        // With 30 cards at 10 ms each and a report sent at 0 ms, those at 10 and 20 ms are dropped
        // and the one at 30 ms is sent. The last, where done equals total, passes whatever the
        // gap, so the count reaches 30 of 30.
        host.progress = [&report, &lastReport](std::size_t done, std::size_t total) {
            const auto now = std::chrono::steady_clock::now();
            if (done < total && now - lastReport < kProgressInterval)
                return;
            lastReport = now;
            report(Json::array({done, total}));
        };
        // Without a set an empty object stands in, kept alive by the reference until the job ends.
        const Json& set = request.set ? *request.set : Json::object();
        switch (request.output) {
        case ui::CardOutput::StudentPdf:
            bulletins::generateStudentPdf(set, request.bulletin, request.paperSize, host);
            break;
        case ui::CardOutput::ClassZip:
            bulletins::generateClassZip(set, request.paperSize, host);
            break;
        case ui::CardOutput::ClassPdf:
            bulletins::generateClassPdf(set, request.paperSize, host);
            break;
        }
        return file;
    };
    // Unpacks the [done, total] pair that host.progress sent; a report of another shape is
    // ignored.
    auto progress = [onProgress = std::move(onProgress)](Json report) {
        if (onProgress && report.is_array() && report.size() == 2)
            onProgress(report[0].get<int>(), report[1].get<int>());
    };
    auto answer = [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](JobResult& result) {
        if (!result.ok) {
            if (onFailure)
                onFailure(result.error);
            return;
        }
        if (!onSuccess)
            return;
        // A null answer is a success without a file, told as nullopt.
        if (!result.value.is_object()) {
            onSuccess(std::nullopt);
            return;
        }
        // Read in place to avoid one more copy. The explicit size keeps the zero bytes that a PDF
        // or ZIP can contain.
        const std::string& bytes = result.value["bytes"].get_ref<const std::string&>();
        onSuccess(ui::GeneratedFile{QString::fromStdString(result.value["name"].get<std::string>()),
                                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))});
    };
    m_worker.post(std::move(job), context, std::move(answer), std::move(progress));
}

void WorkerBackend::release(std::shared_ptr<const void> held)
{
    if (!held)
        return;
    // Freeing a large object here spares the interface thread, provided the caller kept no other
    // reference. The reset drops it while the job runs, not wherever the job object is later
    // destroyed. Nobody waits for an answer, hence the null context and reply.
    m_worker.post(
        [held = std::move(held)](store::Session&) mutable {
            held.reset();
            return Json();
        },
        nullptr, nullptr);
}

QString WorkerBackend::dataFilePath() const
{
    // Posts no job, so it answers at once even while a long one runs; an unknown folder gives an
    // empty string.
    const auto file = m_worker.databaseFile();
    return file ? QString::fromStdU16String(file->u16string()) : QString();
}

}  // namespace kerovane::shell
