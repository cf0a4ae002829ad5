// The card generation through the window's Backend: the work runs away from
// the interface thread, which hears of each card as it is drawn and keeps
// answering meanwhile.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include "actions/router.h"
#include "shell/database_worker.h"
#include "shell/worker_backend.h"
#include "store/session.h"
#include "ui/support/waits.h"

using namespace kerovane;

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<shell::DatabaseWorker> worker;
    std::unique_ptr<shell::WorkerBackend> backend;

    Fixture()
    {
        worker = std::make_unique<shell::DatabaseWorker>(
            std::filesystem::path(dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString()));
        backend = std::make_unique<shell::WorkerBackend>(*worker);
    }
    // Shutting the worker down here, before the members are destroyed, means it happens while the
    // backend and the temporary directory still exist. The members then go in reverse order:
    // backend, worker, directory with the database file.
    ~Fixture() { worker->shutdown(); }

    // Turns a posted job into a blocking call: the answer comes through the callback while
    // qWaitFor keeps processing events. The callback writes to locals by reference, which holds
    // because this frame stays until the answer is in, and a timeout ends the process through
    // qFatal instead of returning.
    Json run(std::function<Json(store::Session&)> job)
    {
        QObject context;
        std::optional<Json> answer;
        worker->post(std::move(job), &context, [&](shell::JobResult& result) { answer = result.value; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, kerovane::test::kHangGuardMs))
            qFatal("no answer");
        return *answer;
    }

    Json request(const std::string& path, const std::string& method, const Json& body = Json::object())
    {
        // The path, method and body are captured by value, so the job carries its own copies to
        // wherever it runs.
        return run([=](store::Session& session) { return actions::dispatchAction(session, {path, method, body}); });
    }

    // A computed set of `pupils` pupils with two graded subjects.
    std::shared_ptr<const Json> classOf(int students)
    {
        const Json schoolClass = request("/classes", "POST", {{"name", "6ème B"}});
        const Json subject = request("/subjects", "POST", {{"class_id", schoolClass["id"]}, {"name", "Maths"}});
        Json grades = Json::array();
        // Grades run from 8 to 17 and then repeat: pupil 0 gets 8, pupil 9 gets 17, pupil 10 gets
        // 8 again. A class of 40 therefore holds ties.
        for (int i = 0; i < students; ++i) {
            const Json student = request("/students", "POST",
                                         {{"last_name", "NOM " + std::to_string(i)},
                                          {"first_name", "Élève"},
                                          {"class_id", schoolClass["id"]}});
            grades.push_back({{"student_id", student["id"]},
                              {"class_id", schoolClass["id"]},
                              {"subject_id", subject["id"]},
                              {"period", "Trimestre 1"},
                              {"grade", 8 + i % 10}});
        }
        request("/grades/bulk", "POST", {{"items", grades}});
        // The period must be the one the grades were stored under, "Trimestre 1", here with its
        // space percent-encoded.
        Json set = request("/bulletins?classId=" + schoolClass["id"].dump() + "&period=Trimestre%201", "GET");
        for (Json& bulletin : set["bulletins"])
            bulletin["classSize"] = students;
        // From here on the set is const and shared, so the generation and the test can both hold
        // it without copying or changing it.
        return std::make_shared<const Json>(std::move(set));
    }
};

}  // namespace

class WorkerBackendTest : public QObject {
    Q_OBJECT
private slots:
    void classArchiveReportsEachCardThenAnswersTheFile()
    {
        Fixture fixture;
        const auto set = fixture.classOf(40);
        QObject page;
        QList<QPair<int, int>> reports;
        std::optional<ui::GeneratedFile> file;
        bool answered = false;
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // The ticker can only fire when this thread's event loop runs, so a generation that
        // blocked the thread until its end would leave no room for ticks.
        ticker.start(5);
        fixture.backend->generateCards(
            {ui::CardOutput::ClassZip, set, Json(), "A4"}, &page,
            [&](int done, int total) {
                // A report after the final answer is an error. QVERIFY only leaves this lambda,
                // but the failure is still recorded against the test.
                QVERIFY(!answered);
                reports << qMakePair(done, total);
            },
            [&](std::optional<ui::GeneratedFile> made) {
                file = std::move(made);
                answered = true;
            },
            [&](const QString& error) { QFAIL(qPrintable(error)); });
        // The call returned at once, before anything was drawn.
        QVERIFY(reports.isEmpty());
        KEROVANE_WAIT_VERIFY(answered);
        QVERIFY(file.has_value());
        // The name joins class, period and paper size, with the spaces of "6ème B" and "Trimestre
        // 1" turned into underscores.
        QCOMPARE(file->name, QStringLiteral("bulletins_6ème_B_Trimestre_1_A4.zip"));
        QVERIFY(file->bytes.startsWith("PK"));
        // In order, every one out of 40, ending on the last card.
        QVERIFY(!reports.isEmpty());
        // Reports may skip cards but never repeat or go back: 1, 3, 40 passes, while 3, 3 or an
        // opening 0 fails.
        for (int i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports[i].second, 40);
            QVERIFY(reports[i].first >= 1);
            QVERIFY(i == 0 || reports[i].first > reports[i - 1].first);
        }
        QCOMPARE(reports.last(), qMakePair(40, 40));
        // The interface thread went on with its own events meanwhile.
        QVERIFY(ticks > 0);
        QCOMPARE(int(fixture.request("/bulletin-bank", "GET").size()), 40);
    }

    void refusalAnswersTheMessageAndNoFile()
    {
        Fixture fixture;
        const auto set = fixture.classOf(2);
        // The update has no WHERE, so every year is closed. It comes after classOf because the
        // class, pupils and grades have to be stored first.
        fixture.run([](store::Session& session) {
            session.openDatabase().execute("UPDATE academic_years SET is_closed=1");
            return Json();
        });
        QObject page;
        QString failure;
        bool offered = false;
        // A single pupil's card takes its bulletin beside the whole set. The progress callback is
        // left empty, which the backend has to accept.
        fixture.backend->generateCards(
            {ui::CardOutput::StudentPdf, set, (*set)["bulletins"][0], "A5"}, &page, {},
            [&](std::optional<ui::GeneratedFile>) { offered = true; }, [&](const QString& error) { failure = error; });
        KEROVANE_WAIT_VERIFY(!failure.isEmpty());
        QVERIFY(failure.startsWith(QStringLiteral("Année scolaire clôturée : ")));
        QVERIFY(!offered);
    }

    void pageThatIsGoneHearsNothing()
    {
        Fixture fixture;
        const auto set = fixture.classOf(6);
        auto page = std::make_unique<QObject>();
        int heard = 0;
        fixture.backend->generateCards(
            {ui::CardOutput::ClassPdf, set, Json(), "A4"}, page.get(), [&](int, int) { ++heard; },
            [&](std::optional<ui::GeneratedFile>) { ++heard; }, [&](const QString&) { ++heard; });
        // The page dies before this thread returns to its event loop, so any answer queued for it
        // finds no receiver.
        page.reset();
        // Every job posted before this one has ended and had its answers sent.
        fixture.run([](store::Session&) { return Json(); });
        // The extra wait gives late events a chance to arrive, so that a count of zero means more
        // than having looked too early.
        QTest::qWait(50);
        QCOMPARE(heard, 0);
        // The cards were filed all the same: only the file was not offered.
        QCOMPARE(int(fixture.request("/bulletin-bank", "GET").size()), 6);
    }
};

QTEST_MAIN(WorkerBackendTest)
#include "worker_backend_test.moc"
