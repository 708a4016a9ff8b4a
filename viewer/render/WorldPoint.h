#pragma once

// A point (or a size, or an offset) in world, that is model, coordinates.
struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
};
