#pragma once
// What a benchmark program of this folder takes on its command line, and how
// it reports a check that failed: it says so, goes on, and ends with 1.
#include <string>

struct BenchOptions {
    int batches = 9;
    long long inputs = 100000;
};

// --batches B and --inputs I; false for anything else, or a count below 1.
bool ParseBenchOptions(int argc, char** argv, BenchOptions* options);

void Check(bool holds, const std::string& what);
// The program's exit code: 0 when every check held, else 1.
int CheckResult();
