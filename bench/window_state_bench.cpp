// The window's state on the database thread, read after every change, for
// two generated schools kept in files between runs (see schoolFile): the
// large school of today (3,000 pupils with 30 KB photos, 60 classes of 12
// subjects, three terms) and a decade of it (15,000 pupils with photos, of
// whom 3,000 in the active year, and 120,000 stored cards). GET /bootstrap,
// which keeps its JSON answer with photos for the command line, is measured
// beside it for the ratio.
#include <benchmark/benchmark.h>

#include "actions/router.h"
#include "actions/window_state.h"
#include "common/memory.h"
#include "store/session.h"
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

void windowState(benchmark::State& state, const std::filesystem::path& file)
{
    kerovane::store::Session session(file);
    std::size_t pupils = 0, grades = 0;
    for (auto _ : state) {
        actions::WindowState loaded = actions::loadWindowState(session.openDatabase());
        pupils = loaded.students.size();
        grades = loaded.grades.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["pupils"] = static_cast<double>(pupils);
    state.counters["grades"] = static_cast<double>(grades);
}

void WindowStateToday(benchmark::State& state)
{
    windowState(state, schoolOfToday());
}
BENCHMARK(WindowStateToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void WindowStateDecade(benchmark::State& state)
{
    windowState(state, decadeSchool());
}
BENCHMARK(WindowStateDecade)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BootstrapJsonToday(benchmark::State& state)
{
    kerovane::store::Session session(schoolOfToday());
    for (auto _ : state) {
        Json snapshot = actions::dispatchAction(session, {"/bootstrap", "GET", nullptr});
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BootstrapJsonToday)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // As the application and the command line do.
    kerovane::retainFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
