// The window on the two generated schools of window_state_bench (today's
// 3,000-pupil school and its decade): start to a usable dashboard, the
// interface thread's share of taking in a new state after a save (dashboard
// and grade page open), and the memory of the running window after the pupils
// page has drawn a screen of photos.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench/ui_window_state_bench
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cctype>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "actions/window_state.h"
#include "common/json.h"
#include "shell/database_worker.h"
#include "support/bench_main.h"
#include "support/school_generator.h"
#include "ui/frame/app_frame.h"
#include "ui/qt_dialogs.h"
#include "window/open_window.h"

using namespace kerovane;

namespace {

std::filesystem::path schoolFile(bool decade)
{
    return decade ? bench::schoolFile("school-decade", bench::populateDecade)
                  : bench::schoolFile("school-3000", [](db::Database& db) { bench::populateSchool(db, {}); });
}

// A line of /proc/self/status ("VmRSS", "RssAnon", "RssFile"…) in megabytes.
double statusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ':', 0) == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return 0;
}

// The resident part of the mapped database file, in megabytes.
double mappedDatabaseMegabytes()
{
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inDatabase = false;
    double kilobytes = 0;
    while (std::getline(maps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find(' ') != std::string::npos && line.find('-') < line.find(' '))
            inDatabase = line.find(".sqlite") != std::string::npos;
        else if (inDatabase && line.rfind("Rss:", 0) == 0)
            kilobytes += std::stod(line.substr(4));
    }
    return kilobytes / 1024.0;
}

void drawFrame(ui::AppFrame& frame)
{
    QCoreApplication::processEvents();
    frame.grab();
}

void StartToDashboard(benchmark::State& state)
{
    const std::filesystem::path file = schoolFile(state.range(0) != 0);
    ui::QtDialogs dialogs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<bench::OpenWindow>(file, dialogs);
        drawFrame(window->frame());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToDashboard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Interface thread only: the new state swapped in and the page redrawn.
void TakeInNewState(benchmark::State& state)
{
    const bool decade = state.range(0) % 2 != 0;
    const QString page = state.range(0) < 2 ? QStringLiteral("dashboard") : QStringLiteral("grades");
    ui::QtDialogs dialogs;
    bench::OpenWindow window(schoolFile(decade), dialogs);
    window.frame().setPage(page);
    drawFrame(window.frame());
    double swapping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto next = window.reloadedState();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        window.frame().showLoadedState(std::move(next));
        swapping += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        drawFrame(window.frame());
    }
    // The page taking in the state, without the drawing of the whole window.
    state.counters["swap_ms"] = swapping / static_cast<double>(state.iterations());
}
// 0, 1: dashboard (today, decade); 2, 3: grade page.
BENCHMARK(TakeInNewState)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void MemoryOfTheRunningWindow(benchmark::State& state)
{
    ui::QtDialogs dialogs;
    for (auto _ : state) {
        bench::OpenWindow window(schoolFile(state.range(0) != 0), dialogs);
        window.frame().setPage(QStringLiteral("students"));
        drawFrame(window.frame());
        // Let the photos of the first screen come and be drawn.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            drawFrame(window.frame());
        }
        // Mapped pages of the database file count in the resident memory as
        // pages of a file (RssFile, RssShmem), which the system takes back
        // when it needs them; the window's own memory is RssAnon.
        for (const char* key : {"VmRSS", "RssAnon", "RssFile"})
            state.counters[std::string(key) + "_MB"] = statusMegabytes(key);
        state.counters["database_MB"] = mappedDatabaseMegabytes();
    }
}
BENCHMARK(MemoryOfTheRunningWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kerovane::bench::runBenchmarks(argc, argv);
}
