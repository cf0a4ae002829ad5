// The bulletin page with big classes whose pupils all have a photo of about
// 30 KB. What matters: the work left on the interface thread when a computed
// class arrives (80 pupils: list and first preview drawn), and how soon the
// file of a 200-pupil class is ready while the progress bar keeps moving.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench/ui_bulletins_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "actions/router.h"
#include "database/database.h"
#include "shell/database_worker.h"
#include "store/session.h"
#include "support/bench_main.h"
#include "ui/dialogs.h"
#include "ui/frame/app_frame.h"
#include "ui/pages/bulletins/bulletin_list_view.h"
#include "ui/pages/bulletins/bulletins_page.h"
#include "ui/widgets/select_field.h"
#include "window/noise_photo.h"
#include "window/open_window.h"

using namespace kerovane;

namespace {

// CPU time of the calling thread, in milliseconds.
double threadCpuMilliseconds()
{
    // Counts only the time this thread spends running, so waiting for the worker adds nothing. A
    // reading of 2 s and 500,000,000 ns gives 2000 + 500 = 2500 ms; only differences between two
    // readings are used.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int kSubjects = 10;
// The order matters: the constructor fills classIds in this order, and page() takes index 0 for 80
// pupils and index 1 for 200.
const int kClassSizes[] = {80, 200};

// Saves nothing: notes when the file was offered.
class TimedDialogs : public ui::Dialogs {
public:
    // Empty until saveFile runs. generateClass clears it before each click and pumps events until
    // it is set again.
    std::optional<qint64> offeredAt;
    QElapsedTimer* clock = nullptr;
    qsizetype bytes = 0;

    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    void alert(QWidget*, const QString&) override { }
    std::optional<QString> chooseFile(QWidget*, ui::FileKind) override { return std::nullopt; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QString> chooseSavePath(QWidget*, const QString&, const QStringList&) override
    {
        return std::nullopt;
    }
    ui::SaveResult saveFile(QWidget*, const QString&, const QByteArray& content) override
    {
        // Milliseconds since generateClass started the clock, just before the click; 0 if no clock
        // was given.
        offeredAt = clock ? clock->elapsed() : 0;
        bytes = content.size();
        // Answering Cancelled leaves the bytes unwritten here, so no disk write by this dialog
        // enters the measured time; only the size is kept for the MB counter.
        return {ui::SaveOutcome::Cancelled, {}};
    }
    bool showPdf(QWidget*, const QString&, const QByteArray&, const QString&) override { return false; }
    bool openFolder(QWidget*, const QString&) override { return false; }
};

// Member order matters, because destruction runs backwards: the window goes first, then the
// dialogs it was given by reference, and the temporary folder with the database last. `frame` and
// `worker` are borrowed from the window and are valid only while it lives.
struct School {
    QTemporaryDir dir;
    std::filesystem::path file;
    TimedDialogs dialogs;
    std::unique_ptr<bench::OpenWindow> window;
    ui::AppFrame* frame = nullptr;
    shell::DatabaseWorker* worker = nullptr;
    std::vector<long long> classIds;

    School()
    {
        file = dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString();
        {
            // The filling session lives in its own scope and is closed before the window opens the
            // same file.
            store::Session session(file);
            db::Database& db = session.openDatabase();
            const std::string year =
                db::selectFirstRow(db, "SELECT name FROM academic_years WHERE is_active=1")["name"];
            // One transaction around all the inserts avoids a commit per row, which would make the
            // setup of thousands of grades far slower.
            db::Transaction transaction(db);
            // The fixed seed makes each run start from the same data. Logo, photos and grades draw
            // from this one generator in turn, so an extra draw anywhere changes everything after
            // it.
            std::mt19937 random(11);
            db.execute("UPDATE bulletin_settings SET show_student_photo=1");
            db.execute("UPDATE schools SET name='Lycée de la mesure', logo=?",
                       Json::array({bench::noisePhotoDataUri(random)}));
            for (int size : kClassSizes) {
                const auto classId = db.execute("INSERT INTO classes (name, cycle, school_year) VALUES (?, 'LYCEE', ?)",
                                                Json::array({"Classe de " + std::to_string(size), year}))
                                         .lastInsertId;
                classIds.push_back(classId);
                std::vector<long long> subjects;
                // Coefficients cycle through 1, 2, 3: subject 0 gets 1, subject 2 gets 3, subject
                // 9 gets 1 again.
                for (int s = 0; s < kSubjects; ++s)
                    subjects.push_back(
                        db.execute("INSERT INTO subjects (class_id, name, coefficient, sort_order) VALUES (?, ?, ?, ?)",
                                   Json::array({classId, "Matière " + std::to_string(s), 1 + s % 3, s}))
                            .lastInsertId);
                // Drawn in half points and halved on insert, so grades run from 0 to 20 in steps
                // of 0.5: a draw of 27 is stored as 13.5.
                std::uniform_int_distribution<int> grade(0, 40);
                for (int p = 0; p < size; ++p) {
                    // The class id in front keeps matricules distinct between the classes, since
                    // `p` starts again at 0 in each one.
                    const auto id =
                        db.execute("INSERT INTO students (matricule, first_name, last_name, photo) VALUES (?, ?, ?, ?)",
                                   Json::array({std::to_string(classId) + "-" + std::to_string(p),
                                                "Prénom " + std::to_string(p), "NOM " + std::to_string(p),
                                                bench::noisePhotoDataUri(random)}))
                            .lastInsertId;
                    db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, ?)",
                               Json::array({id, classId, year}));
                    for (long long subject : subjects)
                        db.execute("INSERT INTO grades (student_id, class_id, subject_id, period, grade, observation) "
                                   "VALUES (?, ?, ?, 'Trimestre 1', ?, 'Travail régulier')",
                                   Json::array({id, classId, subject, grade(random) / 2.0}));
                }
            }
            transaction.commit();
            session.close();
        }
        window = std::make_unique<bench::OpenWindow>(file, dialogs);
        frame = &window->frame();
        worker = &window->worker();
    }

    // What the next frame does: the pending layouts, then the repaint.
    void drawFrame()
    {
        // Two passes, because handling the layouts can post a repaint that the first pass may
        // leave pending.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The bulletin page, open and settled on the class of `size` pupils.
    ui::BulletinsPage* page(int size)
    {
        // Passing through the dashboard makes the next call a real change of page, even when an
        // earlier benchmark left the bulletins open.
        frame->setPage(QStringLiteral("dashboard"));
        frame->setPage(QStringLiteral("bulletins"));
        auto* page = qobject_cast<ui::BulletinsPage*>(frame->currentPage());
        // Only 80 and 200 are valid sizes. Another value, say 100, would select the 200-pupil
        // class, and the wait below would never see a matching count.
        const long long id = classIds[size == 80 ? 0 : 1];
        QComboBox* classes = page->findChild<ui::SelectField*>(QStringLiteral("field_class"))->input();
        classes->setCurrentIndex(classes->findData(QString::number(id)));
        page->compute();
        // The result arrives through the event loop, so events must be pumped here. The count is
        // checked too, since a set already present may belong to the other class.
        while (!page->computedSet() || (*page->computedSet())["bulletins"].size() != static_cast<size_t>(size))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        drawFrame();
        return page;
    }

    // Posts the same request the page needs to the worker and pumps events until the callback has
    // delivered the answer. `answer` and `context` are locals used by the job's callback, so the
    // function must not return before it has run.
    Json computeOnWorkerSide(long long classId)
    {
        std::optional<Json> answer;
        QObject context;
        worker->post(
            [classId](store::Session& session) {
                return actions::dispatchAction(session, {"/bulletins?classId=" + std::to_string(classId) +
                                                             "&period=Trimestre%201",
                                                         "GET", Json::object()});
            },
            &context, [&answer](shell::JobResult& result) { answer = std::move(result.value); });
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The explicit move is needed: `*answer` is not a plain local, so returning it without the
        // move would copy the whole set.
        return std::move(*answer);
    }
};

// Made in main and gone before the application object: the window cannot
// outlive it.
std::unique_ptr<School> g_school;

// Valid only after the setup passed to runBenchmarks in main has built the School, and until main
// resets it.
School& school()
{
    return *g_school;
}

// Worker side, for comparison: GET /bulletins of the 80 pupils.
void BM_Compute80OnDatabaseThread(benchmark::State& state)
{
    // A session of its own, used directly on the calling thread, keeps the worker's queue and the
    // event loop out of the measured time.
    store::Session session(school().file);
    const std::string path = "/bulletins?classId=" + std::to_string(school().classIds[0]) + "&period=Trimestre%201";
    for (auto _ : state) {
        Json set = actions::dispatchAction(session, {path, "GET", Json::object()});
        benchmark::DoNotOptimize(set);
    }
}
// Five repetitions of ten iterations make fifty computations; only the aggregates over the
// repetitions are printed.
BENCHMARK(BM_Compute80OnDatabaseThread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Interface thread: the computed class of 80 arrives; the list and the first
// preview are drawn.
void BM_Show80AndFirstPreview(benchmark::State& state)
{
    // Opening the page and waiting for its first set happen before the loop, outside the measured
    // time.
    ui::BulletinsPage* page = school().page(80);
    for (auto _ : state) {
        // Each round needs a fresh set, because showComputedSet is handed the previous one by
        // move. The drawFrame before timing resumes clears pending events that would otherwise be
        // charged to the display.
        state.PauseTiming();
        Json set = school().computeOnWorkerSide(school().classIds[0]);
        school().drawFrame();
        state.ResumeTiming();
        page->showComputedSet(std::move(set));
        school().drawFrame();
    }
}
BENCHMARK(BM_Show80AndFirstPreview)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Interface thread: the next pupil chosen with the keyboard (likeness shown).
void BM_NextStudentPreview(benchmark::State& state)
{
    ui::BulletinsPage* page = school().page(80);
    int row = 0;
    for (auto _ : state) {
        // Starts at row 1 and wraps after 79 to 0, so each iteration selects a different row from
        // the one before and a preview has to change.
        row = (row + 1) % 80;
        page->list()->setCurrentIndex(page->list()->model()->index(row, 0));
        school().drawFrame();
    }
}
BENCHMARK(BM_NextStudentPreview)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// From the click to the file offered, for a class of 200 with photos; the
// longest wait between two moves of the progress bar (the last wait running
// to the offer) is reported as max_gap_ms, the longest while cards are drawn
// as drawing_gap_ms.
void generateClass(benchmark::State& state, const char* button)
{
    ui::BulletinsPage* page = school().page(200);
    // Both widgets are found by object name, so these strings must follow any renaming in the
    // page.
    auto* bar = page->findChild<QProgressBar*>(QStringLiteral("generationProgress"));
    auto* click = page->findChild<QPushButton*>(QString::fromLatin1(button));
    QElapsedTimer clock;
    school().dialogs.clock = &clock;
    double worstGap = 0;
    double drawingGap = 0;
    double tail = 0;
    double updates = 0;
    double interfaceCpu = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuMilliseconds();
        std::vector<qint64> moves;
        // valueChanged fires only when the value really changes, so setting the same value again
        // is not counted as a move.
        auto connection =
            QObject::connect(bar, &QProgressBar::valueChanged, [&](int) { moves.push_back(clock.elapsed()); });
        school().dialogs.offeredAt.reset();
        clock.start();
        click->click();
        while (!school().dialogs.offeredAt)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // Manual time is expected in seconds: a file offered after 4200 ms is recorded as 4.2.
        state.SetIterationTime(double(*school().dialogs.offeredAt) / 1000.0);
        // Covers the interface thread alone; work done on other threads shows in the elapsed time
        // but not here.
        interfaceCpu += threadCpuMilliseconds() - cpuBefore;
        // The lambda holds `moves` by reference, so it must be disconnected before the vector goes
        // out of scope; it also keeps later bar moves out of the figures.
        QObject::disconnect(connection);
        // Once the last card is drawn the bar stands still while the bank
        // files the cards and the file is assembled: told apart as tail_ms.
        const qint64 lastMove = moves.empty() ? 0 : moves.back();
        for (size_t i = 1; i < moves.size(); ++i)
            drawingGap = std::max(drawingGap, double(moves[i] - moves[i - 1]));
        tail = std::max(tail, double(*school().dialogs.offeredAt - lastMove));
        // With moves at 100, 400 and 600 ms and the offer at 1500, drawingGap is 300, tail 900,
        // worstGap 900 and updates 3. The wait from the click to the first move enters neither
        // gap. With no move at all, both gaps gain nothing and the tail is the whole time.
        moves.push_back(*school().dialogs.offeredAt);
        for (size_t i = 1; i < moves.size(); ++i)
            worstGap = std::max(worstGap, double(moves[i] - moves[i - 1]));
        updates = double(moves.size() - 1);
        state.PauseTiming();
        // The file is offered before the page has finished its job, so wait until it is idle
        // before the next click.
        while (page->busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        state.ResumeTiming();
    }
    // The CPU time is averaged over the iterations, while the gaps and the tail are maxima, and
    // bar_moves and MB come from the last iteration.
    state.counters["ui_cpu_ms"] = interfaceCpu / double(state.iterations());
    state.counters["max_gap_ms"] = worstGap;
    state.counters["drawing_gap_ms"] = drawingGap;
    state.counters["tail_ms"] = tail;
    state.counters["bar_moves"] = updates;
    state.counters["MB"] = double(school().dialogs.bytes) / 1e6;
}

void BM_ClassZip200(benchmark::State& state)
{
    generateClass(state, "zipButton");
}
// UseManualTime makes the reported time the one passed to SetIterationTime, from click to offer.
// Each repetition generates the class once, after opening the page afresh.
BENCHMARK(BM_ClassZip200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ClassPdf200(benchmark::State& state)
{
    generateClass(state, "classPdfButton");
}
BENCHMARK(BM_ClassPdf200)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication is constructed, which is when Qt picks its platform
    // plugin. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The School creates widgets, so it is built in this callback, after the application object
    // exists.
    const int status = kerovane::bench::runBenchmarks(argc, argv, [] { g_school = std::make_unique<School>(); });
    g_school.reset();
    return status;
}
