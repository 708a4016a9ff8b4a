#pragma once

// Three-point Gauss-Legendre rule on [-1, 1]: exact for polynomials up to
// degree five. The abscissae +-sqrt(0.6) and weights 5/9, 8/9 are stored as
// 15-digit constants, which fixes the last digits of every result.
class feGaussRule {
public:
    virtual ~feGaussRule() = default;

    int getNumPoints() const { return 3; }
    double getPoint(int i) const { return kPoints[i]; }
    double getWeight(int i) const { return kWeights[i]; }

private:
    static constexpr double kPoints[3] = {-0.774596669241483, 0.0, 0.774596669241483};
    static constexpr double kWeights[3] = {0.555555555555556, 0.888888888888889, 0.555555555555556};
};
