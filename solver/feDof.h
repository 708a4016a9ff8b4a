#pragma once

#include <ostream>

// One degree of freedom of a node: a displacement component that is either
// unknown (active, with an equation number once numbered) or prescribed
// (inactive, equation -1, holding its prescribed value).
class feDof {
public:
    virtual ~feDof() = default;

    void deactivate() { active_ = false; }
    bool isActive() const { return active_; }

    // Gives an active DOF equation `next` and returns next + 1; an inactive
    // one gets -1 and `next` comes back unchanged. Called in node order, DOF
    // 0 before DOF 1, from 0, this numbers the active DOFs without gaps.
    int assignEquation(int next);
    int getEquation() const { return equation_; }

    void setValue(double value) { value_ = value; }
    double getValue() const { return value_; }

    // Diagnostic line (no line end), not part of the report.
    std::ostream& print(std::ostream& out) const;

private:
    double value_ = 0.0;
    int equation_ = 0;
    bool active_ = true;
};
