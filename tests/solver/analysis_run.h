#pragma once
// Reads a model text and analyses it in-process; a fatal fault comes back as
// its message instead of ending the test.

#include <memory>
#include <sstream>
#include <string>

#include "fatal.h"
#include "feModel.h"
#include "feSystem.h"
#include "modelgen.h"

namespace solvertest {

struct Analysis {
    std::unique_ptr<feModel> model = std::make_unique<feModel>();
    std::string report; // what analyze wrote (the stiffness block)
    std::string fatal;  // the message that ended the analysis, if any

    double u(int nodeId, int direction) const { return model->getNode(nodeId - 1).getDof(direction).getValue(); }
};

inline Analysis analyze(const std::string& text)
{
    fatal::ScopedThrowingHandler throwing;
    Analysis result;
    std::istringstream in(text);
    std::ostringstream report;
    try {
        result.model->read(in);
        feSystem system;
        system.analyze(*result.model, report);
    } catch (const fatal::Error& e) {
        result.fatal = e.message;
    }
    result.report = report.str();
    return result;
}

inline Analysis analyze(const modelgen::Model& model)
{
    return analyze(modelgen::toText(model));
}

// 1-based id of the node at (x, y), 0 if there is none.
inline int nodeAt(const modelgen::Model& model, double x, double y)
{
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (std::abs(model.nodes[i][0] - x) < 1e-9 && std::abs(model.nodes[i][1] - y) < 1e-9)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace solvertest
