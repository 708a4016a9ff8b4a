#include "modeltokens.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "fatal.h"

namespace modelfile {

namespace {

// White space as the C locale's isspace has it (the programs never change
// the locale), without a call per character.
bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal or exponent notation: [+-] digits [. digits] [e [+-] digits], with
// digits on at least one side of the point. Excludes what strtod would also
// take (hexadecimal, inf, nan) but the format does not know.
bool isDecimalReal(const std::string& t)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

// A binary file gives a readable line (a NUL would otherwise cut the
// message short).
std::string quoted(const std::string& token)
{
    constexpr std::size_t kShown = 24;
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "\"";
    for (std::size_t i = 0; i < token.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    if (token.size() > kShown)
        text += "...";
    return text + "\"";
}

std::string describe(const Place& place)
{
    std::string text = place.section;
    if (place.record > 0)
        text += " (" + std::string(place.recordKind) + " " + std::to_string(place.record) + ")";
    return text;
}

bool parseInteger(const std::string& token, int& value)
{
    if (token.empty() || isSpace(token[0]))
        return false;
    // Most tokens are plain decimal numbers of up to nine digits without a
    // leading zero, which need neither a base nor a range check.
    const std::size_t sign = token[0] == '+' || token[0] == '-' ? 1 : 0;
    const std::size_t digits = token.size() - sign;
    if (digits >= 1 && digits <= 9 && (token[sign] != '0' || digits == 1)) {
        int v = 0;
        std::size_t i = sign;
        for (; i < token.size() && isDigit(token[i]); ++i)
            v = 10 * v + (token[i] - '0');
        if (i == token.size()) {
            value = token[0] == '-' ? -v : v;
            return true;
        }
    }
    errno = 0;
    char* end = nullptr;
    // Base 0: the prefix decides between hexadecimal, octal and decimal.
    const long long v = std::strtoll(token.c_str(), &end, 0);
    if (end != token.c_str() + token.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parseReal(const std::string& token, double& value)
{
    if (!isDecimalReal(token))
        return false;
    // from_chars rounds correctly as strtod does, without its locale; it
    // takes no plus sign, and leaves values out of range to strtod (which
    // gives an underflow its nearest value and an overflow infinity).
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const char* last = token.data() + token.size();
    double parsed = 0.0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec == std::errc() && result.ptr == last) {
        value = parsed;
        return true;
    }
    const double v = std::strtod(token.c_str(), nullptr);
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ModelTokenReader::refill()
{
    if (at_ < chunk_.size())
        return true;
    constexpr std::size_t kChunk = 1 << 16;
    chunk_.resize(kChunk);
    at_ = 0;
    std::streambuf* buf = in_.rdbuf();
    const std::streamsize got = buf ? buf->sgetn(&chunk_[0], static_cast<std::streamsize>(kChunk)) : 0;
    chunk_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return !chunk_.empty();
}

bool ModelTokenReader::skipSpace()
{
    for (;;) {
        while (at_ < chunk_.size() && isSpace(chunk_[at_]))
            ++at_;
        if (at_ < chunk_.size())
            return true;
        if (!refill())
            return false;
    }
}

std::string ModelTokenReader::readTitle()
{
    // The whole first line, as getline reads it.
    std::string title;
    while (refill()) {
        const std::size_t end = chunk_.find('\n', at_);
        if (end != std::string::npos) {
            title.append(chunk_, at_, end - at_);
            at_ = end + 1;
            break;
        }
        title.append(chunk_, at_, std::string::npos);
        at_ = chunk_.size();
    }
    if (!title.empty() && title.back() == '\r')
        title.pop_back();
    return title;
}

bool ModelTokenReader::next(std::string& token)
{
    token.clear();
    if (!skipSpace())
        return false;
    for (;;) {
        const std::size_t first = at_;
        while (at_ < chunk_.size() && !isSpace(chunk_[at_]))
            ++at_;
        token.append(chunk_, first, at_ - first);
        if (at_ < chunk_.size() || !refill())
            return true;
    }
}

const std::string& ModelTokenReader::nextOrFail(const Place& place)
{
    if (!next(token_))
        fatal::fail("Unexpected end of file in " + describe(place) + ".");
    return token_;
}

bool ModelTokenReader::atEnd()
{
    return !skipSpace();
}

int ModelTokenReader::readInteger(const Place& place)
{
    // Most integers are plain decimal numbers of up to nine digits without a
    // leading zero (as parseInteger's quick case), followed by white space
    // in the piece of input at hand: read in place, without a copy.
    if (skipSpace()) {
        const std::size_t n = chunk_.size();
        std::size_t i = at_;
        const bool negative = chunk_[i] == '-';
        if (negative || chunk_[i] == '+')
            ++i;
        const std::size_t first = i;
        int v = 0;
        for (; i < n && i - first < 9 && isDigit(chunk_[i]); ++i)
            v = 10 * v + (chunk_[i] - '0');
        const std::size_t digits = i - first;
        if (digits >= 1 && i < n && isSpace(chunk_[i]) && (chunk_[first] != '0' || digits == 1)) {
            at_ = i;
            return negative ? -v : v;
        }
    }
    const std::string& token = nextOrFail(place);
    int value = 0;
    if (!parseInteger(token, value))
        fatal::fail("Invalid integer " + quoted(token) + " in " + describe(place) + ".");
    return value;
}

double ModelTokenReader::readReal(const Place& place)
{
    const std::string& token = nextOrFail(place);
    double value = 0.0;
    if (!parseReal(token, value))
        fatal::fail("Invalid real number " + quoted(token) + " in " + describe(place) + ".");
    return value;
}

std::string ModelTokenReader::readWord(const Place& place)
{
    const std::string& token = nextOrFail(place);
    if (token.size() > kMaxWordLength)
        fatal::fail("Direction word " + quoted(token) + " is longer than three characters in " +
                    describe(place) + ".");
    return token;
}

std::int64_t ModelTokenReader::remainingBytes()
{
    std::streambuf* buf = in_.rdbuf();
    if (!buf)
        return 0;
    const auto here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1))
        return -1;
    const auto end = buf->pubseekoff(0, std::ios::end, std::ios::in);
    buf->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1))
        return -1;
    // What the stream still holds, and what was taken from it but not read.
    return static_cast<std::int64_t>(end - here) + static_cast<std::int64_t>(chunk_.size() - at_);
}

void ModelTokenReader::requireRoomFor(std::int64_t tokens, const Place& place)
{
    if (tokens <= 0)
        return;
    // A stream that cannot tell its size (a pipe) gets a fixed ceiling
    // instead, far above any model that a dense solver can handle.
    constexpr std::int64_t kUnknownSizeLimit = std::int64_t(1) << 28;
    std::int64_t left = remainingBytes();
    if (left < 0)
        left = kUnknownSizeLimit;
    // n tokens need n characters and n - 1 separators at the least.
    if (2 * tokens - 1 > left)
        fatal::fail("The counts in " + describe(place) +
                    " need more records than the rest of the file holds.");
}

} // namespace modelfile
