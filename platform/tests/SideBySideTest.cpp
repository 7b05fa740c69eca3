/*
 * Checks that RunSideBySide runs each job number below the count exactly once, also when jobs
 * throw, start further jobs or come from several threads. Jobs tally into one atomic counter each.
 * The counters are read straight after the call, so the tests rely on it returning, or throwing,
 * only when its jobs are done.
 */
#include "platform/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace plat {
namespace {

// Atomics cannot be copied, so their values are taken into plain ints that gtest can compare and
// print.
std::vector<int> HitsOf(const std::vector<std::atomic<int>>& hits) {
    std::vector<int> counts;
    for (const std::atomic<int>& hit : hits)
        counts.push_back(hit.load());
    return counts;
}

TEST(SideBySideTest, RunsEveryJobOnce) {
    for (const size_t count : {0, 1, 2, 7, 1000}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> hits(count);
        RunSideBySide(count, [&](size_t job) { ++hits[job]; });
        EXPECT_EQ(HitsOf(hits), std::vector<int>(count, 1));
    }
}

TEST(SideBySideTest, AJobThatThrowsLetsTheOthersRunAndIsThrownOnceAllAreDone) {
    std::vector<std::atomic<int>> hits(64);
    try {
        RunSideBySide(hits.size(), [&](size_t job) {
            ++hits[job];
            // Two jobs throw but one exception arrives; which one depends on timing, so either
            // text is accepted.
            if (job == 5 || job == 40)
                throw std::runtime_error(std::to_string(job));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string(error.what()) == "5" || std::string(error.what()) == "40");
    }
    EXPECT_EQ(HitsOf(hits), std::vector<int>(hits.size(), 1));
}

// Jobs started from a job, and by several threads at once, run too: the pool then lends no
// threads, and the jobs run on the thread that started them.
TEST(SideBySideTest, JobsStartedFromAJobOrFromOtherThreadsAllRun) {
    std::vector<std::atomic<int>> nested(64);
    RunSideBySide(8, [&](size_t outer) {
        RunSideBySide(8, [&](size_t inner) { ++nested[outer * 8 + inner]; });
    });
    EXPECT_EQ(HitsOf(nested), std::vector<int>(nested.size(), 1));

    // One counter for each caller, round and job: job 3 of round 2 of caller 1 counts at (100 + 2)
    // * 16 + 3 = 1635.
    std::vector<std::atomic<int>> hits(4 * 100 * 16);
    std::vector<std::thread> callers;
    for (size_t caller = 0; caller < 4; ++caller)
        callers.emplace_back([&, caller] {
            for (size_t round = 0; round < 100; ++round)
                RunSideBySide(16, [&](size_t job) { ++hits[(caller * 100 + round) * 16 + job]; });
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(HitsOf(hits), std::vector<int>(hits.size(), 1));
}

} // namespace
} // namespace plat
