#pragma once
// The "%d" and "%lf" conversions of the formatted-input functions, always in
// the C locale (a user's locale must not change what a data file means).
//
// Each scan starts at p in a NUL-terminated text, skips leading white space,
// converts one number and on success moves p behind it. A failed scan leaves
// p where it was. White space is blank, tab, LF, VT, FF and CR.

namespace scan {

bool isSpace(char c);

// "%d": an optional sign and decimal digits; a value outside int fails.
bool scanInt(const char*& p, int& value);

// "%lf": every form strtod accepts in the C locale (exponent form, hexadecimal,
// inf, nan); an overflowing value scans as infinity, like the C conversion.
bool scanDouble(const char*& p, double& value);

// Skips white space, then the characters that are not.
const char* skipSpace(const char* p);
const char* skipToken(const char* p);

} // namespace scan
