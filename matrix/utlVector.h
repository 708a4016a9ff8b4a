#pragma once
// A vector of doubles with range-tested access; an index outside 0 … size − 1
// ends the run with the operation's fixed message.

#include <iosfwd>

#include "fatal.h"
#include "utlMessages.h"

class utlVector {
public:
    utlVector() = default;
    // n ≤ 0 gives an empty vector.
    explicit utlVector(int n);
    virtual ~utlVector();

    utlVector(const utlVector&) = delete;
    utlVector& operator=(const utlVector&) = delete;

    void SetCoeff(int i, double value)
    {
        if (!inRange(i))
            fatal::fail(utlmsg::kSetCoeff);
        data[i] = value;
    }
    void AddCoeff(int i, double value)
    {
        if (!inRange(i))
            fatal::fail(utlmsg::kAddCoeff);
        data[i] += value;
    }
    double GetCoeff(int i) const
    {
        if (!inRange(i))
            fatal::fail(utlmsg::kGetCoeff);
        return data[i];
    }

    void Zero();
    int GetSize() const { return size; }
    // The GetSize() entries, for kernels that take an array (null when empty).
    double* Data() { return data; }
    const double* Data() const { return data; }
    // "Row i  " and the entry in a 13-character exponent field, one line per entry.
    void Print(std::ostream& out) const;

private:
    bool inRange(int i) const { return i >= 0 && i < size; }

    double* data = nullptr;
    int size = 0;
};
