// Writes the mixed mesh of mixed_mesh.h as "mixed.con" and "mixed.vtu" into
// the folder given, and its cell fields as "mixed.cells" (one line per value:
// field name, cell number from 1, value to 17 digits), for the VTK read-back
// of check_vtu.py.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "contourFile.h"
#include "mixed_mesh.h"
#include "vtuFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: mixed_mesh_files FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const resultstest::MixedMesh m;

    std::ofstream con(folder + "/mixed.con", std::ios::binary);
    results::writeContourFile(con, m.mesh, m.ux, m.uy, {{"PRESSURE", &m.pressure}, {"TEMPERATURE", &m.temperature}});
    con.close();

    results::VtuGrid grid;
    grid.mesh = &m.mesh;
    grid.displacementX = &m.ux;
    grid.displacementY = &m.uy;
    grid.pointScalars = {{"PRESSURE", &m.pressure}, {"TEMPERATURE", &m.temperature}};
    grid.cellScalars = {{"Thickness", &m.thickness}};
    grid.cellIntegers = {{"Group", &m.group}};
    std::ofstream vtu(folder + "/mixed.vtu", std::ios::binary);
    const std::string problem = results::writeVtu(vtu, grid);
    vtu.close();

    std::ofstream cells(folder + "/mixed.cells");
    char line[80];
    for (std::size_t e = 0; e < m.thickness.size(); ++e) {
        std::snprintf(line, sizeof line, "Thickness %zu %.17g\n", e + 1, m.thickness[e]);
        cells << line;
        std::snprintf(line, sizeof line, "Group %zu %d\n", e + 1, m.group[e]);
        cells << line;
    }
    cells.close();
    if (!problem.empty() || !con || !vtu || !cells) {
        std::cerr << "mixed_mesh_files: " << (problem.empty() ? "cannot write the files" : problem) << "\n";
        return 1;
    }
    return 0;
}
