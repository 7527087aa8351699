#pragma once
// Figures measured in batches: each batch times a number of operations on
// the real clock and counts the heap allocations made meanwhile, on every
// thread (tests/support/heap_count). A figure is the median and the range of
// the batches' times per operation, and the allocations per operation of all
// batches together.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "HeapCount.h"

struct Figure {
    double median = 0;
    double min = 0;
    double max = 0;
    double allocations = 0;  // per operation
};

// Measures spans of a batch: time and allocations. A batch may add up
// several spans and leave its untimed set-up out.
class Stopwatch {
public:
    void Start()
    {
        m_counting.emplace();
        m_started = Clock::now();
    }
    void Stop()
    {
        m_total += Clock::now() - m_started;
        m_counting->Stop();
        m_allocations += m_counting->Allocations();
        m_counting.reset();
    }
    double Seconds() const { return std::chrono::duration<double>(m_total).count(); }
    long long Allocations() const { return m_allocations; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_started;
    Clock::duration m_total{};
    std::optional<heapcount::Counting> m_counting;
    long long m_allocations = 0;
};

// Runs `batch` `batches` times; each run times `operations` operations with
// the stopwatch it is given.
Figure MeasureBatches(int batches, long long operations, const std::function<void(Stopwatch&)>& batch);

enum class Unit { kNanoseconds, kMicroseconds };

void PrintHeading(const std::string& title);
void PrintFigure(const std::string& label, Unit unit, const Figure& figure);
