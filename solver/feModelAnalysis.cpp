// The analysis-data section of a model file: its reader, the checks that
// need the whole model, its echo, and the loads it adds.
//
// The section follows the last boundary-condition record, which is where a
// reader of files without it stops reading: it exists only when the next
// token there is "*ANALYSIS-DATA" followed by the version 1, so no file
// without it can change its meaning. Records, each opened by its keyword,
// follow in any order until "*END".
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fatal.h"
#include "feModel.h"
#include "modeltokens.h"
#include "numfmt.h"
#include "utlVector.h"

using modelfile::ModelTokenReader;
using modelfile::Place;

namespace {

// The opening keyword and version that mark the section; any other token at this place leaves the
// model without analysis data.
const char* const kOpening = "*ANALYSIS-DATA";
const char* const kClosing = "*END";
constexpr int kVersion = 1;

// Reads the tokens of one record, each fault naming the record's keyword.
class RecordReader {
public:
    // where_ is built once, so every fault of the record names its keyword in the same words.
    RecordReader(ModelTokenReader& tokens, const std::string& keyword)
        : tokens_(tokens), keyword_(keyword), where_("the " + keyword + " record of the analysis data")
    {
    }

    double real() { return tokens_.readReal(Place{where_.c_str()}); }
    int integer() { return tokens_.readInteger(Place{where_.c_str()}); }
    // End of file here is a fatal fault rather than an empty word.
    std::string word()
    {
        std::string token;
        if (!tokens_.readToken(token))
            fatal::fail("Unexpected end of file in " + where_ + ".");
        return token;
    }
    // A number of material or node, 1 ... count.
    int number(const char* what, int count)
    {
        // Rejects 0, negatives and numbers above count; with 3 materials, 4 fails and 1 ... 3
        // pass.
        const int n = integer();
        if (n < 1 || n > count)
            fatal::fail(std::string(what) + " " + std::to_string(n) + " in " + keyword_ + " is out of range.");
        return n;
    }
    // For records allowed once: the flag belongs to the caller, so a second record with the same
    // keyword fails.
    void once(bool& given)
    {
        if (given)
            fatal::fail(keyword_ + " is given twice.");
        given = true;
    }

private:
    ModelTokenReader& tokens_;
    // Held by reference, so the keyword string must outlive the reader, as the loop's local copy
    // does for each record.
    const std::string& keyword_;
    std::string where_;
};

// The elements' edges by their middle node: for an edge a-b-c (either way
// round) the element that has it, for its thickness; built only for models
// with edge loads.
class EdgeFinder {
public:
    // Indexes every non-corner node by id, with its element and local position; a node shared by
    // two elements has two entries, hence the multimap.
    explicit EdgeFinder(const feModel& model) : model_(model)
    {
        for (int e = 0; e < model.getNumElements(); ++e) {
            const feElement& element = model.getElement(e);
            for (int k = 0; k < element.getNumNodes(); ++k)
                if (!element.isCornerNode(k))
                    middles_.emplace(element.getNode(k).getId(), Side{e, k});
        }
    }

    // The element whose edge runs a-b-c or c-b-a, or -1.
    int find(const feNode& a, const feNode& b, const feNode& c) const
    {
        // Only elements holding b as a mid-side node are candidates, so the search never scans the
        // whole mesh.
        const auto range = middles_.equal_range(b.getId());
        for (auto it = range.first; it != range.second; ++it) {
            const feElement& element = model_.getElement(it->second.element);
            const int n = element.getNumNodes();
            const int k = it->second.local;
            // A middle node's edge runs from the corner before it to the one
            // after it, in the element's order.
            const int before = (k + n - 1) % n;
            const int after = (k + 1) % n;
            const feNode* p = &element.getNode(before);
            const feNode* q = &element.getNode(after);
            // Nodes are compared by address, so either orientation of the edge matches.
            if ((p == &a && q == &c) || (p == &c && q == &a))
                return it->second.element;
        }
        return -1;
    }

private:
    struct Side {
        int element;
        int local;
    };
    const feModel& model_;
    std::unordered_multimap<int, Side> middles_;
};

std::string edgeText(const feNode& a, const feNode& b, const feNode& c)
{
    return std::to_string(a.getId()) + " " + std::to_string(b.getId()) + " " + std::to_string(c.getId());
}

// "plane strain" or "an axisymmetric model", for the messages.
const char* kindPhrase(feAnalysisKind kind)
{
    // Called only for kinds other than plane stress, so every kind that is not plane strain reads
    // as axisymmetric.
    return kind == feAnalysisKind::PlaneStrain ? "plane strain" : "an axisymmetric model";
}

} // namespace

