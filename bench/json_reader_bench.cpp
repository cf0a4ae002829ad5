// Reading a backup document: the depth-limited reader every text from outside
// goes through, against the library's own parser on the same text, and the
// restore of a school with many rows, whose last step checks every
// reference. Quote medians and the ratio of the two readers: the machine is
// shared and noisy.
#include <benchmark/benchmark.h>

#include <string>

#include "common/json_reader.h"
#include "store/backup.h"
#include "support/school_generator.h"

using kerovane::Json;
namespace bench = kerovane::bench;

namespace {

// 20 classes of 40 pupils, 12 subjects, three terms: some 29,000 grades and
// 2,400 term records, with small photos. The document of a busy school
// without its stored cards, whose size is strings rather than rows.
struct RowHeavySchool {
    bench::BenchDatabase database;
    Json document;
    std::string text;

    RowHeavySchool()
    {
        bench::populateSchool(database.db(), {.classes = 20,
                                              .studentsPerClass = 40,
                                              .subjectsPerClass = 12,
                                              .terms = 3,
                                              .photoBytes = 256});
        document = kerovane::store::exportBackup(database.db());
        text = kerovane::store::backupFileText(document);
    }
};

RowHeavySchool& school()
{
    static RowHeavySchool instance;
    return instance;
}

void LibraryParser(benchmark::State& state)
{
    const std::string& text = school().text;
    for (auto _ : state) {
        Json document = Json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BoundedReader(benchmark::State& state)
{
    const std::string& text = school().text;
    for (auto _ : state) {
        kerovane::JsonReadResult read = kerovane::readJson(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void RestoreManyRows(benchmark::State& state)
{
    RowHeavySchool& s = school();
    for (auto _ : state)
        kerovane::store::importBackup(s.database.db(), s.document);
    state.counters["grades"] = static_cast<double>(s.document["tables"]["grades"].size());
}

}  // namespace

BENCHMARK(LibraryParser)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BoundedReader)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(RestoreManyRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
