#pragma once

#include "feElement.h"
#include "feStress.h"

// Eight-node serendipity quadrilateral in plane stress of unit thickness.
// Local nodes run corner, mid-side, corner, ... anticlockwise, at natural
// coordinates (r, s):
//
//   node  0   1   2   3   4   5   6   7
//   r    -1   0   1   1   1   0  -1  -1
//   s    -1  -1  -1   0   1   1   1   0
class feQuad8 : public feElement {
public:
    static constexpr int kNumNodes = 8;
    static constexpr int kNumDofs = 2 * kNumNodes;

    feQuad8(int id, const feMaterial& material, int nodeCount, feNode* const* nodes)
        : feElement(id, material, nodeCount, nodes)
    {
    }

    int getNumDofs() const override { return kNumDofs; }

private:
    // Stresses at the 3 x 3 Gauss points, [i][j] with i along r and j along
    // s; [1][1] is the centre.
    feStress gaussStress_[3][3];
};
