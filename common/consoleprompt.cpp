#include "consoleprompt.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace console {

bool openModelFile(std::istream& in, std::ostream& out, std::ifstream& file)
{
    while (!file.is_open()) {
        out << "Enter file name (Cntrl Z to end)\n: " << std::flush;
        std::string name;
        // One word; blank lines before it are skipped, the wait goes on.
        if (!(in >> name) || name.empty())
            return false;
        file.clear();
        // A directory opens on this platform but cannot be read as a model.
        std::error_code ec;
        if (!std::filesystem::is_directory(name, ec))
            file.open(name, std::ios::in);
        if (!file.is_open())
            out << "No such file.\n";
    }
    return true;
}

} // namespace console
