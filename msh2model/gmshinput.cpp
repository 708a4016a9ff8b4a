/*
 * Reads a Gmsh mesh or geometry file through Gmsh's API and returns a PlaneMesh of eight-node
 * quadrilaterals, three-node edges, point nodes and physical groups. loadPlaneMesh keeps a
 * GmshSession open for the whole call. It reads the file and meshes a geometry that holds no
 * surface elements, then checks that only four- or eight-node quadrilaterals remain. It refines
 * first-order elements as asked, raises them to second order and lets extract copy the result.
 * Every Gmsh call that can fail runs inside gmshStep, so its error reaches the caller as a
 * ConversionError naming the step. The Gmsh options set along the way hold for the rest of the
 * session, so their order matters.
 */
#include "gmshinput.h"

#include <gmsh.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

namespace msh2model {

namespace {

// Gmsh element types that the conversion handles.
constexpr int kPoint = 15;
// Gmsh's type numbers for the two- and three-node lines and the four- and eight-node
// quadrilaterals; the eight-node one has no centre node.
constexpr int kLine2 = 1;
constexpr int kLine3 = 8;
constexpr int kQuad4 = 3;
constexpr int kQuad8 = 16;

// Gmsh for the lifetime of the object, silent on the terminal.
class GmshSession {
public:
    GmshSession()
    {
        // Started without arguments and without reading Gmsh's own configuration files.
        gmsh::initialize(0, nullptr, false);
        gmsh::option::setNumber("General.Terminal", 0);
        gmsh::option::setNumber("General.Verbosity", 1);
        // Questions (such as whether to go on with a very large mesh) take
        // their default answer instead of waiting on the terminal.
        gmsh::option::setNumber("General.NoPopup", 1);
    }
    // Finalizing in the destructor shuts Gmsh down also when a step throws. Copying is deleted, so
    // finalize runs once per initialize.
    ~GmshSession() { gmsh::finalize(); }
    GmshSession(const GmshSession&) = delete;
    GmshSession& operator=(const GmshSession&) = delete;
};

// Runs one step of Gmsh's API; what Gmsh throws becomes a ConversionError
// that names the step.
template <typename Step>
void gmshStep(const std::string& what, Step step)
{
    try {
        step();
    } catch (const ConversionError&) {
        throw;
    } catch (const std::string& error) {
        throw ConversionError(what + ": " + error);
    } catch (const std::exception& error) {
        throw ConversionError(what + ": " + error.what());
    } catch (...) {
        // An unknown throw carries no text, so Gmsh's logger is asked for its last error; without
        // one the message ends in " failed".
        std::string error;
        gmsh::logger::getLastError(error);
        throw ConversionError(what + (error.empty() ? std::string(" failed") : ": " + error));
    }
}

std::string plural(std::size_t count, const std::string& one)
{
    // Gives "1 triangle" and "3 triangles".
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

std::string elementTypeName(int type)
{
    // Only the name is kept; checkElementTypes searches it for "Triangle".
    std::string name;
    int dim = 0, order = 0, nodes = 0, primary = 0;
    std::vector<double> local;
    gmsh::model::mesh::getElementProperties(type, name, dim, order, nodes, local, primary);
    return name;
}

// Counts of the surface elements by Gmsh type.
std::map<int, std::size_t> surfaceElementCounts()
{
    std::map<int, std::size_t> counts;
    std::vector<int> types;
    gmsh::model::mesh::getElementTypes(types, 2);
    for (int type : types) {
        std::vector<std::size_t> tags, nodes;
        // With no entity given, the call covers every surface entity, so each count is the model's
        // total for that type.
        gmsh::model::mesh::getElementsByType(type, tags, nodes);
        counts[type] = tags.size();
    }
    return counts;
}

bool hasElementsOfDimension(int dim)
{
    std::vector<int> types;
    gmsh::model::mesh::getElementTypes(types, dim);
    return !types.empty();
}

bool hasElementType(int dim, int type)
{
    std::vector<int> types;
    gmsh::model::mesh::getElementTypes(types, dim);
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The sizes of options.sizeQuads as Gmsh's background mesh: a list-based
// view holds them, a PostView field interpolates it, and neither the
// geometry's points, nor its curvature, nor the boundary's sizes carried
// inwards take part.
void setSizeField(const MeshingOptions& options)
{
    gmshStep("Setting the element sizes", [&] {
        const int view = gmsh::view::add("element sizes");
        // Each quadrangle in the list takes 16 numbers, its four nodes' coordinates and their four
        // sizes, so the element count is the size divided by 16.
        gmsh::view::addListData(view, "SQ", static_cast<int>(options.sizeQuads.size() / 16), options.sizeQuads);
        const int field = gmsh::model::mesh::field::add("PostView");
        gmsh::model::mesh::field::setNumber(field, "ViewTag", view);
        gmsh::model::mesh::field::setAsBackgroundMesh(field);
        gmsh::option::setNumber("Mesh.MeshSizeExtendFromBoundary", 0);
        gmsh::option::setNumber("Mesh.MeshSizeFromPoints", 0);
        gmsh::option::setNumber("Mesh.MeshSizeFromCurvature", 0);
        // A positive sizeFieldMax caps the sizes the field gives.
        if (options.sizeFieldMax > 0.0)
            gmsh::option::setNumber("Mesh.MeshSizeMax", options.sizeFieldMax);
    });
}

// Meshes the geometry with quadrilaterals: recombined first, subdivided
// when recombination leaves triangles.
void meshGeometry(const MeshingOptions& options)
{
    // The frontal-Delaunay algorithm for quadrilaterals (8) ends the
    // process with a segmentation fault in Gmsh 4.8; a geometry that asks
    // for it is meshed with the plain frontal-Delaunay one instead.
    double algorithm = 0.0;
    gmsh::option::getNumber("Mesh.Algorithm", algorithm);
    if (algorithm == 8.0)
        gmsh::option::setNumber("Mesh.Algorithm", 6);
    // Every surface is recombined into quadrilaterals; the mid-side nodes come later in
    // loadPlaneMesh, after any refinement.
    gmsh::option::setNumber("Mesh.RecombineAll", 1);
    gmsh::option::setNumber("Mesh.RecombinationAlgorithm", 1);
    gmsh::option::setNumber("Mesh.ElementOrder", 1);
    // The size quadrilaterals take precedence over the single size; with neither, the geometry's
    // own sizes apply.
    if (!options.sizeQuads.empty()) {
        setSizeField(options);
    } else if (options.size > 0.0) {
        gmsh::option::setNumber("Mesh.MeshSizeMax", options.size);
    }
    gmshStep("Meshing the geometry", [] { gmsh::model::mesh::generate(2); });
    const auto counts = surfaceElementCounts();
    // Also false for a mesh with no surface elements, which is then meshed again as well.
    const bool onlyQuads = counts.size() == 1 && counts.count(kQuad4) == 1;
    if (!onlyQuads) {
        // The mesh is cleared first, so the second generate runs with subdivision on and leaves
        // only quadrilaterals.
        gmsh::option::setNumber("Mesh.SubdivisionAlgorithm", 1);
        gmshStep("Meshing the geometry", [] {
            gmsh::model::mesh::clear();
            gmsh::model::mesh::generate(2);
        });
    }
}

void checkElementTypes()
{
    const auto counts = surfaceElementCounts();
    std::string others;
    std::size_t triangles = 0;
    // Triangles are counted apart and also listed in `others`, but the triangle message is thrown
    // first, since recombination can remove them.
    for (const auto& [type, count] : counts) {
        if (type == kQuad8 || type == kQuad4)
            continue;
        const std::string name = elementTypeName(type);
        if (name.find("Triangle") != std::string::npos)
            triangles += count;
        others += others.empty() ? "" : ", ";
        others += std::to_string(count) + " of type " + name;
    }
    if (triangles > 0)
        throw ConversionError("The mesh holds " + plural(triangles, "triangle") +
                              ": only quadrilaterals convert; mesh it with recombination (Mesh.RecombineAll = 1, "
                              "and Mesh.SubdivisionAlgorithm = 1 where triangles remain).");
    if (!others.empty())
        throw ConversionError("The mesh holds surface elements other than quadrilaterals of four or eight nodes (" +
                              others + "): only eight-node quadrilaterals convert.");
    // Volume elements are checked last, after the surface types pass.
    if (hasElementsOfDimension(3))
        throw ConversionError("The mesh holds volume elements: only a two-dimensional mesh converts.");
}

PlaneMesh extract()
{
    PlaneMesh mesh;
    std::vector<std::size_t> nodeTags;
    std::vector<double> coords, parametric;
    // All nodes of all entities, without parametric coordinates; each node's index in the
    // PlaneMesh is its position in this list.
    gmsh::model::mesh::getNodes(nodeTags, coords, parametric, -1, -1, false, false);
    std::unordered_map<std::size_t, int> index;
    index.reserve(nodeTags.size());
    mesh.nodes.resize(nodeTags.size());
    for (std::size_t k = 0; k < nodeTags.size(); ++k) {
        index[nodeTags[k]] = static_cast<int>(k);
        mesh.nodes[k] = {coords[3 * k], coords[3 * k + 1], coords[3 * k + 2]};
    }
    // Maps a Gmsh node tag to that index, and throws when an element names a tag missing from the
    // node list.
    auto nodeIndex = [&](std::size_t tag) {
        const auto it = index.find(tag);
        if (it == index.end())
            throw ConversionError("An element names node " + std::to_string(tag) + ", which the mesh does not hold.");
        return it->second;
    };

    gmsh::vectorpair entities;
    gmsh::model::getEntities(entities, -1);
    // Elements are read entity by entity, so each quadrilateral, edge and point records the tag of
    // the entity it lies on, which the physical groups list.
    for (const auto& [dim, tag] : entities) {
        std::vector<int> types;
        std::vector<std::vector<std::size_t>> tags, nodes;
        gmsh::model::mesh::getElements(types, tags, nodes, dim, tag);
        for (std::size_t t = 0; t < types.size(); ++t) {
            const auto& list = nodes[t];
            if (dim == 2 && types[t] == kQuad8) {
                // Nodes are copied in Gmsh's order, four corners then four mid-sides; the bound
                // stops at the last whole element.
                for (std::size_t e = 0; e + 8 <= list.size(); e += 8) {
                    PlaneMesh::Quad quad{{}, tag};
                    for (std::size_t k = 0; k < 8; ++k)
                        quad.nodes[k] = nodeIndex(list[e + k]);
                    mesh.quads.push_back(quad);
                }
            } else if (dim == 1 && types[t] == kLine3) {
                // Gmsh lists a three-node line's two end nodes before its middle one; other
                // element types are left out.
                for (std::size_t e = 0; e + 3 <= list.size(); e += 3)
                    mesh.edges.push_back(
                        {{nodeIndex(list[e]), nodeIndex(list[e + 1]), nodeIndex(list[e + 2])}, tag});
            } else if (dim == 0 && types[t] == kPoint) {
                for (std::size_t node : list)
                    mesh.points.push_back({nodeIndex(node), tag});
            }
        }
    }

    gmsh::vectorpair groups;
    gmsh::model::getPhysicalGroups(groups, -1);
    // Each physical group keeps its dimension, tag, name and the entities it covers, which lets
    // the conversion map named groups onto the elements' entity tags.
    for (const auto& [dim, tag] : groups) {
        PlaneMesh::Group group{dim, tag, "", {}};
        gmsh::model::getPhysicalName(dim, tag, group.name);
        gmsh::model::getEntitiesForPhysicalGroup(dim, tag, group.entities);
        mesh.groups.push_back(std::move(group));
    }
    return mesh;
}

} // namespace

PlaneMesh loadPlaneMesh(const std::string& path, const MeshingOptions& options)
{
    // Gmsh reports nothing for a file it cannot open.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw ConversionError("Cannot read " + path + ": it is a folder.");
    // The stream is opened only to test that the file can be read, and closes at once.
    if (!std::ifstream(path).good())
        throw ConversionError("Cannot read " + path + ".");

    GmshSession session;
    if (options.onStep)
        options.onStep(GmshStep::Reading);
    gmshStep("Reading " + path, [&] { gmsh::open(path); });
    // A file with elements of other dimensions but no surface elements is refused; only a file
    // with no elements at all is meshed, and then only when it holds a surface.
    if (!hasElementsOfDimension(2)) {
        if (hasElementsOfDimension(1) || hasElementsOfDimension(0) || hasElementsOfDimension(3))
            throw ConversionError("The mesh in " + path + " has no surface elements.");
        gmsh::vectorpair surfaces;
        gmsh::model::getEntities(surfaces, 2);
        if (surfaces.empty())
            throw ConversionError(path + " holds neither a surface mesh nor a surface to mesh.");
        if (options.onStep)
            options.onStep(GmshStep::Meshing);
        meshGeometry(options);
    }
    // Run as a step because the check itself calls Gmsh.
    gmshStep("Reading the mesh of " + path, [] { checkElementTypes(); });
    // First-order elements are refined first, then given their mid-side
    // nodes. Gmsh splits a quadrilateral through its centre node, which an
    // eight-node one lacks: a quadratic mesh is not refined.
    if (options.refineLevel > 0 && hasElementType(2, kQuad8))
        throw ConversionError("The mesh in " + path +
                              " is already quadratic and cannot be refined: --refine applies to geometries and "
                              "to meshes of four-node quadrilaterals.");
    // Refinement runs with complete second order, then the incomplete kind is restored so that
    // setOrder gives eight-node quadrilaterals rather than nine-node ones.
    gmsh::option::setNumber("Mesh.SecondOrderIncomplete", 0);
    // Each pass splits every element in four, so level 2 gives sixteen elements for each one.
    for (int level = 0; level < options.refineLevel; ++level)
        gmshStep("Refining the mesh", [] { gmsh::model::mesh::refine(); });
    gmsh::option::setNumber("Mesh.SecondOrderIncomplete", 1);
    // Skipped for a mesh that is already quadratic, whose elements need no mid-side nodes.
    if (hasElementType(2, kQuad4) || hasElementType(1, kLine2))
        gmshStep("Making the elements quadratic", [] { gmsh::model::mesh::setOrder(2); });
    PlaneMesh mesh;
    // Extraction calls Gmsh, so it runs as a step and its failure names the file.
    gmshStep("Reading the mesh of " + path, [&] { mesh = extract(); });
    return mesh;
}

} // namespace msh2model
