#pragma once
// One fuzzing input for the VTU file: the bytes are read by the viewer's VTU
// reader, with the default displacement and with each other candidate; data
// that reads is written as a contour data file and run through the contour
// file's input (drawn, written back, read again: the same data).

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

// False when data that reads does not come back the same through a contour
// data file.
bool runVtuFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