void feModel::readAnalysisData(ModelTokenReader& tokens)
{
    std::string token;
    // Returns without touching the model when the file ends or the token is not the opening
    // keyword.
    if (!tokens.readToken(token) || token != kOpening)
        return;
    if (!tokens.readToken(token))
        fatal::fail("Unexpected end of file in the analysis-data version.");
    int version = 0;
    // A non-numeric version is quoted as written; a numeric one is shown as its value, so version
    // 2 is reported as 2.
    const bool number = modelfile::parseInteger(token, version);
    if (!number || version != kVersion)
        fatal::fail("Unsupported analysis-data version " +
                    (number ? std::to_string(version) : modelfile::quoted(token)) + ".");

    // Set before the records are read, so a section holding only *END still counts as present.
    analysis_.present = true;
    const int materialCount = getNumMaterials();
    const int nodeCount = getNumNodes();
    // Per material, whether THICKNESS was given; the axisymmetric check needs it later, because
    // KIND may follow these records.
    std::vector<bool> thicknessGiven(static_cast<std::size_t>(materialCount), false);
    bool kindGiven = false;
    bool uniformGiven = false;
    // Built only on the first TRACTION, since it indexes every element's mid-side nodes.
    std::unique_ptr<EdgeFinder> edges;
    for (;;) {
        if (!tokens.readToken(token))
            fatal::fail("The analysis data ends without *END.");
        if (token == kClosing)
            break;
        // A copy, because token is reused by the next read while the RecordReader keeps a
        // reference to the keyword.
        const std::string keyword = token;
        RecordReader record(tokens, keyword);
        if (keyword == "KIND") {
            record.once(kindGiven);
            const std::string word = record.word();
            if (!analysisKindFromKeyword(word.c_str(), analysis_.kind))
                fatal::fail("Unknown analysis kind " + modelfile::quoted(word) +
                            " in KIND (PLANE-STRESS, PLANE-STRAIN or AXISYMMETRIC).");
        } else if (keyword == "THICKNESS" || keyword == "DENSITY" || keyword == "EXPANSION") {
            // Material records may repeat, and the last value for a material wins; material
            // numbers are 1-based.
            const int m = record.number("Material number", materialCount);
            const double value = record.real();
            feMaterial& material = getMaterial(m - 1);
            if (keyword == "THICKNESS") {
                // The negated test rejects zero and NaN as well as negative thicknesses.
                if (!(value > 0.0))
                    fatal::fail("Thickness must be positive (material " + std::to_string(m) + ").");
                material.setThickness(value);
                thicknessGiven[static_cast<std::size_t>(m - 1)] = true;
            } else if (keyword == "DENSITY") {
                if (value < 0.0)
                    fatal::fail("Density must not be negative (material " + std::to_string(m) + ").");
                material.setDensity(value);
            } else {
                material.setExpansion(value);
            }
        } else if (keyword == "ACCELERATION") {
            // once also sets hasAcceleration, so the flag records that the record was given;
            // ROTATION works the same way.
            record.once(analysis_.hasAcceleration);
            analysis_.ax = record.real();
            analysis_.ay = record.real();
        } else if (keyword == "ROTATION") {
            record.once(analysis_.hasRotation);
            analysis_.omega = record.real();
            analysis_.x0 = record.real();
            analysis_.y0 = record.real();
        } else if (keyword == "TEMPERATURE") {
            record.once(uniformGiven);
            analysis_.temperature = record.real();
        } else if (keyword == "NODE-TEMPERATURE") {
            const int n = record.number("Node id", nodeCount);
            // Node records may repeat; applyAnalysisData applies them in file order, so the later
            // one wins.
            analysis_.nodeTemperatureRecords.emplace_back(n, record.real());
        } else if (keyword == "TRACTION") {
            // A traction names the three nodes a-b-c of an edge, a component word and six values.
            int ids[3];
            for (int& id : ids)
                id = record.number("Node id", nodeCount);
            const std::string word = record.word();
            if (word != "XY" && word != "NT")
                fatal::fail("TRACTION takes XY or NT before its values, not " + modelfile::quoted(word) + ".");
            double values[6];
            for (double& v : values)
                v = record.real();
            feNode& a = getNode(ids[0] - 1);
            feNode& b = getNode(ids[1] - 1);
            feNode& c = getNode(ids[2] - 1);
            // The edge must belong to some element, whose material's thickness the traction takes.
            if (!edges)
                edges = std::make_unique<EdgeFinder>(*this);
            const int element = edges->find(a, b, c);
            if (element < 0)
                fatal::fail("TRACTION edge " + edgeText(a, b, c) + " is not an edge of any element.");
            tractions_.push_back(std::make_unique<feTraction>(
                a, b, c, word == "XY" ? feTraction::Components::XY : feTraction::Components::NT, values));
            tractions_.back()->setThickness(getElement(element).getMaterial().getThickness());
        } else {
            fatal::fail("Unknown keyword " + modelfile::quoted(keyword) + " in the analysis data.");
        }
    }
    // hasTemperature covers both a uniform change and per-node changes.
    analysis_.uniformTemperature = uniformGiven;
    analysis_.hasTemperature = uniformGiven || !analysis_.nodeTemperatureRecords.empty();
    // The checks and the distribution run only after *END, once every record is known.
    applyAnalysisData(thicknessGiven);
}

