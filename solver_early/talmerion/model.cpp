// talmerion::feModel::read: the mesh through the shared model-file reader.
#include <new>

#include "fatal.h"
#include "meshreader.h"
#include "modeltokens.h"
#include "talmerion/model.h"

namespace talmerion {

// Creates the model's entities as the reader finds them: materials from id,
// E and Nu, nodes without DOFs, and elements, which give their nodes DOFs.
class feModel::MeshBuilder : public modelfile::MeshBuilder {
public:
    explicit MeshBuilder(feModel& model) : model_(model) {}

    void setTitle(std::string title) override { model_.title_ = std::move(title); }
    void setCounts(const modelfile::MeshCounts& counts) override { model_.fourthCount_ = counts.fourth; }
    void reserveMaterials(int count) override { reserve(model_.materials_, count); }
    void reserveElements(int count) override { reserve(model_.elements_, count); }
    void reserveNodeSlots(int count) override { model_.nodes_.resize(static_cast<std::size_t>(count)); }

    void addMaterial(int id, double e, double nu, double /*third*/) override
    {
        model_.materials_.push_back(std::make_unique<feElasticMaterial>(id, e, nu));
    }

    void createNode(int id) override
    {
        try {
            slot(id) = std::make_unique<feNode>(id);
        } catch (const std::bad_alloc&) {
            fatal::fail(kDofAllocationFault, fatal::Stream::Err);
        }
    }

    void addElement(int id, int materialPosition, const int (&nodeIds)[modelfile::kNodesPerElement]) override
    {
        ::feNode* nodes[modelfile::kNodesPerElement];
        for (int k = 0; k < modelfile::kNodesPerElement; ++k)
            nodes[k] = slot(nodeIds[k]).get();
        const auto& material = *model_.materials_[static_cast<std::size_t>(materialPosition)];
        try {
            model_.elements_.push_back(std::make_unique<feQuad8>(id, material, modelfile::kNodesPerElement, nodes));
        } catch (const std::bad_alloc&) {
            fatal::fail(kElementAllocationFault);
        }
    }

    void setNodeCoords(int id, double x, double y) override { slot(id)->setCoords(x, y); }

private:
    template <typename Records>
    static void reserve(Records& records, int count)
    {
        records.reserve(static_cast<std::size_t>(count));
    }

    std::unique_ptr<feNode>& slot(int id) { return model_.nodes_[static_cast<std::size_t>(id - 1)]; }

    feModel& model_;
};

feModel::~feModel() = default;

void feModel::read(std::istream& in)
{
    modelfile::ModelTokenReader tokens(in);
    MeshBuilder builder(*this);
    modelfile::readMesh(tokens, builder);
    // The viewer refuses a mesh file without elements: no file rather than
    // one that cannot be opened.
    if (elements_.empty())
        fatal::fail("The model has no elements: there is no mesh to write.");
}

} // namespace talmerion
