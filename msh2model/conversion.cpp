/*
 * Turns a PlaneMesh of eight-node quadrilaterals and a Case of options into a modelfile::Model,
 * throwing ConversionError with one line at the first check that fails. convert rounds the
 * coordinates, checks that the used nodes lie in one plane, orders each element anticlockwise,
 * gives each element the material of its physical surface and renumbers the nodes by reverse
 * Cuthill-McKee. Named groups then become prescribed displacements, edge pressures, tractions and
 * point loads, all written in the new numbering. Elements, sides and loads are sorted by those
 * numbers, so the model does not follow the order of the input.
 */
#include "conversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace msh2model {

namespace {

// The longest title titleFor returns: a longer one is cut to 95 characters and ends in "...",
// giving exactly 98.
constexpr std::size_t kMaxTitleLength = 98;

// Any dimension other than 0 or 1 reads as "surface", so only 0, 1 and 2 are told apart in
// messages.
const char* dimensionWord(int dim)
{
    switch (dim) {
    case 0:
        return "point";
    case 1:
        return "curve";
    default:
        return "surface";
    }
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Only x and y are printed, to 6 significant digits; z is dropped because every used node shares
// one z after checkPlanar.
std::string position(const std::array<double, 3>& p)
{
    std::ostringstream text;
    text.precision(6);
    text << "(" << p[0] << ", " << p[1] << ")";
    return text.str();
}

// Only digits count, so "007" matches no group: std::to_string never writes leading zeros and the
// tag comparison in findGroup is textual.
bool isNumber(const std::string& text)
{
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How a group is named in the messages: its name, or the number of an
// unnamed one.
std::string groupLabel(const PlaneMesh::Group& group)
{
    return group.name.empty() ? std::to_string(group.tag) : quoted(group.name);
}

// The group of that name whose dimension is one of `dims`; a number names an
// unnamed group by its number.
const PlaneMesh::Group& findGroup(const PlaneMesh& mesh, const std::string& name, std::initializer_list<int> dims,
                                  const std::string& use)
{
    // A group matches by its name, or, when the name is all digits, an unnamed group matches by
    // its tag; a named group is never found by its tag.
    const bool byNumber = isNumber(name);
    const PlaneMesh::Group* other = nullptr;
    for (const auto& group : mesh.groups) {
        if (group.name != name && !(byNumber && group.name.empty() && std::to_string(group.tag) == name))
            continue;
        if (std::find(dims.begin(), dims.end(), group.dim) != dims.end())
            return group;
        // A match of the wrong dimension is kept and reported only when no match of an allowed
        // dimension exists; with several, the last one is named.
        other = &group;
    }
    if (other)
        throw ConversionError("The physical group " + quoted(name) + " is a " + dimensionWord(other->dim) +
                              "; " + use + ".");
    // The message lists every group the mesh holds, named or numbered, with its dimension, so a
    // mistyped name can be corrected from it.
    std::string held;
    for (const auto& group : mesh.groups) {
        held += held.empty() ? "" : ", ";
        held += groupLabel(group) + " (" + dimensionWord(group.dim) + ")";
    }
    throw ConversionError("No physical group " + quoted(name) + " in the mesh; it holds " +
                          (held.empty() ? std::string("no physical groups (a CAD file has none: Merge it into a .geo "
                                                      "file that names them)")
                                        : held) +
                          ".");
}

bool inGroup(const PlaneMesh::Group& group, int entity)
{
    return std::find(group.entities.begin(), group.entities.end(), entity) != group.entities.end();
}

// The nodes of a curve or point group, each once, in ascending order.
std::vector<int> groupNodes(const PlaneMesh& mesh, const PlaneMesh::Group& group)
{
    // The set makes a node shared by two neighbouring edges appear once and sorts the result; any
    // group whose dim is not 1 is read as a point group.
    std::set<int> nodes;
    if (group.dim == 1) {
        for (const auto& edge : mesh.edges)
            if (inGroup(group, edge.curve))
                nodes.insert(edge.nodes.begin(), edge.nodes.end());
    } else {
        for (const auto& point : mesh.points)
            if (inGroup(group, point.point))
                nodes.insert(point.node);
    }
    return {nodes.begin(), nodes.end()};
}

// Twice the signed area of the polygon through the element's eight nodes in
// local order: positive when they run anticlockwise.
double twiceSignedArea(const PlaneMesh& mesh, const std::array<int, 8>& local)
{
    // The shoelace sum over consecutive node pairs, the last wrapping to the first; for a unit
    // square with straight sides run anticlockwise it is 2, since mid-side nodes on straight sides
    // add nothing.
    double sum = 0.0;
    for (int k = 0; k < 8; ++k) {
        const auto& a = mesh.nodes[static_cast<std::size_t>(local[static_cast<std::size_t>(k)])];
        const auto& b = mesh.nodes[static_cast<std::size_t>(local[static_cast<std::size_t>((k + 1) % 8)])];
        sum += a[0] * b[1] - b[0] * a[1];
    }
    return sum;
}

// Gmsh's order (corners, then mid-sides) to the model's local order, turned
// anticlockwise when it was not.
std::array<int, 8> localOrder(const PlaneMesh& mesh, const PlaneMesh::Quad& quad)
{
    const auto& g = quad.nodes;
    // Gmsh lists corners 0 to 3 and then mid-sides 4 to 7, node 4 lying between corners 0 and 1;
    // interleaving gives corner, mid-side, corner, and so on round the element.
    std::array<int, 8> local{g[0], g[4], g[1], g[5], g[2], g[6], g[3], g[7]};
    const double area = twiceSignedArea(mesh, local);
    // Written as !(area != 0.0) together with isfinite so that zero, infinite and NaN areas are
    // all refused; a degenerate element has no direction to fix.
    if (!(area != 0.0) || !std::isfinite(area))
        throw ConversionError("The element with a corner at " + position(mesh.nodes[static_cast<std::size_t>(g[0])]) +
                              " has no area.");
    if (area < 0.0)
        local = {g[0], g[7], g[3], g[6], g[2], g[5], g[1], g[4]};
    return local;
}

// Non-finite coordinates are refused here, since roundedTo16Digits passes them through; nodes no
// element uses are neither checked nor bounded.
void checkPlanar(const PlaneMesh& mesh, const std::vector<int>& used)
{
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
        lo[c] = std::numeric_limits<double>::infinity();
        hi[c] = -lo[c];
    }
    for (int n : used)
        for (int c = 0; c < 3; ++c) {
            if (!std::isfinite(mesh.nodes[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)]))
                throw ConversionError("A node of the mesh has a coordinate that is not a finite number.");
            lo[c] = std::min(lo[c], mesh.nodes[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)]);
            hi[c] = std::max(hi[c], mesh.nodes[static_cast<std::size_t>(n)][static_cast<std::size_t>(c)]);
        }
    // The z spread may be at most 1e-9 of the larger in-plane extent: with x spanning 100, z may
    // vary by 1e-7; when every node coincides in x and y, any z spread is refused.
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    if (hi[2] - lo[2] > 1e-9 * extent) {
        std::ostringstream text;
        text << "The mesh is not planar: z runs from " << lo[2] << " to " << hi[2]
             << "; a plane model needs every node at one z.";
        throw ConversionError(text.str());
    }
}