// The checks that need the whole section (a KIND may come after the records
// it restricts), and what the section gives the model's entities.
void feModel::applyAnalysisData(const std::vector<bool>& thicknessGiven)
{
    const feAnalysisKind kind = analysis_.kind;
    const bool axisymmetric = kind == feAnalysisKind::Axisymmetric;
    // Axisymmetric models take x as the radius: no thickness, acceleration along y only, rotation
    // about the origin and no node at negative x.
    if (axisymmetric) {
        for (std::size_t m = 0; m < thicknessGiven.size(); ++m)
            if (thicknessGiven[m])
                fatal::fail("THICKNESS is not allowed in an axisymmetric model (material " + std::to_string(m + 1) +
                            ").");
        if (analysis_.hasAcceleration && analysis_.ax != 0.0)
            fatal::fail("ACCELERATION must be along the axis in an axisymmetric model (ax = " +
                        numfmt::real(analysis_.ax) + ", not 0).");
        if (analysis_.hasRotation && (analysis_.x0 != 0.0 || analysis_.y0 != 0.0))
            fatal::fail("ROTATION is about the axis in an axisymmetric model: x0 and y0 must be 0 0.");
        for (int i = 0; i < getNumNodes(); ++i) {
            const feNode& node = getNode(i);
            if (node.getX() < 0.0)
                fatal::fail("Node " + std::to_string(node.getId()) + " has radius " + numfmt::real(node.getX()) +
                            " below zero in an axisymmetric model.");
        }
    }

    // The materials the elements use: plane strain and axisymmetry need
    // Nu < 0.5 (1 - 2 Nu divides D).
    std::unordered_map<const feMaterial*, int> position;
    // Maps each material's address to its index; at() throws std::out_of_range for an element
    // whose material is not one of the model's.
    for (int m = 0; m < getNumMaterials(); ++m)
        position.emplace(&getMaterial(m), m);
    std::vector<bool> used(static_cast<std::size_t>(getNumMaterials()), false);
    for (int e = 0; e < getNumElements(); ++e)
        used[static_cast<std::size_t>(position.at(&getElement(e).getMaterial()))] = true;
    for (int m = 0; m < getNumMaterials(); ++m) {
        feMaterial& material = getMaterial(m);
        const auto* elastic = dynamic_cast<const feElasticMaterial*>(&material);
        // Only used elastic materials are checked; a material of another type, or one no element
        // uses, passes whatever its Nu.
        if (kind != feAnalysisKind::PlaneStress && used[static_cast<std::size_t>(m)] && elastic &&
            elastic->getNu() >= 0.5)
            fatal::fail("Poisson's ratio " + numfmt::real(elastic->getNu()) + " is not allowed in " +
                        kindPhrase(kind) + " (material " + std::to_string(m + 1) + "): it must be below 0.5.");
        // Every material, used or not, gets the kind and the analysis data that its elements'
        // loads read.
        material.setKind(kind);
        material.setAnalysis(&analysis_);
        // Only a used material turns element loads on: density under acceleration or rotation, or
        // expansion under a temperature change; once true, the flag stays true.
        if ((material.getDensity() != 0.0 && (analysis_.hasAcceleration || analysis_.hasRotation)) ||
            (material.getExpansion() != 0.0 && analysis_.hasTemperature))
            analysis_.hasElementLoads = analysis_.hasElementLoads || used[static_cast<std::size_t>(m)];
    }

    if (analysis_.hasTemperature) {
        // Every node starts at the uniform change; the node records then overwrite theirs in file
        // order.
        analysis_.nodeTemperatures.assign(static_cast<std::size_t>(getNumNodes()), analysis_.temperature);
        for (const auto& record : analysis_.nodeTemperatureRecords)
            analysis_.nodeTemperatures[static_cast<std::size_t>(record.first - 1)] = record.second;
    }

    // Edge pressures act over the thickness of their element, or per
    // radian; an edge pressure needs its element only where thicknesses
    // differ from 1.
    bool thick = false;
    // thick is true when any material's thickness differs from 1, unused materials included.
    for (int m = 0; m < getNumMaterials(); ++m)
        thick = thick || getMaterial(m).getThickness() != 1.0;
    std::unique_ptr<EdgeFinder> edges;
    for (int i = 0; i < getNumNaturalBCs(); ++i) {
        feNaturalBC& bc = getNaturalBC(i);
        // Axisymmetric pressures act per radian and need no element; with every thickness 1 the
        // loop leaves the pressure unchanged.
        if (axisymmetric) {
            bc.setRadial(true);
        } else if (thick) {
            if (!edges)
                edges = std::make_unique<EdgeFinder>(*this);
            // The pressure's three nodes, in order, are taken as the edge a-b-c.
            const int element = edges->find(bc.getNode(0), bc.getNode(1), bc.getNode(2));
            if (element < 0)
                fatal::fail("Edge pressure " + std::to_string(i + 1) + " on " +
                            edgeText(bc.getNode(0), bc.getNode(1), bc.getNode(2)) +
                            " is not on an edge of any element, whose thickness it would take.");
            bc.setThickness(getElement(element).getMaterial().getThickness());
        }
    }
    // Every traction's radial flag follows the kind, so it is false outside axisymmetry.
    for (auto& traction : tractions_)
        traction->setRadial(axisymmetric);
}

