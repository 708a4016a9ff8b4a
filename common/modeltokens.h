#pragma once
// Token reader of the model file format shared by the console programs.
//
// The first line of a model file is its title; everything after it is a
// stream of tokens separated by any white space. Integers carry an optional
// sign and take their base from their prefix (0x or 0X hexadecimal, a leading
// 0 octal, decimal otherwise); reals are in decimal or exponent notation;
// direction words are at most three characters long.
//
// Every token must be wholly one value of the kind asked for. A missing
// token, a malformed number or an overlong word ends the run through
// fatal::fail with one line that names where the reader was, for example
// "Unexpected end of file in element records (element 3).".

#include <cstdint>
#include <istream>
#include <string>

namespace modelfile {

// Where in the file a value is read, for the messages: a section and,
// optionally, the 1-based position of the record within it.
struct Place {
    const char* section;
    long long record = 0; // 0: the section is a single record
    const char* recordKind = "record";
};

std::string describe(const Place& place);

// A token as a message shows it: quoted, shortened when long, and with every
// byte that is not printable ASCII written as \xNN.
std::string quoted(const std::string& token);

// Parsers for one whole token; false when the token is not one value.
bool parseInteger(const std::string& token, int& value);
bool parseReal(const std::string& token, double& value);

class ModelTokenReader {
public:
    static constexpr std::size_t kMaxWordLength = 3;

    explicit ModelTokenReader(std::istream& in) : in_(in) {}

    // The whole first line, without its line end (and without a carriage
    // return before it).
    std::string readTitle();

    int readInteger(const Place& place);
    double readReal(const Place& place);
    std::string readWord(const Place& place);

    // The next token, whatever it holds, into token; false at the end of the
    // input (for sections opened and closed by keywords).
    bool readToken(std::string& token) { return next(token); }

    // True when only white space is left.
    bool atEnd();

    // Ends the run unless `tokens` more tokens can still fit in the rest of
    // the file (each token takes a character and a separator), so that a
    // count read from a damaged file never sizes a huge allocation.
    void requireRoomFor(std::int64_t tokens, const Place& place);

private:
    // Next token, or false at the end of the input.
    bool next(std::string& token);
    // The next token, held in token_ until the next read.
    const std::string& nextOrFail(const Place& place);
    // Bytes left in the input, or -1 when the stream cannot tell.
    std::int64_t remainingBytes();
    // Takes the next piece of the input into chunk_ once the last is used
    // up; false at the end of the input.
    bool refill();
    // Skips white space; false when nothing else is left.
    bool skipSpace();

    std::istream& in_;
    // Reused from token to token: a number of more than a few digits would
    // otherwise cost an allocation (a million nodes' coordinates, two).
    std::string token_;
    // The input is taken in pieces and scanned here rather than a character
    // at a time from the stream (a quarter of the reading time of a large
    // model went to that); the reader owns the rest of the stream.
    std::string chunk_;
    std::size_t at_ = 0;
};

} // namespace modelfile
