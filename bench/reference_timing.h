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
#include <ctime>
#include <vector>

// Measures one part of a step that also holds untimed preparation: start and stop around the
// part, as often as needed. It keeps the wall time and this thread's processor time: on a shared
// machine the wall time of single-threaded work also counts the time the thread waited for a
// processor, while the thread's time counts only its own work (its system calls and page faults
// included).
class Stopwatch
{
public:
    void start()
    {
        m_start = std::chrono::steady_clock::now();
        m_cpu_start = thread_seconds();
    }
    void stop()
    {
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_cpu_seconds += thread_seconds() - m_cpu_start;
    }
    double seconds() const { return m_seconds; }
    double cpu_seconds() const { return m_cpu_seconds; }

private:
    static double thread_seconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    std::chrono::steady_clock::time_point m_start;
    double m_seconds = 0.0;
    double m_cpu_start = 0.0;
    double m_cpu_seconds = 0.0;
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
    std::vector<double> work_cpu_seconds;
    std::vector<double> reference_cpu_seconds;
    for (auto _ : state)
    {
        Stopwatch work_watch;
        work(work_watch);
        Stopwatch reference_watch;
        reference(reference_watch);
        state.SetIterationTime(work_watch.seconds());
        work_seconds.push_back(work_watch.seconds());
        reference_seconds.push_back(reference_watch.seconds());
        work_cpu_seconds.push_back(work_watch.cpu_seconds());
        reference_cpu_seconds.push_back(reference_watch.cpu_seconds());
    }
    const double work_median = median_of(work_seconds);
    const double reference_median = median_of(reference_seconds);
    state.counters["work_us"] = work_median * 1e6;
    state.counters["reference_us"] = reference_median * 1e6;
    state.counters["ratio"] = reference_median > 0.0 ? work_median / reference_median : 0.0;
    // The same in this thread's processor time, for single-threaded work on a loaded machine.
    const double work_cpu_median = median_of(work_cpu_seconds);
    const double reference_cpu_median = median_of(reference_cpu_seconds);
    state.counters["work_cpu_us"] = work_cpu_median * 1e6;
    state.counters["reference_cpu_us"] = reference_cpu_median * 1e6;
    state.counters["cpu_ratio"] = reference_cpu_median > 0.0 ? work_cpu_median / reference_cpu_median : 0.0;
}
