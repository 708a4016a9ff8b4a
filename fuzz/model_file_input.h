#pragma once
// One fuzzing input for the model file: the bytes are read as a model file by
// the solver's reader (from a stream that can seek, as a file) and by the
// earlier program's reader (from one that cannot, as a pipe), with fatal faults
// caught as ordinary outcomes; a model that reads and is small enough is
// echoed, analysed and written as a contour file too.
//
// The libFuzzer target and the corpus replay test both call this function.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void runModelFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
