/*
 * Reads a benchmark's two counts from the command line and remembers whether any check has failed,
 * for the exit code.
 */
#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool g_allChecksPassed = true;
}  // namespace

bool ParseBenchOptions(int argc, char** argv, BenchOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value falls through to the refusal below.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--batches") == 0 && hasValue) {
            options->batches = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--inputs") == 0 && hasValue) {
            options->inputs = std::atoll(argv[++i]);
        } else {
            return false;
        }
    }
    // atoi and atoll give 0 for text that is no number, so "--batches x" is refused here too.
    return options->batches > 0 && options->inputs > 0;
}

void Check(bool holds, const std::string& what)
{
    if (!holds) {
        std::printf("CHECK FAILED: %s\n", what.c_str());
        g_allChecksPassed = false;
    }
}

int CheckResult() { return g_allChecksPassed ? 0 : 1; }
