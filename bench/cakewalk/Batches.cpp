#include "Batches.h"

#include <algorithm>
#include <cstdio>
#include <vector>

Figure MeasureBatches(int batches, long long operations, const std::function<void(Stopwatch&)>& batch)
{
    std::vector<double> perOperation;
    for (int i = 0; i < batches; ++i) {
        Stopwatch stopwatch;
        batch(stopwatch);
        perOperation.push_back(stopwatch.Seconds() / static_cast<double>(operations));
    }
    std::sort(perOperation.begin(), perOperation.end());
    Figure figure;
    if (perOperation.empty())
        return figure;
    const size_t middle = perOperation.size() / 2;
    figure.median =
        perOperation.size() % 2 != 0 ? perOperation[middle] : (perOperation[middle - 1] + perOperation[middle]) / 2;
    figure.min = perOperation.front();
    figure.max = perOperation.back();
    return figure;
}

void PrintHeading(const std::string& title)
{
    std::printf("\n%-52s %5s %10s %10s %10s\n", title.c_str(), "unit", "median", "min", "max");
}

void PrintFigure(const std::string& label, Unit unit, const Figure& figure)
{
    // Microsecond figures get two decimals, so that one well under a
    // microsecond (a rebinding) still shows its size.
    const bool ns = unit == Unit::kNanoseconds;
    const double scale = ns ? 1e9 : 1e6;
    const int decimals = ns ? 1 : 2;
    std::printf("%-52s %5s %10.*f %10.*f %10.*f\n", label.c_str(), ns ? "ns" : "us", decimals, figure.median * scale,
                decimals, figure.min * scale, decimals, figure.max * scale);
    std::fflush(stdout);
}
