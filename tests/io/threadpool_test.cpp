// The program's thread pool: every part runs once, calls nest, and a part's exception reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "io/threadpool.h"

namespace {

TEST(ThreadPool, RunsEveryPartOnce)
{
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(1000)}) {
        std::vector<std::atomic<int>> runs(n);
        ParallelFor(n, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(runs[i].load(), 1) << i << " of " << n;
    }
    EXPECT_GE(PoolThreads(), 1);
}

// A part that shares out work of its own finishes even when every worker is busy in the outer call.
TEST(ThreadPool, CallsInsidePartsFinish)
{
    std::atomic<int> total{0};
    ParallelFor(64, [&](size_t) { ParallelFor(16, [&](size_t) { total.fetch_add(1); }); });
    EXPECT_EQ(total.load(), 64 * 16);
}

TEST(ThreadPool, ThrowsTheFailureOnceEveryPartHasRun)
{
    std::atomic<int> runs{0};
    EXPECT_THROW(ParallelFor(200,
                             [&](size_t i) {
                                 runs.fetch_add(1);
                                 if (i == 3)
                                     throw std::runtime_error("part 3");
                             }),
                 std::runtime_error);
    EXPECT_EQ(runs.load(), 200);
    // The pool goes on working after a failure.
    std::atomic<int> after{0};
    ParallelFor(50, [&](size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 50);
}

}  // namespace
