#include "numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace numfmt {

namespace {

// Precisions the quick form below takes.
constexpr int kQuickPrecision = 6;

// 10^k as the nearest double, for k from -kPowers to kPowers.
constexpr int kPowers = 300;
const double* powersOfTen()
{
    static const std::vector<double> table = [] {
        std::vector<double> t(2 * kPowers + 1);
        for (int k = -kPowers; k <= kPowers; ++k)
            t[static_cast<std::size_t>(k + kPowers)] = std::pow(10.0L, static_cast<long double>(k));
        return t;
    }();
    return table.data() + kPowers;
}

// The exponent form of a double v != 0 with `precision` digits after the
// point (at most kQuickPrecision), as to_chars gives it and with three
// exponent digits, in half the time: |v| scaled to precision + 1 digits
// before the point, whose rounding errors (a few parts in 10^16) decide the
// rounding to whole digits unless the scaled value lies within a part in
// 10^15 of a half. Returns 0 in that case, and for |v| beyond 10^+-290: to_chars
// then formats it.
std::size_t quickReal(char* buf, double v, int precision)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int binaryExponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    // floor(binaryExponent log10 2), then one up where |v| reaches the next power.
    int exponent = (binaryExponent * 78913) >> 18;
    if (exponent < -290 || exponent > 290)
        return 0;
    const double* power = powersOfTen();
    const double a = std::fabs(v);
    if (a >= power[exponent + 1])
        ++exponent;
    const double low = power[precision];
    double x = a * power[precision - exponent];
    if (x < low) {
        --exponent;
        x = a * power[precision - exponent];
    }
    const auto whole = static_cast<std::uint64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) <= x * 1e-15)
        return 0;
    std::uint64_t digits = whole + (fraction > 0.5 ? 1 : 0);
    if (static_cast<double>(digits) >= low * 10.0) {
        digits /= 10;
        ++exponent;
    }
    char* out = buf;
    if (std::signbit(v))
        *out++ = '-';
    char mantissa[kQuickPrecision + 1];
    for (int k = precision; k >= 0; --k) {
        mantissa[k] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    *out++ = mantissa[0];
    if (precision > 0) {
        *out++ = '.';
        std::memcpy(out, mantissa + 1, static_cast<std::size_t>(precision));
        out += precision;
    }
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
    return static_cast<std::size_t>(out - buf);
}

} // namespace

std::size_t formatReal(char* buf, double v, int precision)
{
    if (std::isnan(v)) {
        std::memcpy(buf, "nan", 3);
        return 3;
    }
    if (std::isinf(v)) {
        if (v < 0) {
            std::memcpy(buf, "-inf", 4);
            return 4;
        }
        std::memcpy(buf, "inf", 3);
        return 3;
    }
    if (precision < 0)
        precision = 0;
    if (precision > 17)
        precision = 17;
    if (v != 0.0 && precision <= kQuickPrecision)
        if (const std::size_t len = quickReal(buf, v, precision))
            return len;
    // to_chars gives the correctly rounded "%.*e" form with at least two
    // exponent digits; the files want at least three.
    auto res = std::to_chars(buf, buf + kBufferSize, v, std::chars_format::scientific, precision);
    std::size_t len = static_cast<std::size_t>(res.ptr - buf);
    char* e = static_cast<char*>(std::memchr(buf, 'e', len));
    if (!e)
        return len;
    std::size_t expDigits = len - static_cast<std::size_t>(e - buf) - 2; // after "e+"
    if (expDigits < 3) {
        std::size_t pad = 3 - expDigits;
        char* digits = e + 2;
        std::memmove(digits + pad, digits, expDigits);
        std::memset(digits, '0', pad);
        len += pad;
    }
    return len;
}

std::size_t formatInt(char* buf, long long v)
{
    auto res = std::to_chars(buf, buf + kBufferSize, v);
    return static_cast<std::size_t>(res.ptr - buf);
}

namespace {

void appendPadded(std::string& out, const char* text, std::size_t len, int width)
{
    if (width > 0 && static_cast<std::size_t>(width) > len)
        out.append(static_cast<std::size_t>(width) - len, ' ');
    out.append(text, len);
}

void writePadded(std::ostream& out, const char* text, std::size_t len, int width)
{
    char blanks[64];
    if (width > 0 && static_cast<std::size_t>(width) > len) {
        std::size_t pad = static_cast<std::size_t>(width) - len;
        std::memset(blanks, ' ', sizeof blanks);
        while (pad > 0) {
            std::size_t n = pad < sizeof blanks ? pad : sizeof blanks;
            out.write(blanks, static_cast<std::streamsize>(n));
            pad -= n;
        }
    }
    out.write(text, static_cast<std::streamsize>(len));
}

} // namespace

void appendReal(std::string& out, double v, int width, int precision)
{
    char buf[kBufferSize];
    appendPadded(out, buf, formatReal(buf, v, precision), width);
}

void appendInt(std::string& out, long long v, int width)
{
    char buf[kBufferSize];
    appendPadded(out, buf, formatInt(buf, v), width);
}

std::string real(double v, int width, int precision)
{
    std::string s;
    appendReal(s, v, width, precision);
    return s;
}

std::string integer(long long v, int width)
{
    std::string s;
    appendInt(s, v, width);
    return s;
}

std::ostream& operator<<(std::ostream& out, const R& field)
{
    char buf[kBufferSize];
    writePadded(out, buf, formatReal(buf, field.value, field.precision), field.width);
    return out;
}

std::ostream& operator<<(std::ostream& out, const I& field)
{
    char buf[kBufferSize];
    writePadded(out, buf, formatInt(buf, field.value), field.width);
    return out;
}

} // namespace numfmt
