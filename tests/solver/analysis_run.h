#pragma once
// Reads a model text and analyses it in-process; a fatal fault comes back as
// its message instead of ending the test.

#include <iostream>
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
    feSolverKind solverUsed = feSolverKind::Auto;

    double u(int nodeId, int direction) const { return model->getNode(nodeId - 1).getDof(direction).getValue(); }
};

// prepared: feSystem::prepare first, as varnoki calls it after the reading;
// meshOrdered: also feSystem::startMeshOrdering once the elements are read,
// as varnoki calls it.
inline Analysis analyze(const std::string& text, feSolverKind kind = feSolverKind::Auto, bool prepared = false,
                        bool meshOrdered = false)
{
    fatal::ScopedThrowingHandler throwing;
    Analysis result;
    std::istringstream in(text);
    std::ostringstream report;
    feSystem system(kind);
    try {
        if (meshOrdered)
            result.model->read(in, std::cout, [&] { system.startMeshOrdering(*result.model); });
        else
            result.model->read(in);
        if (prepared)
            system.prepare(*result.model);
        system.analyze(*result.model, report);
    } catch (const fatal::Error& e) {
        result.fatal = e.message;
    }
    result.report = report.str();
    result.solverUsed = system.getSolverUsed();
    return result;
}

inline Analysis analyze(const modelgen::Model& model, feSolverKind kind = feSolverKind::Auto, bool prepared = false)
{
    return analyze(modelgen::toText(model), kind, prepared);
}

// The report and the contour file of a whole run, in memory.
struct RunFiles {
    std::string report;
    std::string contour;
    std::string fatal;
    feSolverKind solverUsed = feSolverKind::Auto;
};

inline RunFiles runFiles(const std::string& text, feSolverKind kind)
{
    fatal::ScopedThrowingHandler throwing;
    RunFiles files;
    std::istringstream in(text);
    std::ostringstream report;
    std::ostringstream contour;
    feModel model;
    feSystem system(kind);
    try {
        model.read(in);
        model.printInput(report);
        system.analyze(model, report);
        model.printResults(report);
        model.writeContourFile(contour);
    } catch (const fatal::Error& e) {
        files.fatal = e.message;
    }
    files.report = report.str();
    files.contour = contour.str();
    files.solverUsed = system.getSolverUsed();
    return files;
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
