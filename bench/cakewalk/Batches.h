#pragma once
// Figures measured in batches: each batch times a number of operations on
// the real clock, and a figure is the median and the range of the batches'
// times per operation.
#include <chrono>
#include <functional>
#include <string>

struct Figure {
    double median = 0;
    double min = 0;
    double max = 0;
};

// Measures one span of a batch; a batch may add up several spans and leave
// its untimed set-up out.
class Stopwatch {
public:
    void Start() { m_started = Clock::now(); }
    void Stop() { m_total += Clock::now() - m_started; }
    double Seconds() const { return std::chrono::duration<double>(m_total).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_started;
    Clock::duration m_total{};
};

// Runs `batch` `batches` times; each run times `operations` operations with
// the stopwatch it is given.
Figure MeasureBatches(int batches, long long operations, const std::function<void(Stopwatch&)>& batch);

enum class Unit { kNanoseconds, kMicroseconds };

void PrintHeading(const std::string& title);
void PrintFigure(const std::string& label, Unit unit, const Figure& figure);
