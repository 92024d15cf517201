#pragma once

// A measurement in a child process of its own, so that its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace TInChild {
// the peak memory of this process so far
inline double PeakMegabytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs the measurement in a child and waits for it; what it prints comes in order.
template <typename TMeasure> void Run(TMeasure measure)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        measure();
        std::fflush(stdout);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The best time of the rounds of run, in seconds; met is what the last round gave back.
template <typename TRound> double BestOfRounds(int rounds, TRound run, std::size_t& met)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        met = run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The command line "[-r rounds] [count ...]": the counts (or the defaults) and the rounds.
struct TArgs
{
    std::vector<int> counts;
    int rounds;
};

inline TArgs ReadArgs(int argc, char** argv, std::vector<int> defaultCounts, int defaultRounds)
{
    TArgs args{{}, defaultRounds};
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-r" && i + 1 < argc)
            args.rounds = std::max(1, std::atoi(argv[++i]));
        else
            args.counts.push_back(std::atoi(argv[i]));
    }
    if (args.counts.empty())
        args.counts = std::move(defaultCounts);
    return args;
}
} // namespace TInChild
