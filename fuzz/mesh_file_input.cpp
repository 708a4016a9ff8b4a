/*
 * Feeds the fuzz bytes to two msh2model readers. runMeshFile passes them to the Gmsh structure
 * check, whose fault text must be one line. runMeshRecords walks the records, requiring that the
 * offset never passes the end and that each Mesh record that decodes encodes back to the same
 * payload; ConversionError is an accepted outcome.
 */
#include "mesh_file_input.h"

#include <cstdlib>
#include <string>

#include "meshfilecheck.h"
#include "meshrecords.h"

namespace fuzzinput {

void runMeshFile(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string fault = msh2model::meshFileFault(bytes);
    // An empty fault passes; only a fault spanning lines aborts.
    if (fault.find('\n') != std::string::npos)
        std::abort();
}

void runMeshRecords(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t offset = 0;
    try {
        while (const auto record = msh2model::nextRecord(bytes, offset, 1 << 20)) {
            if (offset > bytes.size())
                std::abort();
            if (record->tag != msh2model::RecordTag::Mesh)
                continue;
            try {
                const msh2model::PlaneMesh mesh = msh2model::decodeMesh(record->payload);
                if (msh2model::encodeMesh(mesh) != record->payload)
                    std::abort();
            } catch (const msh2model::ConversionError&) {
            }
        }
    } catch (const msh2model::ConversionError&) {
    }
}

} // namespace fuzzinput
