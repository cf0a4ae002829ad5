// The window's state on the database thread, read after every change, for
// two generated schools kept in files between runs (see schoolFile): the
// large school of today (3,000 pupils with 30 KB photos, 60 classes of 12
// subjects, three terms) and a decade of it (15,000 pupils with photos, of
// whom 3,000 in the active year, and 120,000 stored cards). GET /bootstrap,
// which keeps its JSON answer with photos for the command line, is measured
// beside it for the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "actions/router.h"
#include "actions/window_state.h"
#include "store/session.h"
#include "support/bench_main.h"
#include "support/school_generator.h"

using kerovane::Json;
namespace actions = kerovane::actions;
namespace bench = kerovane::bench;

namespace {

std::filesystem::path schoolOfToday()
{
    static const std::filesystem::path file =
        bench::schoolFile("school-3000", [](kerovane::db::Database& db) { bench::populateSchool(db, {}); });
    return file;
}

std::filesystem::path decadeSchool()
{
    static const std::filesystem::path file = bench::schoolFile("school-decade", bench::populateDecade);
    return file;
}

// The session of each school stays open across repetitions, as the
// window's does: its first load, on a connection just opened, is part of the
// start (see ui_window_state_bench), not of the reload after a change.
kerovane::store::Session& openSession(const std::filesystem::path& file)
{
    static std::map<std::filesystem::path, std::unique_ptr<kerovane::store::Session>> sessions;
    auto& session = sessions[file];
    if (!session) {
        session = std::make_unique<kerovane::store::Session>(file);
        actions::loadWindowState(session->openDatabase());
    }
    return *session;
}

// The load alone: the window waits for it after every change. The previous
// state is freed afterwards on the same thread, once the window has let go of
// it; that time is given apart ("free_ms").
void windowState(benchmark::State& state, const std::filesystem::path& file)
{
    kerovane::store::Session& session = openSession(file);
    std::size_t students = 0, grades = 0;
    double freeing = 0;
    for (auto _ : state) {
        auto loaded = std::make_unique<actions::WindowState>(actions::loadWindowState(session.openDatabase()));
        students = loaded->students.size();
        grades = loaded->grades.size();
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        loaded.reset();
        freeing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["pupils"] = static_cast<double>(students);
    state.counters["grades"] = static_cast<double>(grades);
    state.counters["free_ms"] = freeing / static_cast<double>(state.iterations());
}

void WindowStateToday(benchmark::State& state)
{
    windowState(state, schoolOfToday());
}
BENCHMARK(WindowStateToday)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void WindowStateDecade(benchmark::State& state)
{
    windowState(state, decadeSchool());
}
BENCHMARK(WindowStateDecade)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BootstrapJsonToday(benchmark::State& state)
{
    kerovane::store::Session& session = openSession(schoolOfToday());
    for (auto _ : state) {
        Json snapshot = actions::dispatchAction(session, {"/bootstrap", "GET", nullptr});
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BootstrapJsonToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kerovane::bench::runBenchmarks(argc, argv);
}
