#pragma once
// What the engine's blocks cost in CPU time on the benchmark's own thread, whatever else the
// machine runs: one block per benchmark iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

namespace kep::bench {

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct TimedBlocks {
    double cpuSeconds = 0.0;
    int64_t blocks = 0;
};

// runBlock processes one block and returns a sample it wrote, which is kept from the optimiser.
template <class RunBlock>
TimedBlocks timeBlocks(benchmark::State& state, RunBlock&& runBlock) {
    const double start = threadCpuSeconds();
    TimedBlocks timed;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runBlock());
        ++timed.blocks;
    }
    timed.cpuSeconds = threadCpuSeconds() - start;
    return timed;
}

} // namespace kep::bench
