// feModel::read: the mesh through the shared reader, then the three
// boundary-condition sections (the analysis-data section after them is read
// in feModelAnalysis.cpp).
#include <cstdint>
#include <new>

#include "fatal.h"
#include "feModel.h"
#include "feQuad8.h"
#include "meshreader.h"
#include "modeltokens.h"
#include "numfmt.h"

using modelfile::ModelTokenReader;
using modelfile::Place;

static_assert(modelfile::kNodesPerElement <= feElement::kMaxNodes, "an element holds its nodes' references");

// Creates the model's materials, nodes and elements as the mesh reader finds
// them.
class feModel::MeshBuilder : public modelfile::MeshBuilder {
public:
    MeshBuilder(feModel& model, const std::function<void()>& elementsRead)
        : model_(model), elementsRead_(elementsRead)
    {
    }

    void setTitle(std::string title) override { model_.title_ = std::move(title); }
    void setCounts(const modelfile::MeshCounts& counts) override { model_.fourthCount_ = counts.fourth; }
    void reserveMaterials(int count) override { model_.materials_.reserve(static_cast<std::size_t>(count)); }
    void reserveElements(int count) override { model_.elements_.reserve(static_cast<std::size_t>(count)); }
    void reserveNodeSlots(int count) override { model_.nodes_.resize(static_cast<std::size_t>(count)); }

    void addMaterial(int id, double e, double nu, double third) override
    {
        model_.materials_.push_back(std::make_unique<feElasticMaterial>(id, e, nu, third));
        materialFaults_.push_back(materialFault(id, e, nu));
    }

    void createNode(int id) override
    {
        try {
            model_.nodes_[static_cast<std::size_t>(id - 1)] = &model_.nodeStore_.emplace_back(id);
        } catch (const std::bad_alloc&) {
            fatal::fail(kDofAllocationFault, fatal::Stream::Err);
        }
    }

    void addElement(int id, int materialPosition,
                    const int (&nodeIds)[modelfile::kNodesPerElement]) override
    {
        const std::string& fault = materialFaults_[static_cast<std::size_t>(materialPosition)];
        if (!fault.empty())
            fatal::fail(fault);
        feNode* nodes[modelfile::kNodesPerElement];
        for (int k = 0; k < modelfile::kNodesPerElement; ++k)
            nodes[k] = model_.nodes_[static_cast<std::size_t>(nodeIds[k] - 1)];
        try {
            model_.elements_.push_back(&model_.elementStore_.emplace_back(
                id, *model_.materials_[static_cast<std::size_t>(materialPosition)], modelfile::kNodesPerElement, nodes));
        } catch (const std::bad_alloc&) {
            fatal::fail(kElementAllocationFault);
        }
    }

    void setNodeCoords(int id, double x, double y) override
    {
        model_.nodes_[static_cast<std::size_t>(id - 1)]->setCoords(x, y);
    }

    void elementsRead() override
    {
        if (elementsRead_)
            elementsRead_();
    }

private:
    // The plane-stress matrix, with a = E / (1 - Nu^2), describes an elastic
    // material only for E > 0 and -1 < Nu < 1 (Nu = +-1 divides by zero).
    // Such a material is refused when an element selects it, before the
    // singular-system check could blame the restraints for it.
    static std::string materialFault(int id, double e, double nu)
    {
        const std::string name = "Material " + std::to_string(id);
        if (!(e > 0.0))
            return name + ": Young's modulus E = " + numfmt::real(e) + " is not positive.";
        if (!(nu > -1.0 && nu < 1.0))
            return name + ": Poisson's ratio Nu = " + numfmt::real(nu) + " is not between -1 and 1.";
        return "";
    }

    feModel& model_;
    const std::function<void()>& elementsRead_;
    std::vector<std::string> materialFaults_; // by position, empty for a sound material
};

