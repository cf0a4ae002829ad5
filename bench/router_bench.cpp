// The two requests the interface sends most: saving a class's grades, and the
// Snapshot reload that follows every change.
#include <benchmark/benchmark.h>

#include "actions/router.h"
#include "database/database.h"
#include "support/bench_main.h"
#include "support/school_generator.h"

using kerovane::Json;
namespace bench = kerovane::bench;

namespace {

// POST /grades/bulk for one class, on a file database with its normal
// durability, alternating two bodies so every save really changes the rows.
void saveClassGrades(benchmark::State& state, int students, int subjects)
{
    bench::BenchDatabase database;
    bench::populateSchool(database.db(), {.classes = 1,
                                          .studentsPerClass = students,
                                          .subjectsPerClass = subjects,
                                          .terms = 1,
                                          .photoBytes = 64});
    const Json bodies[2] = {bench::gradeItemsForClass(database.db(), 1, "Trimestre 1", 0),
                            bench::gradeItemsForClass(database.db(), 1, "Trimestre 1", 7)};
    int round = 0;
    for (auto _ : state) {
        Json result =
            kerovane::actions::dispatchAction(database.session(), {"/grades/bulk", "POST", bodies[round++ % 2]});
        benchmark::DoNotOptimize(result);
    }
    state.counters["items"] = static_cast<double>(bodies[0]["items"].size());
}

// One class of 40 pupils and 12 subjects (480 items).
void GradesBulkSave(benchmark::State& state)
{
    saveClassGrades(state, 40, 12);
}
BENCHMARK(GradesBulkSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// POST /marks/bulk of one assessment (DS 1) for the same class: 480 marks,
// and the 480 term grades computed again in the same transaction.
void MarksBulkSave(benchmark::State& state)
{
    bench::BenchDatabase database;
    bench::populateSchool(database.db(),
                          {.classes = 1, .studentsPerClass = 40, .subjectsPerClass = 12, .terms = 1, .photoBytes = 64});
    const Json assessment = database.db().select("SELECT id FROM assessments ORDER BY sort_order LIMIT 1")[0]["id"];
    Json bodies[2];
    for (int i = 0; i < 2; ++i) {
        bodies[i] = bench::gradeItemsForClass(database.db(), 1, "Trimestre 1", i * 7);
        for (Json& item : bodies[i]["items"]) {
            item["assessment_id"] = assessment;
            item["mark"] = item["grade"];
        }
    }
    int round = 0;
    for (auto _ : state) {
        Json result =
            kerovane::actions::dispatchAction(database.session(), {"/marks/bulk", "POST", bodies[round++ % 2]});
        benchmark::DoNotOptimize(result);
    }
    state.counters["items"] = static_cast<double>(bodies[0]["items"].size());
}
BENCHMARK(MarksBulkSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// The same request with a single item: the floor that one commit's disk sync
// sets on this machine, to read the figure above against.
void GradeSaveOneItem(benchmark::State& state)
{
    saveClassGrades(state, 1, 1);
}
BENCHMARK(GradeSaveOneItem)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);

// GET /bootstrap of a large school: 3,000 pupils with 30 KB photos, 60
// classes of 12 subjects, three terms of grades.
void BootstrapLargeSchool(benchmark::State& state)
{
    static bench::BenchDatabase database;
    static const bool populated = (bench::populateSchool(database.db(), {}), database.reopen(), true);
    benchmark::DoNotOptimize(populated);
    std::size_t grades = 0;
    for (auto _ : state) {
        Json snapshot = kerovane::actions::dispatchAction(database.session(), {"/bootstrap", "GET", nullptr});
        grades = snapshot["grades"].size();
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["grades"] = static_cast<double>(grades);
}
BENCHMARK(BootstrapLargeSchool)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kerovane::bench::runBenchmarks(argc, argv);
}
