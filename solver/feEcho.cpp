#include "feEcho.h"

#include <new>
#include <string>

#include "backgroundtask.h"
#include "feModel.h"

feEcho::feEcho(const feModel& model, std::ostream& report) : model_(model), report_(report)
{
    fatal::addPendingOutput(this);
}

feEcho::~feEcho()
{
    fatal::removePendingOutput(this);
}

void feEcho::start()
{
    if (started_)
        return;
    try {
        echo_ = std::make_unique<background::Task>([this] { model_.printInput(report_); });
        started_ = true;
    } catch (const std::bad_alloc&) {
        // Left to finish().
    }
}

void feEcho::finish()
{
    if (!echoed_) {
        if (echo_)
            echo_->wait();
        else
            model_.printInput(report_);
        started_ = echoed_ = true;
    }
    report_ << held_.str();
    held_.str(std::string());
}

// A stop on the caller's thread: an echo under way has ended already (its
// thread is finished before this, which was registered earlier).
void feEcho::finishOnFatal() noexcept
{
    try {
        if (!echoed_ && !echo_)
            model_.printInput(report_);
        report_ << held_.str();
    } catch (...) {
        // Out of memory on the way to a stop: the report ends where it does.
    }
}
