// The pupils page with a big school: 3,000 pupils, each with a photo of about
// 30 KB. What matters is the work left on the interface thread: opening the
// page, and taking in the reloaded window state after a save (the state itself
// is read and merged on the database thread, measured here for comparison).
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench/ui_pupils_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "actions/router.h"
#include "database/database.h"
#include "shell/database_worker.h"
#include "store/session.h"
#include "support/bench_main.h"
#include "ui/frame/app_frame.h"
#include "ui/frame/state_fields.h"
#include "ui/qt_dialogs.h"
#include "window/noise_photo.h"
#include "window/open_window.h"

using namespace kerovane;

namespace {

constexpr int kStudents = 3000;
constexpr int kClasses = 30;

struct School {
    QTemporaryDir dir;
    std::filesystem::path file;
    ui::QtDialogs dialogs;
    std::unique_ptr<bench::OpenWindow> window;
    ui::AppFrame* frame = nullptr;
    shell::DatabaseWorker* worker = nullptr;
    size_t photoBytes = 0;

    School()
    {
        file = dir.filePath(QStringLiteral("bulletin_scolaire.sqlite")).toStdString();
        {
            store::Session session(file);
            db::Database& db = session.openDatabase();
            db::Transaction transaction(db);
            std::mt19937 random(7);
            for (int c = 0; c < kClasses; ++c)
                db.execute("INSERT INTO classes (name, school_year, sort_order) VALUES (?, '2025-2026', ?)",
                           Json::array({"Classe " + std::to_string(c + 1), c}));
            for (int p = 0; p < kStudents; ++p) {
                const std::string picture = bench::noisePhotoDataUri(random);
                photoBytes += picture.size();
                const auto id =
                    db.execute("INSERT INTO students (matricule, first_name, last_name, photo) VALUES (?, ?, ?, ?)",
                               Json::array({std::to_string(p + 1), "Prénom " + std::to_string(p),
                                            "NOM " + std::to_string(p), picture}))
                        .lastInsertId;
                db.execute("INSERT INTO enrollments (student_id, class_id, school_year) VALUES (?, ?, '2025-2026')",
                           Json::array({id, p % kClasses + 1}));
            }
            transaction.commit();
            session.close();
        }
        window = std::make_unique<bench::OpenWindow>(file, dialogs);
        frame = &window->frame();
        worker = &window->worker();
    }

    // What the next frame does: the pending layouts, then the repaint of
    // whatever changed into the window's backing store.
    void drawFrame()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

School& school()
{
    static School instance;
    return instance;
}

// Worker side, for comparison: the window's state read from the file.
void BM_WindowStateOnDatabaseThread(benchmark::State& state)
{
    store::Session session(school().file);
    for (auto _ : state) {
        actions::WindowState loaded = actions::loadWindowState(session.openDatabase());
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["MB"] = double(school().photoBytes) / 1e6;
}
BENCHMARK(BM_WindowStateOnDatabaseThread)->Unit(benchmark::kMillisecond)->Iterations(5);

// Interface thread: from the navigation click to the drawn page.
void BM_OpenStudentsPage(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.setPage(QStringLiteral("dashboard"));
        school().drawFrame();
        state.ResumeTiming();
        frame.setPage(QStringLiteral("students"));
        school().drawFrame();
    }
    state.counters["decodes"] = frame.photoCache().decodeCount();
}
BENCHMARK(BM_OpenStudentsPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// For comparison: one frame that repaints the whole window, nothing else changed.
void BM_RepaintWholeWindow(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    frame.setPage(QStringLiteral("students"));
    school().drawFrame();
    for (auto _ : state) {
        frame.update();
        school().drawFrame();
    }
}
BENCHMARK(BM_RepaintWholeWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// For comparison: the same with the dashboard, a page of a few widgets.
void BM_OpenDashboard(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    for (auto _ : state) {
        state.PauseTiming();
        frame.setPage(QStringLiteral("years"));
        school().drawFrame();
        state.ResumeTiming();
        frame.setPage(QStringLiteral("dashboard"));
        school().drawFrame();
    }
}
BENCHMARK(BM_OpenDashboard)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

// Interface thread: a reload after a save arrives while the page is open,
// scrolled to the middle of the list. The new window state is made on the
// database thread, as a real load makes it.
void BM_ReloadWhileStudentsPageIsOpen(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    frame.setPage(QStringLiteral("students"));
    school().drawFrame();
    auto* scroll = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    school().drawFrame();
    for (auto _ : state) {
        state.PauseTiming();
        auto next = school().window->reloadedState();
        state.ResumeTiming();
        frame.showLoadedState(std::move(next));
        school().drawFrame();
    }
    state.counters["decodes"] = frame.photoCache().decodeCount();
}
BENCHMARK(BM_ReloadWhileStudentsPageIsOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Interface thread: one screen further down the list (new photos to decode).
void BM_ScrollOneScreen(benchmark::State& state)
{
    ui::AppFrame& frame = *school().frame;
    frame.setPage(QStringLiteral("students"));
    auto* bar = frame.findChild<QScrollArea*>(QStringLiteral("mainScroll"))->verticalScrollBar();
    bar->setValue(0);
    school().drawFrame();
    for (auto _ : state) {
        bar->setValue(bar->value() + 800);
        school().drawFrame();
    }
}
BENCHMARK(BM_ScrollOneScreen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = kerovane::bench::runBenchmarks(argc, argv, [] { school(); });
    // The window closes while the application still exists: the School
    // itself, a static, outlives it.
    if (status == 0)
        school().window.reset();
    return status;
}
