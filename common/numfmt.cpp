#include "numfmt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

namespace numfmt {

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
