#pragma once
// One fuzzing input for the contour data file: the bytes are read by the
// viewer's contour reader; a file that reads is drawn (bands, mesh, numbers
// and legend) onto a small image, written back and read again, which must
// give the same data.
//
// Drawing needs a GUI application object for its fonts:
// ensureGuiApplication() makes one on the offscreen platform if there is
// none. The libFuzzer target and the corpus replay test both call these.

#include <cstddef>
#include <cstdint>

namespace fuzzinput {

void ensureGuiApplication();

// False when a file that reads does not read back the same after writing.
bool runContourFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzzinput
