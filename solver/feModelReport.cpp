// The report "finite.out": the input echo (and, once analysed, the results).
#include <string>

#include "feModel.h"
#include "feResults.h"
#include "numfmt.h"

namespace {

// A section of the echo: an empty line, its heading and another empty line.
void sectionHeading(std::ostream& out, const char* heading)
{
    out << '\n' << heading << "\n\n";
}

// The echo lines of a large section (elements, nodes) formatted a few
// thousand at a time and written as one piece each.
template <class Entities>
void writeEchoLines(std::ostream& out, const Entities& entities)
{
    // Ten thousand entities give three writes, after the 4096th, the 8192nd and the last line; an
    // empty collection writes nothing, and text is cleared after each write so each piece holds
    // only its own lines.
    constexpr std::size_t kLinesPerPiece = 4096;
    std::string text;
    for (std::size_t k = 0; k < entities.size(); ++k) {
        entities[k]->appendEcho(text);
        if ((k + 1) % kLinesPerPiece == 0 || k + 1 == entities.size()) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
}

} // namespace

// Prints a banner with the three counts, then one headed section per collection in the order
// materials, elements, nodes, essential, point and natural BCs, each in stored order; a section
// with no entries still gets its heading.
void feModel::printInput(std::ostream& out) const
{
    using numfmt::I;
    out << "\n\n"
           " ******************************************************************\n"
           " *                                                                *\n"
           " *      varnoki: An Object-Oriented Finite Element Program        *\n"
           " *                                                                *\n"
           " ******************************************************************\n"
           "\n"
        << "     Nodes = " << I(getNumNodes()) << "     Elements = " << I(getNumElements())
        << "     Materials = " << I(getNumMaterials()) << '\n';

    sectionHeading(out, " ********************* Material Data ******************************");
    for (const auto& material : materials_)
        material->print(out);

    sectionHeading(out, " ********************* Element Data *******************************");
    out << " ElemID  Material           Node Connectivity\n";
    writeEchoLines(out, elements_);

    sectionHeading(out, " ********************** Nodal Data ********************************");
    writeEchoLines(out, nodes_);

    sectionHeading(out, " ********************** Essential BC Data *************************");
    for (const auto& record : essentials_)
        record->print(out);

    sectionHeading(out, " ********************** Point Load BC Data ************************");
    for (const auto& record : points_)
        record->print(out);

    sectionHeading(out, " ********************** Natural BC Data ***************************");
    for (const auto& record : naturals_)
        record->print(out);

    // The analysis-data section is echoed only when the file had one, after the natural BCs, in
    // the order it is read.
    if (analysis_.present)
        printAnalysisData(out);

    out << '\n';
}

// The leading :: calls the free printResults, not this member; recoverResults runs again on each
// call.
void feModel::printResults(std::ostream& out) const
{
    ::printResults(out, recoverResults(*this));
}

// As printResults, writing the contour file from results recovered for this call.
void feModel::writeContourFile(std::ostream& out) const
{
    ::writeContourFile(out, recoverResults(*this));
}