namespace {

constexpr std::int64_t kDirectionalTokens = 4; // record number, node, word, value
constexpr std::int64_t kNaturalTokens = 5;     // record number, three nodes, pressure

int readBoundaryCount(ModelTokenReader& tokens, const char* what)
{
    const int count = tokens.readInteger(Place{"the boundary-condition counts"});
    if (count < 0)
        fatal::fail(std::string("Negative ") + what + " count in the boundary-condition counts.");
    return count;
}

template <typename Records>
void reserveOrFail(Records& records, int count, const char* message)
{
    if (count < 1)
        return;
    try {
        records.reserve(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        fatal::fail(message);
    }
}

// What differs between the prescribed-displacement and point-load sections.
struct DirectionalSection {
    feNodalBC::Kind kind;
    const char* name;       // for messages about the file
    const char* words[2];   // direction 0, direction 1
    const char* rangeError; // a node id outside 1 ... node count
    const char* wordError;  // an unknown direction word (not fatal)
};

const DirectionalSection kEssentialSection{
    feNodalBC::Kind::Displacement, "essential BC records", {"UX", "UY"}, "Error in reading essential BCs", "Error in setting essential BC's"};
const DirectionalSection kPointSection{
    feNodalBC::Kind::Load, "point BC records", {"FX", "FY"}, "Error in reading point BCs", "Error in setting point BC's"};

// Reads `count` records "number node word value" and appends one record of
// the section's kind per record whose word is known; a record with an
// unknown word is reported on the console and dropped, so the array only
// holds real records.
void readDirectionalRecords(ModelTokenReader& tokens, const DirectionalSection& section, int count,
                            const std::vector<feNode*>& nodes,
                            std::vector<std::unique_ptr<feNodalBC>>& records, std::ostream& console)
{
    for (int j = 0; j < count; ++j) {
        const Place place{section.name, j + 1, "record"};
        tokens.readInteger(place); // the record number carries no meaning
        const int n = tokens.readInteger(place);
        const std::string word = tokens.readWord(place);
        const double value = tokens.readReal(place);
        if (n < 1 || n > static_cast<int>(nodes.size()))
            fatal::fail(section.rangeError);
        const int direction = word == section.words[0] ? 0 : word == section.words[1] ? 1 : -1;
        if (direction < 0) {
            console << section.wordError;
            continue;
        }
        records.push_back(
            std::make_unique<feNodalBC>(section.kind, *nodes[static_cast<std::size_t>(n - 1)], direction, value));
    }
}

} // namespace

feModel::~feModel() = default;

void feModel::read(std::istream& in, std::ostream& console)
{
    read(in, console, {});
}

void feModel::read(std::istream& in, std::ostream& console, const std::function<void()>& elementsRead)
{
    ModelTokenReader tokens(in);
    MeshBuilder builder(*this, elementsRead);
    modelfile::readMesh(tokens, builder);
    if (readBoundaryConditions(tokens, console))
        readAnalysisData(tokens);
}

bool feModel::readBoundaryConditions(ModelTokenReader& tokens, std::ostream& console)
{
    // A file may end with its node records: a mesh without boundary
    // conditions, as the earlier program's files are.
    if (tokens.atEnd())
        return false;
    const int essentialCount = readBoundaryCount(tokens, "essential");
    const int pointCount = readBoundaryCount(tokens, "point");
    const int naturalCount = readBoundaryCount(tokens, "natural");
    tokens.requireRoomFor(kDirectionalTokens * (essentialCount + std::int64_t(pointCount)) +
                              kNaturalTokens * naturalCount,
                          Place{"the boundary-condition counts"});

    reserveOrFail(essentials_, essentialCount, "Error in memory allocation for essential BCs.");
    reserveOrFail(points_, pointCount, "Error in memory allocation for point BCs.");
    reserveOrFail(naturals_, naturalCount, "Error in memory allocation for natural BCs.");

    readDirectionalRecords(tokens, kEssentialSection, essentialCount, nodes_, essentials_, console);
    readDirectionalRecords(tokens, kPointSection, pointCount, nodes_, points_, console);

    const int nodeCount = getNumNodes();
    for (int j = 0; j < naturalCount; ++j) {
        const Place place{"natural BC records", j + 1, "record"};
        tokens.readInteger(place); // the record number carries no meaning
        int ids[3];
        for (int& id : ids)
            id = tokens.readInteger(place);
        const double pressure = tokens.readReal(place);
        for (int id : ids)
            if (id < 1 || id > nodeCount)
                fatal::fail("Error in reading natural BCs");
        naturals_.push_back(std::make_unique<feNaturalBC>(getNode(ids[0] - 1), getNode(ids[1] - 1),
                                                          getNode(ids[2] - 1), pressure));
    }
    return true;
}
