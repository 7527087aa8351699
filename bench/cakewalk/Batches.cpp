/*
 * Reduces repeated timed runs to one figure and prints figures as rows of a table. Each batch gets
 * a fresh stopwatch and yields one time per operation, while allocations are summed over all
 * batches and divided once at the end. The heading and the rows repeat the same column widths, so
 * they must be changed together.
 */
#include "Batches.h"

#include <algorithm>
#include <cstdio>
#include <vector>

Figure MeasureBatches(int batches, long long operations, const std::function<void(Stopwatch&)>& batch)
{
    std::vector<double> perOperation;
    long long allocations = 0;
    for (int i = 0; i < batches; ++i) {
        Stopwatch stopwatch;
        batch(stopwatch);
        perOperation.push_back(stopwatch.Seconds() / static_cast<double>(operations));
        allocations += stopwatch.Allocations();
    }
    std::sort(perOperation.begin(), perOperation.end());
    Figure figure;
    // With no batches the figure stays all zero; front() and back() need at least one element.
    if (perOperation.empty())
        return figure;
    // For example, 6 allocations in 3 batches of 1,000 operations give 0.002.
    figure.allocations = static_cast<double>(allocations) / (static_cast<double>(batches) * operations);
    // The times are sorted by now: 9 batches take index 4, and 4 batches the mean of indices 1 and
    // 2.
    const size_t middle = perOperation.size() / 2;
    figure.median =
        perOperation.size() % 2 != 0 ? perOperation[middle] : (perOperation[middle - 1] + perOperation[middle]) / 2;
    figure.min = perOperation.front();
    figure.max = perOperation.back();
    return figure;
}

void PrintHeading(const std::string& title)
{
    std::printf("\n%-52s %5s %10s %10s %10s %10s\n", title.c_str(), "unit", "median", "min", "max", "allocs/op");
}

void PrintFigure(const std::string& label, Unit unit, const Figure& figure)
{
    // Microsecond figures get two decimals, so that one well under a
    // microsecond (a rebinding) still shows its size.
    const bool ns = unit == Unit::kNanoseconds;
    // Figures are held in seconds.
    const double scale = ns ? 1e9 : 1e6;
    const int decimals = ns ? 1 : 2;
    // Allocations with three decimals: 51 in 1,000 operations shows.
    std::printf("%-52s %5s %10.*f %10.*f %10.*f %10.3f\n", label.c_str(), ns ? "ns" : "us", decimals,
                figure.median * scale, decimals, figure.min * scale, decimals, figure.max * scale, figure.allocations);
    // Shows each row as soon as it is measured, even when the output is redirected.
    std::fflush(stdout);
}