void feModel::printAnalysisData(std::ostream& out) const
{
    using numfmt::I;
    using numfmt::R;
    // A line is printed for every material in model order; the optional lines appear only for
    // records that were given.
    out << "\n ********************** Analysis Data *****************************\n\n";
    out << " Kind = " << analysisKindName(analysis_.kind) << '\n';
    for (const auto& material : materials_)
        out << " Material = " << I(material->getId(), 4) << "  Thickness = " << R(material->getThickness(), 13)
            << "  Density = " << R(material->getDensity(), 13) << "  Expansion = " << R(material->getExpansion(), 13)
            << '\n';
    if (analysis_.hasAcceleration)
        out << " Acceleration: AX = " << R(analysis_.ax, 13) << ", AY = " << R(analysis_.ay, 13) << '\n';
    if (analysis_.hasRotation)
        out << " Rotation: Omega = " << R(analysis_.omega, 13) << ", X0 = " << R(analysis_.x0, 13)
            << ", Y0 = " << R(analysis_.y0, 13) << '\n';
    // Tests uniformTemperature, not hasTemperature, so temperatures given only per node print no
    // uniform line.
    if (analysis_.uniformTemperature)
        out << " Temperature change = " << R(analysis_.temperature, 13) << '\n';
    for (const auto& record : analysis_.nodeTemperatureRecords)
        out << " Node = " << I(record.first, 6) << ", Temperature change = " << R(record.second, 13) << '\n';
    for (const auto& traction : tractions_) {
        out << " Traction:";
        traction->print(out);
    }
}

void feModel::forEachAnalysisLoad(const LoadVisitor& visit) const
{
    // Room for an eight-node element's 16 DOFs, also used for a traction's six entries.
    double f[2 * feElement::kMaxNodes];
    feDof* dofs[2 * feElement::kMaxNodes];
    for (const auto& traction : tractions_) {
        traction->computeLoads(f, dofs);
        // Entry k belongs to node k / 2 in direction k % 2, so k = 3 is node 1's y force.
        for (int k = 0; k < 6; ++k)
            visit(traction->getNode(k / 2), k % 2, f[k]);
    }
    // Skips every element at once when no used material carries an element load, sparing a
    // computeLoads call per element.
    if (!analysis_.hasElementLoads)
        return;
    for (const feElement* element : elements_) {
        if (!element->computeLoads(f, dofs))
            continue;
        // Element entries follow the computeStiffness order, so node and direction come from k the
        // same way.
        for (int k = 0; k < element->getNumDofs(); ++k)
            visit(element->getNode(k / 2), k % 2, f[k]);
    }
}

void feModel::forEachLoad(const LoadVisitor& visit) const
{
    for (const auto& bc : points_) {
        const int direction = bc->getDirection();
        // Point records with any other direction value are passed over.
        if (direction == 0 || direction == 1)
            visit(bc->getNode(), direction, bc->getValue());
    }
    // Edge pressures give six entries, x and y for each of their three nodes.
    utlVector f(6);
    feDof* dofs[6];
    for (const auto& bc : naturals_) {
        bc->computeLoads(f, dofs);
        for (int k = 0; k < 6; ++k)
            visit(bc->getNode(k / 2), k % 2, f.GetCoeff(k));
    }
    // Analysis loads come last, after the point loads and the edge pressures.
    forEachAnalysisLoad(visit);
}
