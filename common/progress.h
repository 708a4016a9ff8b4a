#pragma once
// What a long computation tells about how far it has come, and nothing
// more: the computation names its phases and counts its work through this
// interface, and the program decides whether and how to show it (see
// progressline.h). A computation given no observer runs as before.

namespace progress {

class Observer {
public:
    virtual ~Observer() = default;
    // A phase begins: its name ("reading", "ordering", ...) and the amount of
    // work it will count up to, 0 when it cannot tell.
    virtual void phase(const char* name, double total) = 0;
    // Work done so far in the current phase, in the units of its total.
    virtual void advance(double done) = 0;
};

// Calls on an observer that may be absent.
inline void phase(Observer* observer, const char* name, double total = 0.0)
{
    if (observer)
        observer->phase(name, total);
}
inline void advance(Observer* observer, double done)
{
    if (observer)
        observer->advance(done);
}

} // namespace progress
