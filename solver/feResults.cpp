/*
 * Turns a solved model into plain result arrays and writes them out. recoverResults first
 * allocates every array, ending the run on any failure. It then copies node coordinates and
 * displacements and records each element's connectivity, material and centre stresses. It also
 * sums each element's extrapolated nodal stresses per node and divides by the number of
 * contributing elements, derives SIG1 and von Mises, and refuses any non-finite value.
 * printResults, writeContourFile and writeVtuFile only read the AnalysisResults that
 * recoverResults returns, so they rely on its finiteness check having run first.
 */
#include "feResults.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "contourFile.h"
#include "fatal.h"
#include "feModel.h"
#include "feStress.h"
#include "numfmt.h"
#include "vtuFile.h"

namespace {

// The arrays of the averaging; every one is tried and each that cannot be
// had adds its message. Any failure ends the run: nothing may be stored
// through a missing array.
void allocateAverages(results::StressComponents& sums, std::vector<int>& count, std::size_t nodes)
{
    // The messages share index c with the arrays: 0 to 3 are the four stress sums, 4 is the count.
    static const char* const kMessages[5] = {
        "Unable to allocate memory for data1 storage.", "Unable to allocate memory for data2 storage.",
        "Unable to allocate memory for data3 storage.", "Unable to allocate memory for data4 storage.",
        "Unable to allocate memory for count storage."};
    std::vector<double>* arrays[4] = {&sums.xx, &sums.yy, &sums.zz, &sums.xy};
    std::string failures;
    // The loop does not stop at the first failure: if, say, data2 and count both fail, failures
    // holds both messages, appended one after the other, before the single fatal::fail.
    for (int c = 0; c < 5; ++c) {
        try {
            if (c < 4)
                arrays[c]->assign(nodes, 0.0);
            else
                count.assign(nodes, 0);
        } catch (const std::bad_alloc&) {
            failures += kMessages[c];
        } catch (const std::length_error&) {
            failures += kMessages[c];
        }
    }
    if (!failures.empty())
        fatal::fail(failures);
}

void allocateResults(results::AnalysisResults& r, const feModel& model)
{
    const auto nodes = static_cast<std::size_t>(model.getNumNodes());
    const auto elements = static_cast<std::size_t>(model.getNumElements());
    // The total of node references over all elements lets the mesh reserve its connectivity in one
    // go; two 8-node quads and one 6-node triangle give 22.
    std::size_t links = 0;
    for (int e = 0; e < model.getNumElements(); ++e)
        links += static_cast<std::size_t>(model.getElement(e).getNumNodes());
    try {
        r.mesh.reserve(nodes, elements, links);
        // ux, uy, sig1 and sigvm are sized per node, material and the four centre stresses per
        // element, so the indexed writes below stay in range.
        for (auto* perNode : {&r.ux, &r.uy, &r.sig1, &r.sigvm})
            perNode->resize(nodes);
        r.material.resize(elements);
        for (auto* perElement : {&r.centre.xx, &r.centre.yy, &r.centre.zz, &r.centre.xy})
            perElement->resize(elements);
    } catch (const std::bad_alloc&) {
        fatal::fail("Unable to allocate memory for results storage.");
    } catch (const std::length_error&) {
        fatal::fail("Unable to allocate memory for results storage.");
    }
}

} // namespace

results::AnalysisResults recoverResults(const feModel& model)
{
    results::AnalysisResults r;
    const auto nodeCount = static_cast<std::size_t>(model.getNumNodes());
    std::vector<int> count;
    allocateAverages(r.nodal, count, nodeCount);
    allocateResults(r, model);
    // Equations and bandwidth are only carried through to the report header.
    r.equations = model.getEquations();
    r.bandwidth = model.getBandwidth();

    for (std::size_t i = 0; i < nodeCount; ++i) {
        const feNode& node = model.getNode(static_cast<int>(i));
        r.mesh.addNode(node.getX(), node.getY());
        // DOF 0 is the x displacement, DOF 1 the y displacement.
        r.ux[i] = node.getDof(0).getValue();
        r.uy[i] = node.getDof(1).getValue();
    }

    std::vector<feStress> records;
    std::vector<int> nodes;
    for (int e = 0; e < model.getNumElements(); ++e) {
        const feElement& element = model.getElement(e);
        const int n = element.getNumNodes();
        // records and nodes are reused across elements, resized to this element's node count each
        // time.
        records.assign(static_cast<std::size_t>(n), feStress());
        nodes.resize(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k)
            nodes[static_cast<std::size_t>(k)] = element.getNode(results::cornerFirst(n, k)).getId() - 1;
        r.mesh.addElement(nodes.data(), n);

        const auto slot = static_cast<std::size_t>(e);
        r.material[slot] = element.getMaterial().getId();
        const feStress centre = element.getCentreStress();
        r.centre.xx[slot] = centre.getSigXX();
        r.centre.yy[slot] = centre.getSigYY();
        r.centre.zz[slot] = centre.getSigZZ();
        r.centre.xy[slot] = centre.getSigXY();

        element.getNodalStresses(records.data());
        for (int k = 0; k < n; ++k) {
            const auto i = static_cast<std::size_t>(element.getNode(k).getId() - 1);
            const feStress& s = records[static_cast<std::size_t>(k)];
            r.nodal.xx[i] += s.getSigXX();
            r.nodal.yy[i] += s.getSigYY();
            r.nodal.zz[i] += s.getSigZZ();
            r.nodal.xy[i] += s.getSigXY();
            // A node shared by four elements ends with count 4, so its four contributions are
            // averaged.
            count[i] += 1;
        }
    }
    // Every node belongs to an element (the reader makes sure), so no count is 0.
    // SIGZZ is a principal stress too: in plane strain and axisymmetry it
    // may be the largest (in plane stress SIG1 stays the in-plane one).
    const bool zzPrincipal = model.getAnalysisData().kind != feAnalysisKind::PlaneStress;
    for (std::size_t i = 0; i < nodeCount; ++i) {
        for (auto* sum : {&r.nodal.xx, &r.nodal.yy, &r.nodal.zz, &r.nodal.xy})
            (*sum)[i] /= count[i];
        r.sig1[i] = results::largestPrincipal(r.nodal.xx[i], r.nodal.yy[i], r.nodal.xy[i]);
        if (zzPrincipal)
            r.sig1[i] = std::max(r.sig1[i], r.nodal.zz[i]);
        r.sigvm[i] = results::vonMises(r.nodal.xx[i], r.nodal.yy[i], r.nodal.zz[i], r.nodal.xy[i]);
    }

    // A value that overflowed (stresses near the largest double, or the
    // squares inside SIG1) would be written as inf or nan, which no reader
    // takes for a number: the run stops before any result is written.
    const std::string where = results::firstNonFinite(r);
    if (!where.empty())
        fatal::fail("The results at " + where + " are too large to be written: they are not finite numbers.");
    // recoverResults sets neither reactionX nor elementError; writeVtuFile writes each only when
    // it is non-empty.
    return r;
}

