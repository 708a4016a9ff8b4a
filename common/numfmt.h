#pragma once
// Number fields of the report and contour files.
//
//   I w  an integer in decimal, right-aligned in w characters (w = 0: no padding)
//   R w  a real in exponent form with one digit before the point, four after it
//        and always at least three exponent digits (2.1000e+005, -3.0000e-001,
//        0.0000e+000), right-aligned in w characters (w = 0: no padding)
//
// A field never adds blanks beyond its padding; a value longer than the field
// takes the room it needs. Non-finite reals are written "inf", "-inf" and
// "nan", right-aligned like any other value.

#include <cstddef>
#include <iosfwd>
#include <string>

namespace numfmt {

// Large enough for any formatted real or integer.
constexpr std::size_t kBufferSize = 40;

// Writes the exponent form of v with `precision` digits after the point into
// buf (kBufferSize bytes), without padding; returns the length (no terminator).
std::size_t formatReal(char* buf, double v, int precision = 4);

// Writes v in decimal into buf (kBufferSize bytes); returns the length.
std::size_t formatInt(char* buf, long long v);

void appendReal(std::string& out, double v, int width = 0, int precision = 4);
void appendInt(std::string& out, long long v, int width = 0);

std::string real(double v, int width = 0, int precision = 4);
std::string integer(long long v, int width = 0);

// Stream inserters: out << R(x, 13) << I(id, 6).
struct R {
    double value;
    int width = 0;
    int precision = 4;
    R(double v, int w = 0, int p = 4) : value(v), width(w), precision(p) {}
};
struct I {
    long long value;
    int width = 0;
    I(long long v, int w = 0) : value(v), width(w) {}
};

std::ostream& operator<<(std::ostream& out, const R& field);
std::ostream& operator<<(std::ostream& out, const I& field);

} // namespace numfmt
