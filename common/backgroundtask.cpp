/*
 * Runs the work on a second thread, or at once on the caller's thread when none can start, and
 * keeps any exception the work throws for wait to rethrow.
 */
#include "backgroundtask.h"

#include <system_error>
#include <utility>

namespace background {

Task::Task(std::function<void()> work, bool beside) : work_(std::move(work))
{
    auto run = [this] {
        try {
            work_();
        } catch (...) {
            failure_ = std::current_exception();
        }
    };
    if (!beside) {
        run();
        return;
    }
    try {
        thread_ = std::thread(run);
        ranBeside_ = true;
        // The task is registered only when a thread exists, and join unregisters it once that
        // thread has ended.
        fatal::addPendingOutput(this);
    } catch (const std::system_error&) {
        run();
    }
}

Task::~Task()
{
    join();
}

void Task::join() noexcept
{
    // A thread cannot join itself, so a call made from the work's own thread returns without
    // waiting.
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return;
    thread_.join();
    fatal::removePendingOutput(this);
}

void Task::wait()
{
    join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

// A stop from the caller's thread while the work runs: the work ends first.
void Task::finishOnFatal() noexcept
{
    join();
}

} // namespace background
