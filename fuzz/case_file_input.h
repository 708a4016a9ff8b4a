#pragma once
// One fuzzing input for msh2model's case file: the bytes are read as a case
// file, a fault ending as an ordinary CaseFileError; a case that reads is
// applied to a small mesh of two elements with named groups, where faults of
// the case (unknown groups, no restraint ...) end as ConversionError, and a
// model that converts is written as text.
//
// The libFuzzer target and the corpus replay test both call this function.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void runCaseFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
