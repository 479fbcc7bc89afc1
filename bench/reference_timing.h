// Timing a piece of work against its reference in the same run, so that a regression shows as a
// ratio rather than as a time that depends on the machine and its load.
//
// Every iteration runs the work, then its reference; the benchmark's own time is the work's, and
// the counters give the median of each and the ratio of the two medians ("ratio"). Running the
// two alternately lets both see the same state of the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Measures one part of a step that also holds untimed preparation: start and stop around the
// part, as often as needed.
class Stopwatch
{
public:
    void start() { m_start = std::chrono::steady_clock::now(); }
    void stop()
    {
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }
    double seconds() const { return m_seconds; }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_seconds = 0.0;
};

inline double median_of(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs work(stopwatch) and reference(stopwatch) once per iteration; each starts and stops the
// stopwatch around what it measures. Register the benchmark with UseManualTime().
template <class Work, class Reference>
void time_against_reference(benchmark::State& state, Work&& work, Reference&& reference)
{
    std::vector<double> work_seconds;
    std::vector<double> reference_seconds;
    for (auto _ : state)
    {
        Stopwatch work_watch;
        work(work_watch);
        Stopwatch reference_watch;
        reference(reference_watch);
        state.SetIterationTime(work_watch.seconds());
        work_seconds.push_back(work_watch.seconds());
        reference_seconds.push_back(reference_watch.seconds());
    }
    const double work_median = median_of(work_seconds);
    const double reference_median = median_of(reference_seconds);
    state.counters["work_us"] = work_median * 1e6;
    state.counters["reference_us"] = reference_median * 1e6;
    state.counters["ratio"] = reference_median > 0.0 ? work_median / reference_median : 0.0;
}
