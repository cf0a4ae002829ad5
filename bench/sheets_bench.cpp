// A big school's list of 3,000 pupils, from the file's bytes to the stored
// and enrolled pupils, as the pupils page imports it: it must take well
// under a second.
#include <benchmark/benchmark.h>

#include <string>

#include "actions/router.h"
#include "database/database.h"
#include "sheets/csv_reader.h"
#include "sheets/output_sheet.h"
#include "sheets/sheet_reader.h"
#include "sheets/xlsx_writer.h"
#include "support/school_generator.h"

using kerovane::Json;
namespace bench = kerovane::bench;
namespace sheets = kerovane::sheets;

namespace {

constexpr int kStudents = 3000;

// Semicolons, Windows-1252 accents and a quoted two-line address now and
// then: what a French spreadsheet program saves.
std::string studentsCsv()
{
    std::string csv =
        "Matricule;Nom;Pr\xe9noms;Sexe;Date de naissance;Lieu de naissance;Adresse;Parent;T\xe9l\xe9phone\r\n";
    for (int i = 0; i < kStudents; ++i) {
        const std::string n = std::to_string(i);
        csv += "M" + n + ";RAKOTO" + n + ";Jean H\xe9ry " + n + ";" + (i % 2 ? "F" : "M") + ";" +
               std::to_string(1 + i % 28) + "/0" + std::to_string(1 + i % 9) + "/2012;Antsirab\xe9;" +
               (i % 10 == 0 ? "\"Lot " + n + "\r\nAmpefiloha\"" : "Lot " + n) + ";Mme RASOA;034 00 " + n + "\r\n";
    }
    return csv;
}

std::string studentsXlsx()
{
    using Cell = sheets::OutputCell;
    sheets::OutputSheet sheet;
    sheet.rows.push_back({Cell::ofText("Matricule"), Cell::ofText("Nom"), Cell::ofText("Prénoms"), Cell::ofText("Sexe"),
                          Cell::ofText("Date de naissance"), Cell::ofText("Adresse")});
    for (int i = 0; i < kStudents; ++i) {
        const std::string n = std::to_string(i);
        sheet.rows.push_back({Cell::ofText("M" + n), Cell::ofText("RAKOTO" + n), Cell::ofText("Jean " + n),
                              Cell::ofText(i % 2 ? "F" : "M"), Cell::ofDate("2012-03-" + std::to_string(10 + i % 19)),
                              Cell::ofText("Lot " + n)});
    }
    return sheets::xlsxBytes(sheet);
}

void ReadCsv3000(benchmark::State& state)
{
    const std::string bytes = studentsCsv();
    for (auto _ : state) {
        Json rows = sheets::readCsv(bytes);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadCsv3000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ReadXlsx3000(benchmark::State& state)
{
    const std::string bytes = studentsXlsx();
    for (auto _ : state) {
        Json rows = sheets::readSheet(bytes);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadXlsx3000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole road: bytes read, every line checked, 3,000 pupils stored and
// enrolled in one transaction on a file database. The store is emptied
// between rounds, outside the timing.
void ImportCsv3000IntoAClass(benchmark::State& state)
{
    const std::string bytes = studentsCsv();
    bench::BenchDatabase database;
    const Json schoolClass =
        kerovane::actions::dispatchAction(database.session(), {"/classes", "POST", Json{{"name", "6e A"}}});
    for (auto _ : state) {
        Json body{{"rows", sheets::readSheet(bytes)["rows"]}, {"class_id", schoolClass["id"]}};
        Json result = kerovane::actions::dispatchAction(database.session(), {"/students/import", "POST", body});
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        if (result["created"] != kStudents)
            state.SkipWithError("not every pupil was imported");
        database.db().execute("DELETE FROM students");
        state.ResumeTiming();
    }
}
BENCHMARK(ImportCsv3000IntoAClass)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The check the dialog runs before anything is stored, on a store that
// already holds the 3,000 pupils (every line found again).
void CheckCsv3000AgainstStoredStudents(benchmark::State& state)
{
    const std::string bytes = studentsCsv();
    bench::BenchDatabase database;
    const Json rows = sheets::readSheet(bytes)["rows"];
    kerovane::actions::dispatchAction(database.session(), {"/students/import", "POST", Json{{"rows", rows}}});
    for (auto _ : state) {
        Json result =
            kerovane::actions::dispatchAction(database.session(),
                                              {"/students/import", "POST",
                                               Json{{"rows", rows}, {"existing", "update"}, {"dry_run", true}}});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CheckCsv3000AgainstStoredStudents)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