// Reverse Cuthill-McKee numbering of the nodes that the elements use:
// the result lists the old node indices in their new order.
std::vector<int> reverseCuthillMcKee(const PlaneMesh& mesh, const std::vector<std::array<int, 8>>& elements,
                                     const std::vector<int>& used)
{
    // Lists are indexed by old node index over every node, so nodes no element uses have empty
    // lists and are never reached.
    const std::size_t count = mesh.nodes.size();
    // All eight nodes of an element are made neighbours of one another, not only nodes along a
    // side, and duplicates from shared elements are removed below.
    std::vector<std::vector<int>> neighbours(count);
    for (const auto& element : elements)
        for (int a : element)
            for (int b : element)
                if (a != b)
                    neighbours[static_cast<std::size_t>(a)].push_back(b);
    for (auto& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // Ties are broken by position, so the numbering follows the geometry.
    auto before = [&](int a, int b) {
        const auto& pa = mesh.nodes[static_cast<std::size_t>(a)];
        const auto& pb = mesh.nodes[static_cast<std::size_t>(b)];
        return std::make_tuple(neighbours[static_cast<std::size_t>(a)].size(), pa[0], pa[1], a) <
               std::make_tuple(neighbours[static_cast<std::size_t>(b)].size(), pb[0], pb[1], b);
    };
    // Sorting every list with the same order makes the breadth-first steps below visit
    // lower-degree neighbours first.
    for (auto& list : neighbours)
        std::sort(list.begin(), list.end(), before);

    // Seeds are tried from the least connected; each seed not yet numbered starts a new connected
    // part, so a mesh in several pieces is fully numbered.
    std::vector<int> candidates = used;
    std::sort(candidates.begin(), candidates.end(), before);
    std::vector<char> numbered(count, 0);
    std::vector<int> level(count, -1);
    std::vector<int> order;
    order.reserve(used.size());

    // Breadth-first levels from `start` over the unnumbered nodes; returns
    // the visiting order.
    auto levels = [&](int start) {
        std::vector<int> visit{start};
        std::vector<int> touched{start};
        level[static_cast<std::size_t>(start)] = 0;
        for (std::size_t k = 0; k < visit.size(); ++k) {
            const int node = visit[k];
            for (int next : neighbours[static_cast<std::size_t>(node)])
                if (!numbered[static_cast<std::size_t>(next)] && level[static_cast<std::size_t>(next)] < 0) {
                    level[static_cast<std::size_t>(next)] = level[static_cast<std::size_t>(node)] + 1;
                    visit.push_back(next);
                }
        }
        return visit;
    };
    auto clearLevels = [&](const std::vector<int>& visit) {
        for (int node : visit)
            level[static_cast<std::size_t>(node)] = -1;
    };

    for (int seed : candidates) {
        if (numbered[static_cast<std::size_t>(seed)])
            continue;
        // A pseudo-peripheral start: move to the least connected node of the
        // last level while that makes the level structure deeper.
        int start = seed;
        // The depth of the level structure rooted at the seed.
        std::vector<int> visit = levels(start);
        int depth = level[static_cast<std::size_t>(visit.back())];
        // At most 8 moves; each must deepen the structure or the search stops at the previous
        // start.
        for (int pass = 0; pass < 8; ++pass) {
            int best = -1;
            for (int node : visit)
                if (level[static_cast<std::size_t>(node)] == depth && (best < 0 || before(node, best)))
                    best = node;
            // Levels are cleared before every new search, because levels treats any node with a
            // level as already visited.
            clearLevels(visit);
            std::vector<int> trial = levels(best);
            const int trialDepth = level[static_cast<std::size_t>(trial.back())];
            // No deeper: the trial is cleared and the levels from the kept start rebuilt, so the
            // clearLevels after the loop leaves every level at -1 again.
            if (trialDepth <= depth) {
                clearLevels(trial);
                visit = levels(start);
                break;
            }
            start = best;
            visit = std::move(trial);
            depth = trialDepth;
        }
        clearLevels(visit);
        // Cuthill-McKee: breadth first from the start, neighbours by degree.
        const std::size_t first = order.size();
        order.push_back(start);
        numbered[static_cast<std::size_t>(start)] = 1;
        for (std::size_t k = first; k < order.size(); ++k)
            for (int next : neighbours[static_cast<std::size_t>(order[k])])
                if (!numbered[static_cast<std::size_t>(next)]) {
                    numbered[static_cast<std::size_t>(next)] = 1;
                    order.push_back(next);
                }
    }
    // Reversing the Cuthill-McKee order gives the reverse variant; the part numbered last comes
    // first.
    std::reverse(order.begin(), order.end());
    return order;
}

// Prints the value with %.16g and reads it back, so 0.1 + 0.2, stored as 0.30000000000000004,
// becomes 0.3; non-finite values return unchanged.
double roundedTo16Digits(double value)
{
    if (!std::isfinite(value))
        return value;
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", value);
    return std::strtod(text, nullptr);
}

} // namespace

