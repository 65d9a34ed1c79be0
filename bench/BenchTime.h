#pragma once
// Timing for the benchmarks: the processor time of the calling thread (so
// that waiting for a core on a busy machine does not count) and the median
// of repeated runs.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bench {

inline double ThreadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename F> double MedianThreadMs(int runs, F run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = ThreadMs();
        run();
        times.push_back(ThreadMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of the figures (the upper one of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Whether a limit held; prints "FAIL: " and the limit when it did not.
inline bool Held(bool held, const char* limit)
{
    if (!held)
        std::printf("FAIL: %s\n", limit);
    return held;
}

} // namespace bench
