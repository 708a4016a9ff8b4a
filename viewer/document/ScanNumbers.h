#pragma once
// The "%d" and "%lf" conversions of the formatted-input functions, always in
// the C locale (a user's locale must not change what a data file means).
//
// Each scan starts at p in a NUL-terminated text, skips leading white space,
// converts one number and on success moves p behind it. A failed scan leaves
// p where it was. White space is blank, tab, LF, VT, FF and CR.

namespace scan {

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Skips white space, then the characters that are not.
inline const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

inline const char* skipToken(const char* p)
{
    while (*p != '\0' && !isSpace(*p))
        ++p;
    return p;
}

// "%d": an optional sign and decimal digits; a value outside int fails.
bool scanInt(const char*& p, int& value);

// "%lf": every form strtod accepts in the C locale (exponent form, hexadecimal,
// inf, nan); an overflowing value scans as infinity, like the C conversion.
bool scanDouble(const char*& p, double& value);

} // namespace scan
