/*
 * Builds a whole application window on a database file for the window tests, and gives them ways
 * to act on it and to look behind it. What the window asks for goes through the recording backend
 * to the database worker, while sql and request post their jobs straight to the worker and so do
 * not appear in sent(). Helpers that wait keep the event loop running, and end the program if the
 * hang guard runs out.
 */
#include "ui/support/frame_fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "actions/router.h"
#include "shell/database_worker.h"
#include "shell/worker_backend.h"
#include "store/session.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/sidebar.h"
#include "ui/pages/page_table.h"
#include "ui/support/recording_backend.h"
#include "ui/support/waits.h"
#include "ui/widgets/text_field.h"

namespace kerovane::test {

namespace {

// Waits for a job posted now, so for every job posted before it.
Json runOnWorker(shell::DatabaseWorker& worker, std::function<Json(store::Session&)> job)
{
    QObject context;
    bool done = false;
    shell::JobResult answer;
    // The callback writes to locals of this function by reference. That holds because the function
    // returns only once `done` is set; a timeout ends in qFatal, not in a return.
    worker.post(std::move(job), &context, [&](shell::JobResult& result) {
        answer = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kerovane::test::kHangGuardMs))
        qFatal("the database worker did not answer");
    // A failed job only prints a warning: the caller still receives the result's value, so a test
    // has to check what it gets.
    if (!answer.ok)
        qWarning("job failed: %s", qPrintable(answer.error));
    return answer.value;
}

}  // namespace

FrameFixture::FrameFixture(std::optional<std::filesystem::path> file, bool waitForFirstLoad)
{
    m_file =
        file ? *file : std::filesystem::path(m_dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString());
    m_worker = std::make_unique<shell::DatabaseWorker>(m_file);
    m_backend = std::make_unique<RecordingBackend>(*m_worker);
    m_frame = std::make_unique<ui::AppFrame>(*m_backend, m_dialogs, ui::kPages);
    m_frame->resize(1280, 820);
    m_frame->show();
    m_frame->load();
    if (waitForFirstLoad &&
        !QTest::qWaitFor([this] { return !m_frame->firstLoadPending(); }, kerovane::test::kHangGuardMs))
        qFatal("the first load did not end");
}

FrameFixture::~FrameFixture()
{
    // The frame goes first, so that no window is left to use the backend while the worker shuts
    // down.
    m_frame.reset();
    m_worker->shutdown();
}

const std::vector<actions::ActionRequest>& FrameFixture::sent() const
{
    return m_backend->sent();
}

Json FrameFixture::sql(const std::string& statement, const Json& values)
{
    // The statement and values are copied into the job, which the worker runs apart from this
    // call.
    return runOnWorker(*m_worker, [statement, values](store::Session& session) {
        return session.openDatabase().select(statement, values);
    });
}

Json FrameFixture::request(const std::string& path, const std::string& method, const Json& body)
{
    return runOnWorker(*m_worker, [=](store::Session& session) {
        return actions::dispatchAction(session, {path, method, body});
    });
}

QWidget* FrameFixture::open(const QString& key)
{
    click(m_frame->sidebar()->button(key));
    // Laid out as the event loop lays it out before a person can click in
    // it: a page taller than the one before gets its full height only then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return m_frame->currentPage();
}

void FrameFixture::reload()
{
    bool done = false;
    QObject context;
    m_frame->load(&context, [&] { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, kerovane::test::kHangGuardMs))
        qFatal("the load did not end");
}

void FrameFixture::settle()
{
    // Two rounds are needed: if the answer to a request starts a load, that load is posted during
    // the first wait, behind the first empty job, and only the second empty job comes after it.
    runOnWorker(*m_worker, [](store::Session&) { return Json(); });
    // The answers queued before this one have run by now; let the loads
    // they started end too.
    runOnWorker(*m_worker, [](store::Session&) { return Json(); });
    QCoreApplication::processEvents();
}

void typeText(QWidget* input, const QString& text)
{
    // keyClick takes an ASCII character, so "a" goes that way, while "é" (0xE9, not below 0x80) is
    // sent as an unknown key that carries the character as its text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(input, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retype(ui::TextField* field, const QString& text)
{
    QLineEdit* input = field->input();
    input->setFocus();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    // Falls back to clearing directly if Backspace left something, so that the new text is never
    // added to the old.
    if (!input->text().isEmpty())
        input->clear();
    typeText(input, text);
}

void click(QPushButton* button)
{
    if (!button)
        qFatal("no such button");
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace kerovane::test
