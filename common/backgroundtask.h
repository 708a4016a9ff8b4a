#pragma once
// Work that runs on a second thread beside the caller's, for a result the
// caller collects later: the program orders the equations while it still
// assembles the matrix, for example. One rule keeps a fatal stop sound: the
// stop waits for the work to end before it writes its message and ends the
// process, so no thread is ever left running under the process's exit. The
// work itself must therefore never call fatal::fail; it reports through
// whatever its function stores. Where no thread can be started the work
// runs at once, on the caller's thread.

#include <exception>
#include <functional>
#include <thread>

#include "fatal.h"

namespace background {

class Task : private fatal::PendingOutput {
public:
    // With `beside` false the work runs at once, on the caller's thread.
    explicit Task(std::function<void()> work, bool beside = true);
    // Waits for the work.
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Waits for the work to end; an exception that left the work is thrown
    // here, once.
    void wait();
    // False when the work ran at once, on the caller's thread.
    bool ranBeside() const { return ranBeside_; }

private:
    void join() noexcept;
    void finishOnFatal() noexcept override;

    std::function<void()> work_;
    std::exception_ptr failure_;
    std::thread thread_;
    bool ranBeside_ = false;
};

} // namespace background
