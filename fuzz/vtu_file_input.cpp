/*
 * Reads the fuzz bytes as a VTU file and takes the default displacement and each candidate the
 * file names. For each, it reads contour data and sends that through a written contour data file
 * into runContourFile, which draws, rewrites and rereads it. It returns false only when such a
 * round trip changes the data.
 */
#include "vtu_file_input.h"

#include "contour_file_input.h"

#include <QBuffer>
#include <QByteArray>

#include <optional>
#include <string>

#include "ContourData.h"
#include "ContourFileWriter.h"
#include "VtuFileReader.h"

namespace fuzzinput {

namespace {

bool throughContourFile(const ContourData& data)
{
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    std::string reason;
    if (!ContourFileWriter::write(data, written, reason))
        return true; // a name line too long for the contour reader
    const QByteArray& bytes = written.data();
    // The written bytes go through the contour input exactly as fuzz bytes would, drawing
    // included.
    return runContourFile(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
}

} // namespace

bool runVtuFile(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vtu::VtuFile file;
    std::string reason;
    if (!file.parse(bytes, reason))
        return true;
    // The empty name, first in the list, asks read for the default displacement ahead of the named
    // candidates.
    std::vector<std::string> displacements{std::string()};
    for (const std::string& name : file.displacementCandidates())
        displacements.push_back(name);
    for (const std::string& name : displacements) {
        const std::optional<ContourData> read = file.read(name, reason);
        // A name that does not read is skipped; reason is overwritten each time and not looked at.
        if (read && !throughContourFile(*read))
            return false;
    }
    return true;
}

} // namespace fuzzinput
