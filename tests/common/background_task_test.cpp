#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "backgroundtask.h"
#include "fatal.h"

TEST(BackgroundTask, WaitGivesTheWorkDoneOrItsException)
{
    int result = 0;
    background::Task task([&] { result = 42; });
    task.wait();
    EXPECT_EQ(result, 42);

    background::Task failing([] { throw std::runtime_error("no room"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait()); // told once
}

// Work on a second thread may start and wait for work of its own while
// the first thread does the same: the list of work a fatal stop waits for
// is kept by both at once and stays whole.
TEST(BackgroundTask, TasksStartAndEndOnSeveralThreadsAtOnce)
{
    std::atomic<int> done{0};
    auto startMany = [&done] {
        for (int k = 0; k < 2000; ++k) {
            background::Task inner([&done] { done.fetch_add(1); });
            inner.wait();
        }
    };
    background::Task beside(startMany);
    startMany();
    beside.wait();
    EXPECT_EQ(done.load(), 4000);
}

// A fatal stop on the caller's thread while the work still runs must wait
// for the work: the process may not end under a running thread. The
// throwing handler shows the moment the stop reaches its handler.
TEST(BackgroundTask, AFatalStopWaitsForTheWork)
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    background::Task task([&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    });
    while (!started)
        std::this_thread::yield();
    bool finishedAtStop = false;
    {
        const fatal::ScopedThrowingHandler throwing;
        try {
            fatal::fail("Stop.");
        } catch (const fatal::Error&) {
            finishedAtStop = finished;
        }
    }
    EXPECT_TRUE(finishedAtStop);
    task.wait();
}

// The default procedure ends the process: with the work still running it
// must still end with the message and status 1, never a crash.
TEST(BackgroundTaskDeathTest, TheProcessEndsCleanlyUnderRunningWork)
{
    EXPECT_EXIT(
        {
            background::Task task([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
            fatal::fail("Stopped while ordering.");
        },
        ::testing::ExitedWithCode(fatal::kExitStatus), "");
}
