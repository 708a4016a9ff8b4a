/*
 * Serialises a Model into model-file text by appending to one string: the header counts, then the
 * materials, elements, nodes and the three boundary-condition sections in a fixed order, and
 * finally the analysis-data block, only when hasAnalysisData reports that something is set.
 * Numbers pass through two helpers that put a space before each value, writing reals in shortest
 * round-trip form and integers in decimal. Every field after a line's leading index is therefore
 * separated by a space.
 */
#include "modelfile.h"

#include <charconv>
#include <cstdio>

namespace modelfile {

namespace {

void appendReal(std::string& out, double v)
{
    // Shortest text that reads back as the same double.
    char buf[40];
    buf[0] = ' ';
    auto res = std::to_chars(buf + 1, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void appendInt(std::string& out, long v)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, " %ld", v);
    out += buf;
}

const char* directionWord(bool load, int direction)
{
    // Any direction other than 0 is written with the y word.
    if (load)
        return direction == 0 ? " FX" : " FY";
    return direction == 0 ? " UX" : " UY";
}

const char* kindWord(AnalysisKind kind)
{
    switch (kind) {
    case AnalysisKind::PlaneStrain:
        return "PLANE-STRAIN";
    case AnalysisKind::Axisymmetric:
        return "AXISYMMETRIC";
    case AnalysisKind::PlaneStress:
        // PlaneStress falls through to the return after the switch, which also catches any value
        // outside the three enumerators.
        break;
    }
    return "PLANE-STRESS";
}

void appendAnalysisData(std::string& out, const Model& m)
{
    out += "*ANALYSIS-DATA 1\n";
    if (m.kind != AnalysisKind::PlaneStress) {
        out += "KIND ";
        out += kindWord(m.kind);
        out += "\n";
    }
    // A table of pointers to members lets one loop write all three optional per-material values.
    // The keyword is the outer loop, so every THICKNESS line comes before any DENSITY line, and
    // each line carries the 1-based material index.
    const struct {
        const char* keyword;
        std::optional<double> Material::*value;
    } perMaterial[] = {{"THICKNESS", &Material::thickness},
                       {"DENSITY", &Material::density},
                       {"EXPANSION", &Material::expansion}};
    for (const auto& record : perMaterial)
        for (std::size_t k = 0; k < m.materials.size(); ++k)
            if (const auto& value = m.materials[k].*record.value) {
                out += record.keyword;
                appendInt(out, static_cast<long>(k + 1));
                appendReal(out, *value);
                out += "\n";
            }
    if (m.acceleration) {
        out += "ACCELERATION";
        appendReal(out, (*m.acceleration)[0]);
        appendReal(out, (*m.acceleration)[1]);
        out += "\n";
    }
    if (m.rotation) {
        out += "ROTATION";
        appendReal(out, m.rotation->omega);
        appendReal(out, m.rotation->x0);
        appendReal(out, m.rotation->y0);
        out += "\n";
    }
    if (m.temperature) {
        out += "TEMPERATURE";
        appendReal(out, *m.temperature);
        out += "\n";
    }
    for (const auto& t : m.nodeTemperatures) {
        out += "NODE-TEMPERATURE";
        appendInt(out, t.node);
        appendReal(out, t.change);
        out += "\n";
    }
    for (const auto& t : m.tractions) {
        out += "TRACTION";
        appendInt(out, t.first);
        appendInt(out, t.middle);
        appendInt(out, t.second);
        out += t.normalTangential ? " NT" : " XY";
        for (double v : t.values)
            appendReal(out, v);
        out += "\n";
    }
    out += "*END\n";
}

} // namespace

// This must agree with appendAnalysisData: any set per-material value, or any global field that is
// not at its default, makes toText write the block.
bool Model::hasAnalysisData() const
{
    for (const auto& material : materials)
        if (material.thickness || material.density || material.expansion)
            return true;
    return kind != AnalysisKind::PlaneStress || acceleration || rotation || temperature ||
           !nodeTemperatures.empty() || !tractions.empty();
}

std::string toText(const Model& m)
{
    std::string out;
    // Capacity guess of 64 bytes per node or element plus 256; it is only a reservation, and the
    // string still grows as needed.
    out.reserve(64 * (m.nodes.size() + m.elements.size()) + 256);
    out += m.title;
    out += "\n";
    appendInt(out, static_cast<long>(m.nodes.size()));
    appendInt(out, static_cast<long>(m.elements.size()));
    // Without a materials list, a single material is built from E and nu, so the header always
    // counts at least one material.
    const std::vector<Material> materials = m.materials.empty() ? std::vector<Material>{{m.E, m.nu}} : m.materials;
    appendInt(out, static_cast<long>(materials.size()));
    out += " 1\n";
    for (std::size_t k = 0; k < materials.size(); ++k) {
        out += std::to_string(k + 1);
        appendReal(out, materials[k].E);
        appendReal(out, materials[k].nu);
        out += " 1 0 0 0 0 0 0 0 0 0\n";
    }
    for (std::size_t e = 0; e < m.elements.size(); ++e) {
        out += std::to_string(e + 1);
        // Elements past the end of elementMaterials take material 1, which means all of them when
        // the list is empty.
        appendInt(out, e < m.elementMaterials.size() ? m.elementMaterials[e] : 1);
        for (int id : m.elements[e])
            appendInt(out, id);
        out += "\n";
    }
    // Nodes are written in vector order and numbered index + 1, the ids that the element lines
    // refer to.
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        out += std::to_string(n + 1);
        appendReal(out, m.nodes[n][0]);
        appendReal(out, m.nodes[n][1]);
        out += "\n";
    }
    appendInt(out, static_cast<long>(m.essentials.size()));
    appendInt(out, static_cast<long>(m.loads.size()));
    appendInt(out, static_cast<long>(m.pressures.size()));
    out += "\n";
    // Each of the three sections numbers its lines from 1 on its own, so k restarts before the
    // loads and again before the pressures.
    long k = 1;
    for (const auto& b : m.essentials) {
        out += std::to_string(k++);
        appendInt(out, b.node);
        out += directionWord(false, b.direction);
        appendReal(out, b.value);
        out += "\n";
    }
    k = 1;
    for (const auto& b : m.loads) {
        out += std::to_string(k++);
        appendInt(out, b.node);
        out += directionWord(true, b.direction);
        appendReal(out, b.value);
        out += "\n";
    }
    k = 1;
    for (const auto& b : m.pressures) {
        out += std::to_string(k++);
        appendInt(out, b.first);
        appendInt(out, b.middle);
        appendInt(out, b.second);
        appendReal(out, b.pressure);
        out += "\n";
    }
    if (m.hasAnalysisData())
        appendAnalysisData(out, m);
    return out;
}

} // namespace modelfile
