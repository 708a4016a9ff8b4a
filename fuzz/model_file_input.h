#pragma once
// One fuzzing input for the model file: the bytes are read as a model file by
// the solver's reader and by the earlier program's reader, with fatal faults
// caught as ordinary outcomes; a model that reads and is small enough is
// echoed, analysed and written as a contour file too.
//
// The libFuzzer target and the corpus replay test both call this function.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void runModelFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
