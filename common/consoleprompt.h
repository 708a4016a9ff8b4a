#pragma once
// The file-name dialogue of the console programs:
//
//   Enter file name (Cntrl Z to end)
//   : name
//   No such file.
//
// asked again until a file opens. Each attempt starts from a clean stream
// state, so a file that opens after failed attempts is read in full.

#include <fstream>
#include <istream>
#include <ostream>
#include <string>

namespace console {

// Opens `name` for reading if it can hold a model: a regular file or a pipe.
// A directory opens on this platform but holds no text, and a device such as
// /dev/zero is an endless line that the reader would store without limit:
// neither is opened.
bool openModelPath(const std::string& name, std::ifstream& file);

// Prompts on `out` and reads one word per attempt from `in` until `file`
// opens for reading (a missing file is never created). Returns false, with
// nothing opened, when the console input ends before a file was named.
bool openModelFile(std::istream& in, std::ostream& out, std::ifstream& file);

} // namespace console
