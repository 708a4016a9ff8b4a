#pragma once

#include <memory>
#include <ostream>
#include <sstream>

#include "fatal.h"

namespace background {
class Task;
}

class feModel;

// The echo of the model that opens the report, and what the analysis prints
// after it before the factorization (the first element's stiffness matrix).
// The echo of a large model is long (a line for each node, element and
// record): the analysis may have it formatted on a core of its own once the
// ordering has left one free (start()). Until the echo is in the report, what the
// analysis prints waits in held(); finish() writes the echo, formatting it
// on the caller's thread when it never started and waiting for it when it
// did, and then the held text. A fatal stop finishes it the same way, so
// that the report keeps everything printed before the stop, in its order.
class feEcho : private fatal::PendingOutput {
public:
    feEcho(const feModel& model, std::ostream& report);
    // Waits for an echo that started; writes nothing more.
    ~feEcho();
    feEcho(const feEcho&) = delete;
    feEcho& operator=(const feEcho&) = delete;

    // Starts formatting the echo on a thread of its own; once only. The
    // caller writes nothing to the report until finish().
    void start();
    bool started() const { return started_; }
    // The echo, then the text held so far, go to the report; again later,
    // only the text held since.
    void finish();
    std::ostream& held() { return held_; }

private:
    void finishOnFatal() noexcept override;

    const feModel& model_;
    std::ostream& report_;
    std::ostringstream held_;
    std::unique_ptr<background::Task> echo_;
    bool started_ = false;
    bool echoed_ = false;
};
