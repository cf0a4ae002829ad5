/*
 * Sets the heap up first, then parses the arguments; an unrecognised one returns 1 before any
 * preparation or benchmark has begun.
 */
#include "support/bench_main.h"

#include <benchmark/benchmark.h>

#include "common/memory.h"

namespace kerovane::bench {

int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeRun)
{
    retainFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Calling an empty std::function throws, and the default argument is empty.
    if (beforeRun)
        beforeRun();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kerovane::bench
