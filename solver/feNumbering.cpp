/*
 * Fixes the prescribed DOFs, then numbers equations across all nodes and records the count.
 */
#include "feNumbering.h"

#include "feModel.h"

int numberEquations(feModel& model)
{
    // Runs first so numbering skips prescribed DOFs; duplicate records leave the last value.
    for (int i = 0; i < model.getNumEssentialBCs(); ++i) {
        const feEssentialBC& bc = model.getEssentialBC(i);
        feDof& dof = bc.getNode().getDof(bc.getDirection());
        dof.deactivate();
        dof.setValue(bc.getValue());
    }
    int next = 0;
    for (int i = 0; i < model.getNumNodes(); ++i)
        for (int d = 0; d < 2; ++d)
            next = model.getNode(i).getDof(d).assignEquation(next);
    model.setEquations(next);
    return next;
}
