#pragma once
// Writes contour data as a contour data file that reads back to the
// same data: every number in its shortest form that converts back to the
// same double, right-aligned in a field of 12 where it fits, fields
// separated by two blanks, LF line ends.

#include <string>

struct ContourData;
class QIODevice;

class ContourFileWriter {
public:
    // Fails (with a reason in error) if the data is empty, a line would
    // not fit the reader's 1023-character buffer, or the device refuses data.
    static bool write(const ContourData& data, QIODevice& device, std::string& error);
};
