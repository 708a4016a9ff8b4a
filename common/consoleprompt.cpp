/*
 * Opens a model file, either by name or by asking on the console until one opens.
 */
#include "consoleprompt.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace console {

bool openModelPath(const std::string& name, std::ifstream& file)
{
    std::error_code ec;
    // An error from status leaves the type not regular, so a missing or unreachable name fails
    // here without being opened.
    const auto type = std::filesystem::status(name, ec).type();
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::fifo)
        return false;
    file.open(name, std::ios::in);
    return file.is_open();
}

bool openModelFile(std::istream& in, std::ostream& out, std::ifstream& file)
{
    while (!file.is_open()) {
        out << "Enter file name (Cntrl Z to end)\n: " << std::flush;
        std::string name;
        // One word; blank lines before it are skipped, the wait goes on.
        if (!(in >> name) || name.empty())
            return false;
        file.clear();
        if (!openModelPath(name, file))
            out << "No such file.\n";
    }
    return true;
}

} // namespace console