void printResults(std::ostream& out, const results::AnalysisResults& r)
{
    using numfmt::I;
    out << "\n\n"
           " ******************** Results *************************************\n"
           "\n"
        << "     Equations = " << I(r.equations) << "    Bandwidth = " << I(r.bandwidth) << '\n';

    out << "\n ********************* Element Data *******************************\n\n";
    out << "                  (Stresses at element center)\n"
           "   ID  Material   SigXX         SigYY         SigZZ         SigXY\n";
    // The lines go out a few thousand at a time, formatted into one piece
    // of text rather than field by field into the stream.
    std::string text;
    constexpr std::size_t kLinesPerPiece = 4096;
    auto flush = [&out, &text](std::size_t line, bool last) {
        if (last || (line + 1) % kLinesPerPiece == 0) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    };
    const std::size_t elements = r.mesh.elementCount();
    for (std::size_t e = 0; e < elements; ++e) {
        numfmt::appendInt(text, static_cast<long long>(e) + 1, 6);
        text += "  ";
        numfmt::appendInt(text, r.material[e], 3);
        text += "  ";
        numfmt::appendReal(text, r.centre.xx[e], 14);
        numfmt::appendReal(text, r.centre.yy[e], 14);
        numfmt::appendReal(text, r.centre.zz[e], 14);
        numfmt::appendReal(text, r.centre.xy[e], 14);
        text += '\n';
        flush(e, e + 1 == elements);
    }

    // text is empty here: the element loop's last flush wrote it, and with no elements nothing was
    // appended.
    out << "\n ********************** Nodal Data ********************************\n\n";
    out << "    ID          X              Y             UX            UY \n";
    const std::size_t nodes = r.mesh.nodeCount();
    for (std::size_t i = 0; i < nodes; ++i) {
        numfmt::appendInt(text, static_cast<long long>(i) + 1, 6);
        numfmt::appendReal(text, r.mesh.x(i), 14);
        numfmt::appendReal(text, r.mesh.y(i), 14);
        text += "   ";
        // Displacements use appendReal's default width, coordinates width 14, with three spaces
        // before each displacement.
        numfmt::appendReal(text, r.ux[i]);
        text += "   ";
        numfmt::appendReal(text, r.uy[i]);
        text += '\n';
        flush(i, i + 1 == nodes);
    }

    out << "\n ***** End of results ***** \n";
}

void writeContourFile(std::ostream& out, const results::AnalysisResults& r)
{
    // Only the five stress fields go to the contour file; SIGVM is left out.
    results::writeContourFile(out, r.mesh, r.ux, r.uy,
                              {{"SIGXX", &r.nodal.xx},
                               {"SIGYY", &r.nodal.yy},
                               {"SIGZZ", &r.nodal.zz},
                               {"SIGXY", &r.nodal.xy},
                               {"SIG1", &r.sig1}});
}

void writeVtuFile(std::ostream& out, const results::AnalysisResults& r)
{
    results::VtuGrid grid;
    grid.mesh = &r.mesh;
    grid.displacementX = &r.ux;
    grid.displacementY = &r.uy;
    // The Reaction point vector is added only when the results hold reactions.
    if (!r.reactionX.empty())
        grid.pointVectors = {{"Reaction", &r.reactionX, &r.reactionY}};
    grid.pointScalars = {{"SIGXX", &r.nodal.xx}, {"SIGYY", &r.nodal.yy}, {"SIGZZ", &r.nodal.zz},
                         {"SIGXY", &r.nodal.xy}, {"SIG1", &r.sig1},      {"SIGVM", &r.sigvm}};
    grid.cellScalars = {{"SIGXX", &r.centre.xx}, {"SIGYY", &r.centre.yy}, {"SIGZZ", &r.centre.zz},
                        {"SIGXY", &r.centre.xy}};
    if (!r.elementError.empty())
        grid.cellScalars.push_back({"ErrorEstimate", &r.elementError});
    grid.cellIntegers = {{"Material", &r.material}};
    // An empty string from writeVtu means success; otherwise it describes the failure and becomes
    // part of the fatal message.
    const std::string problem = results::writeVtu(out, grid);
    // The recovery has refused every value the file cannot take.
    if (!problem.empty())
        fatal::fail("The VTU file cannot be written: " + problem + ".");
}
