#pragma once
// The global system of a model put together the plain way, as a reference:
// prescribed DOFs fixed, equations numbered node by node (x before y),
// point loads added, then every element matrix added entry by entry into a
// dense K in element order, prescribed values moved to the right-hand side.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "feModel.h"
#include "feNumbering.h"
#include "utlMatrix.h"

namespace solvertest {

struct DenseSystem {
    std::unique_ptr<feModel> model = std::make_unique<feModel>();
    int equations = 0;
    std::vector<std::vector<double>> K;
    std::vector<double> f;
};

inline DenseSystem assembleDense(const std::string& text)
{
    DenseSystem s;
    std::istringstream in(text);
    s.model->read(in);
    feModel& m = *s.model;
    s.equations = numberEquations(m);

    const auto n = static_cast<std::size_t>(s.equations);
    s.K.assign(n, std::vector<double>(n, 0.0));
    s.f.assign(n, 0.0);
    for (int i = 0; i < m.getNumPointBCs(); ++i) {
        const feDof& dof = m.getPointBC(i).getNode().getDof(m.getPointBC(i).getDirection());
        if (dof.isActive())
            s.f[static_cast<std::size_t>(dof.getEquation())] += m.getPointBC(i).getValue();
    }
    utlMatrix Ke(16, 16);
    feDof* dofs[16];
    for (int e = 0; e < m.getNumElements(); ++e) {
        m.getElement(e).computeStiffness(Ke, dofs);
        for (int a = 0; a < 16; ++a) {
            if (!dofs[a]->isActive())
                continue;
            const auto p = static_cast<std::size_t>(dofs[a]->getEquation());
            for (int b = 0; b < 16; ++b) {
                if (dofs[b]->isActive())
                    s.K[p][static_cast<std::size_t>(dofs[b]->getEquation())] += Ke.GetCoeff(a, b);
                else
                    s.f[p] += -dofs[b]->getValue() * Ke.GetCoeff(a, b);
            }
        }
    }
    return s;
}

} // namespace solvertest
