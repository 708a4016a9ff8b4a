/*
 * Turns ContourData into the inputs of results::writeVtu and writes the result in one step.
 * writeVtuFile copies node coordinates and displacements into a results::Mesh and two arrays. It
 * then gathers one value per node and component from the element nodes and names the components
 * through vtuFieldNames. The bytes go to writeAtomically only after writeVtu has succeeded into
 * memory.
 */
#include "VtuExport.h"

#include "AtomicFile.h"

#include "resultData.h"
#include "vtuFile.h"


#include <set>
#include <sstream>

std::vector<std::string> vtuFieldNames(const ContourData& data)
{
    std::vector<std::string> names;
    // Seeding the set with "Displacement" makes a component of that name collide and get a suffix.
    std::set<std::string> taken{"Displacement"};
    for (int c = 0; c < data.nComponents(); ++c) {
        const std::string number = std::to_string(c + 1);
        std::string name = data.componentNames[std::size_t(c)];
        if (name.empty())
            name = "Component " + number;
        // The suffix is appended until the name is free. With components "A", "A" and "A (2)", the
        // second becomes "A (2)", so the third, number 3, becomes "A (2) (3)".
        while (!taken.insert(name).second)
            name += " (" + number + ")";
        names.push_back(name);
    }
    return names;
}

bool writeVtuFile(const ContourData& data, const QString& path, QString& error)
{
    const std::size_t nodes = data.nodes.size();
    const std::size_t components = std::size_t(data.nComponents());

    results::Mesh mesh;
    std::size_t elementNodes = 0;
    for (const ConElement& element : data.elements)
        elementNodes += std::size_t(element.nNodes);
    // Totalling the element nodes first lets reserve size the connectivity in one go.
    mesh.reserve(nodes, data.elements.size(), elementNodes);
    std::vector<double> ux(nodes), uy(nodes);
    for (std::size_t i = 0; i < nodes; ++i) {
        mesh.addNode(data.nodes[i].x, data.nodes[i].y);
        ux[i] = data.nodes[i].ux;
        uy[i] = data.nodes[i].uy;
    }

    std::vector<std::vector<double>> values(components, std::vector<double>(nodes, 0.0));
    std::vector<bool> valued(nodes, false);
    for (const ConElement& element : data.elements) {
        mesh.addElement(element.nodeIndex.data(), element.nNodes);
        for (int k = 0; k < element.nNodes; ++k) {
            const std::size_t node = std::size_t(element.nodeIndex[std::size_t(k)]);
            // valued makes the first element that lists a node supply its values; a node no
            // element lists keeps the 0 it started with.
            if (valued[node])
                continue;
            valued[node] = true;
            for (std::size_t c = 0; c < components; ++c)
                values[c][node] = element.value(k, int(c), int(components));
        }
    }

    const std::vector<std::string> names = vtuFieldNames(data);
    results::VtuGrid grid;
    grid.mesh = &mesh;
    grid.displacementX = &ux;
    grid.displacementY = &uy;
    // grid only points into mesh, ux, uy and values, which all live until writeVtu returns.
    for (std::size_t c = 0; c < components; ++c)
        grid.pointScalars.push_back(results::ScalarField{names[c], &values[c]});

    std::ostringstream text;
    const std::string problem = results::writeVtu(text, grid);
    // An empty string from writeVtu means success; otherwise its text becomes the error and
    // nothing is written to path.
    if (!problem.empty()) {
        error = QString::fromStdString(problem);
        return false;
    }
    const std::string bytes = text.str();
    // Success needs every byte written; a short write counts as a failure.
    return writeAtomically(
        path, [&](QIODevice& file) { return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()); },
        QStringLiteral("the file could not be written"), error);
}