// Keeps the text after the last '/', turns control characters and DEL into '?', and prefixes 28
// characters, so a name of up to 70 characters is kept whole.
std::string titleFor(const std::string& source)
{
    std::string name = source;
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    std::string title = "Converted by msh2model from " + name;
    if (title.size() > kMaxTitleLength)
        title = title.substr(0, kMaxTitleLength - 3) + "...";
    return title;
}

modelfile::Model convert(const PlaneMesh& input, const Case& what, const std::string& source)
{
    // Coordinates as a text mesh file holds them, to 16 significant digits,
    // so that the same mesh in text and in binary gives the same model.
    PlaneMesh mesh = input;
    // The rounding works on a copy; input is left unchanged and every later step reads the rounded
    // nodes.
    for (auto& node : mesh.nodes)
        for (double& c : node)
            c = roundedTo16Digits(c);
    if (mesh.quads.empty())
        throw ConversionError("The mesh holds no quadrilateral elements.");
    if (what.materials.empty())
        throw ConversionError("No material given: name each physical surface with --material GROUP:E,NU.");

    // The nodes the elements use, which must lie in one plane; then the
    // elements in local order.
    std::vector<char> usedFlag(mesh.nodes.size(), 0);
    for (const auto& quad : mesh.quads)
        for (int n : quad.nodes) {
            // Every element index is checked before localOrder, checkPlanar or the numbering index
            // nodes with it.
            if (n < 0 || static_cast<std::size_t>(n) >= mesh.nodes.size())
                throw ConversionError("An element names a node that the mesh does not hold.");
            usedFlag[static_cast<std::size_t>(n)] = 1;
        }
    // The used nodes in ascending old index, the input to the planarity check and the numbering.
    std::vector<int> used;
    for (std::size_t n = 0; n < usedFlag.size(); ++n)
        if (usedFlag[n])
            used.push_back(static_cast<int>(n));
    checkPlanar(mesh, used);
    std::vector<std::array<int, 8>> elements;
    elements.reserve(mesh.quads.size());
    for (const auto& quad : mesh.quads)
        elements.push_back(localOrder(mesh, quad));

    // Materials by surface group; each element takes exactly one.
    modelfile::Model model;
    model.title = titleFor(source);
    // Material numbers are 1-based in the order of the options, so 0 marks an element that no
    // material has reached yet.
    std::vector<int> materialOf(mesh.quads.size(), 0);
    std::vector<const MaterialOption*> materialOptionOf(mesh.quads.size(), nullptr);
    for (const auto& entry : what.materials) {
        // Names are compared as given in the options, against every earlier entry.
        for (const auto* earlier = what.materials.data(); earlier != &entry; ++earlier)
            if (earlier->group == entry.group)
                throw ConversionError("The physical surface " + quoted(entry.group) + " is given two materials.");
        const auto& group = findGroup(mesh, entry.group, {2}, "materials go on physical surfaces");
        model.materials.push_back({entry.E, entry.nu});
        const int number = static_cast<int>(model.materials.size());
        for (std::size_t e = 0; e < mesh.quads.size(); ++e) {
            if (!inGroup(group, mesh.quads[e].surface))
                continue;
            // An element already claimed by an earlier option means two surfaces overlap; the
            // message names that earlier surface first.
            if (materialOptionOf[e])
                throw ConversionError("The physical surfaces " + quoted(materialOptionOf[e]->group) + " and " +
                                      quoted(entry.group) + " overlap: an element can have one material only.");
            materialOf[e] = number;
            materialOptionOf[e] = &entry;
        }
    }
    // For example 3 of 120 elements with no material gives "3 of the 120 elements lie in no
    // physical surface given a material."
    const auto missing = static_cast<std::size_t>(std::count(materialOf.begin(), materialOf.end(), 0));
    if (missing > 0)
        throw ConversionError(std::to_string(missing) + " of the " + std::to_string(mesh.quads.size()) +
                              " elements lie in no physical surface given a material.");

    // The analysis: its kind, the materials' thickness, density and
    // expansion (by the surface that has the material), the body loads.
    model.kind = what.kind.value_or(modelfile::AnalysisKind::PlaneStress);
    // Each row pairs a list of options with the Material field it sets, so one loop handles
    // thickness, density and expansion.
    const struct {
        const std::vector<SurfaceValueOption>* list;
        std::optional<double> modelfile::Material::*value;
        const char* word;
    } surfaceValues[] = {{&what.thicknesses, &modelfile::Material::thickness, "thickness"},
                         {&what.densities, &modelfile::Material::density, "density"},
                         {&what.expansions, &modelfile::Material::expansion, "expansion"}};
    for (const auto& values : surfaceValues)
        for (const auto& entry : *values.list) {
            // model.materials was filled in the order of what.materials, so index k of the option
            // is index k of the model's material; a later entry for the same surface overwrites an
            // earlier one.
            std::size_t k = 0;
            while (k < what.materials.size() && what.materials[k].group != entry.group)
                ++k;
            if (k == what.materials.size()) {
                // findGroup runs first so a mistyped name or a group that is not a surface gets
                // that message rather than "no material".
                findGroup(mesh, entry.group, {2}, std::string("a ") + values.word + " goes on a physical surface");
                throw ConversionError("The physical surface " + quoted(entry.group) + " is given a " + values.word +
                                      " but no material.");
            }
            model.materials[k].*values.value = entry.value;
        }
    // Checked on the used nodes only, after rounding.
    if (model.kind == modelfile::AnalysisKind::Axisymmetric)
        for (int n : used)
            if (mesh.nodes[static_cast<std::size_t>(n)][0] < 0.0)
                throw ConversionError("The node at " + position(mesh.nodes[static_cast<std::size_t>(n)]) +
                                      " lies left of the axis: in an axisymmetric model x is the radius, "
                                      "and no node may have x below 0.");
    model.acceleration = what.acceleration;
    if (what.rotation)
        model.rotation = modelfile::Rotation{what.rotation->omega, what.rotation->x0, what.rotation->y0};

    // New node numbers, 1-based.
    const std::vector<int> order = reverseCuthillMcKee(mesh, elements, used);
    std::vector<int> newId(mesh.nodes.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        newId[static_cast<std::size_t>(order[k])] = static_cast<int>(k) + 1;
        const auto& p = mesh.nodes[static_cast<std::size_t>(order[k])];
        model.nodes.push_back({p[0], p[1]});
    }

    // A temperature change that varies over the plane is given at every node.
    if (what.temperature && what.temperature->b == 0.0 && what.temperature->c == 0.0)
        model.temperature = what.temperature->a;
    else if (what.temperature)
        for (std::size_t k = 0; k < model.nodes.size(); ++k) {
            const double change = what.temperature->at(model.nodes[k][0], model.nodes[k][1]);
            if (!std::isfinite(change))
                throw ConversionError("The temperature change is not a finite number at " +
                                      position({model.nodes[k][0], model.nodes[k][1], 0.0}) + ".");
            model.nodeTemperatures.push_back({static_cast<int>(k) + 1, change});
        }

    // Maps an old node index to its new number; 0 means no element uses the node, which a group
    // may still name.
    auto renumbered = [&](int node, const std::string& group) {
        const int id = newId[static_cast<std::size_t>(node)];
        if (id == 0)
            throw ConversionError("The physical group " + quoted(group) + " has a node at " +
                                  position(mesh.nodes[static_cast<std::size_t>(node)]) +
                                  " that no element of the mesh uses.");
        return id;
    };

    // Elements start at their lowest-numbered corner and are listed by their
    // node numbers, so that the model does not depend on the input's order.
    std::vector<std::pair<std::array<int, 8>, int>> numberedElements;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        std::array<int, 8> ids;
        for (std::size_t k = 0; k < 8; ++k)
            ids[k] = newId[static_cast<std::size_t>(elements[e][k])];
        // Only corner positions 0, 2, 4 and 6 are candidates; rotating by an even count keeps
        // corners and mid-sides alternating and the anticlockwise direction. {9,3,5,8,2,7,4,6} has
        // corners 9, 5, 2, 4 and becomes {2,7,4,6,9,3,5,8}.
        std::size_t first = 0;
        for (std::size_t k = 2; k < 8; k += 2)
            if (ids[k] < ids[first])
                first = k;
        std::rotate(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
        numberedElements.push_back({ids, materialOf[e]});
    }
    auto lowest = [](const std::array<int, 8>& ids) { return *std::min_element(ids.begin(), ids.end()); };
    // Sorted by the lowest number of any node, mid-sides included, then by the whole list, which
    // orders any two different elements.
    std::sort(numberedElements.begin(), numberedElements.end(), [&](const auto& a, const auto& b) {
        return std::make_pair(lowest(a.first), a.first) < std::make_pair(lowest(b.first), b.first);
    });
    for (const auto& [ids, material] : numberedElements) {
        model.elements.push_back(ids);
        model.elementMaterials.push_back(material);
    }

    // Prescribed displacements, once per node and direction.
    std::map<std::pair<int, int>, std::pair<double, const std::string*>> prescribed;
    for (const auto& entry : what.displacements) {
        const auto& group = findGroup(mesh, entry.group, {1, 0},
                                      "prescribed displacements go on physical curves or points");
        const auto nodes = groupNodes(mesh, group);
        if (nodes.empty())
            throw ConversionError("The physical group " + quoted(entry.group) + " holds no mesh nodes.");
        for (int node : nodes) {
            const int id = renumbered(node, entry.group);
            for (int direction = 0; direction < 2; ++direction) {
                if (!(direction == 0 ? entry.hasX : entry.hasY))
                    continue;
                const double value = direction == 0 ? entry.x : entry.y;
                const auto [it, added] = prescribed.insert({{id, direction}, {value, &entry.group}});
                // The same value from two groups is accepted once; only a different value is
                // refused.
                if (!added && it->second.first != value)
                    throw ConversionError("The node at " + position(mesh.nodes[static_cast<std::size_t>(node)]) +
                                          " has two different prescribed " + (direction == 0 ? "UX" : "UY") +
                                          ", from " + quoted(*it->second.second) + " and " + quoted(entry.group) +
                                          ".");
            }
        }
    }
    // Also reached when every displacement option sets neither UX nor UY.
    if (prescribed.empty())
        throw ConversionError("The model has no prescribed displacement: it would not be restrained at all "
                              "(name a curve or point with --displacement GROUP:UX=0,UY=0).");
    for (const auto& [key, value] : prescribed)
        model.essentials.push_back({key.first, key.second, value.first});

    // Edge pressures and tractions: each edge of the curve must be the side of
    // exactly one element, and is listed in that element's anticlockwise order.
    std::map<std::array<int, 3>, std::vector<std::array<int, 3>>> sides; // sorted ids -> sides in element order
    if (!what.pressures.empty() || !what.tractions.empty())
        for (const auto& element : model.elements)
            for (std::size_t k = 0; k < 8; k += 2) {
                // For {2,7,4,6,9,3,5,8} and k = 6 this gives {5,8,2}, wrapping to the first
                // corner.
                const std::array<int, 3> side{element[k], element[k + 1], element[(k + 2) % 8]};
                std::array<int, 3> key = side;
                std::sort(key.begin(), key.end());
                sides[key].push_back(side);
            }
    // The sides of the curve group `name`, which must all lie on the boundary
    // of the mesh; `load` names what acts there for the messages.
    auto boundarySides = [&](const std::string& name, const char* load) {
        const auto& group = findGroup(mesh, name, {1}, std::string(load) + "s go on physical curves");
        std::vector<std::array<int, 3>> found;
        std::size_t total = 0;
        for (const auto& edge : mesh.edges) {
            if (!inGroup(group, edge.curve))
                continue;
            ++total;
            std::array<int, 3> key;
            for (std::size_t k = 0; k < 3; ++k) {
                const int node = edge.nodes[k];
                // A node index out of range maps to 0, like an unused node; since numbers start at
                // 1, such an edge matches no side and counts as missing.
                key[k] = node >= 0 && static_cast<std::size_t>(node) < newId.size()
                             ? newId[static_cast<std::size_t>(node)]
                             : 0;
            }
            std::sort(key.begin(), key.end());
            const auto it = sides.find(key);
            // Skipped edges are either not a side of any element or shared by two, and make found
            // shorter than total below.
            if (it == sides.end() || it->second.size() != 1)
                continue;
            found.push_back(it->second.front());
        }
        if (found.empty())
            throw ConversionError("The physical curve " + quoted(name) +
                                  " has no edges on the boundary of the mesh: a " + load + " needs one.");
        if (found.size() != total)
            throw ConversionError("The physical curve " + quoted(name) + " has " +
                                  std::to_string(total - found.size()) + " of its " + std::to_string(total) +
                                  " edges inside the mesh or off it: a " + load + " acts on the boundary only.");
        return found;
    };
    // first, middle and second hold side[0], side[1], side[2]; the stable sort keeps option order
    // for several loads on one side.
    auto bySide = [](const auto& a, const auto& b) {
        return std::make_tuple(a.first, a.middle, a.second) < std::make_tuple(b.first, b.middle, b.second);
    };
    std::vector<modelfile::EdgePressure> pressures;
    for (const auto& entry : what.pressures)
        for (const auto& side : boundarySides(entry.group, "pressure"))
            pressures.push_back({side[0], side[1], side[2], entry.pressure});
    std::stable_sort(pressures.begin(), pressures.end(), bySide);
    model.pressures = pressures;

    // Tractions: each component, a linear function of the position, taken at
    // the edge's three nodes.
    for (const auto& entry : what.tractions) {
        for (const auto& side : boundarySides(entry.group, "traction")) {
            // values holds two components at each of the three nodes: node k, component c sits at
            // 2k + c, so the second component at the middle node is index 3.
            modelfile::Traction traction{side[0], side[1], side[2], entry.normalTangential, {}};
            for (std::size_t k = 0; k < 3; ++k) {
                // Side ids are the new 1-based numbers, hence the minus one to index model.nodes.
                const auto& p = model.nodes[static_cast<std::size_t>(side[k] - 1)];
                for (std::size_t c = 0; c < 2; ++c) {
                    const double value = entry.components[c].at(p[0], p[1]);
                    if (!std::isfinite(value))
                        throw ConversionError("The traction on " + quoted(entry.group) +
                                              " is not a finite number at " + position({p[0], p[1], 0.0}) +
                                              ".");
                    traction.values[2 * k + c] = value;
                }
            }
            model.tractions.push_back(traction);
        }
    }
    std::stable_sort(model.tractions.begin(), model.tractions.end(), bySide);

    // Point loads.
    for (const auto& entry : what.loads) {
        const auto& group = findGroup(mesh, entry.group, {0},
                                      "point loads go on physical points (a load along a curve is a --traction)");
        const auto nodes = groupNodes(mesh, group);
        if (nodes.empty())
            throw ConversionError("The physical group " + quoted(entry.group) + " holds no mesh nodes.");
        // The full load goes on every node of the group; loads from several options on one node
        // are kept as separate entries, in option order after the stable sort.
        for (int node : nodes) {
            const int id = renumbered(node, entry.group);
            if (entry.hasX)
                model.loads.push_back({id, 0, entry.x});
            if (entry.hasY)
                model.loads.push_back({id, 1, entry.y});
        }
    }
    std::stable_sort(model.loads.begin(), model.loads.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.node, a.direction) < std::make_pair(b.node, b.direction);
    });
    return model;
}

} // namespace msh2model
