#pragma once
// One fuzzing input for the model file's analysis-data section: the bytes
// are the section's records, placed after a small sound model's last
// boundary-condition record and its opening "*ANALYSIS-DATA 1" (a closing
// "*END" is the input's to give), and read by the solver's reader with
// fatal faults caught as ordinary outcomes. A model that reads is echoed,
// analysed in its kind with its loads and written as a contour file, whose
// numbers must then all be finite.
//
// The libFuzzer target and the corpus replay test both call this function.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void runAnalysisData(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
