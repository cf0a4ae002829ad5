#pragma once

#include <functional>

namespace kerovane::bench {

// What BENCHMARK_MAIN does, with the heap kept as the application and the
// command line keep it (retainFreedMemory), so that figures of building and
// freeing large results are those of the real programs. `beforeRun`
// prepares what the benchmarks share once the arguments are known good.
int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeRun = {});

}  // namespace kerovane::bench
