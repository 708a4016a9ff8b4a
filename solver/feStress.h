/*
 * Holds the four stress components of one plane-stress point as separate doubles, each with its
 * own get, set and add call; a default-made stress and zero() both give all four as zero.
 */
#pragma once

// Stress at one point of plane stress, components xx, yy, zz, xy.
class feStress {
public:
    feStress() = default;
    feStress(double xx, double yy, double zz, double xy) : xx_(xx), yy_(yy), zz_(zz), xy_(xy) {}
    virtual ~feStress() = default;
    feStress(const feStress&) = default;
    feStress& operator=(const feStress&) = default;

    double getSigXX() const { return xx_; }
    double getSigYY() const { return yy_; }
    double getSigZZ() const { return zz_; }
    double getSigXY() const { return xy_; }

    void setSigXX(double v) { xx_ = v; }
    void setSigYY(double v) { yy_ = v; }
    void setSigZZ(double v) { zz_ = v; }
    void setSigXY(double v) { xy_ = v; }

    void addSigXX(double v) { xx_ += v; }
    void addSigYY(double v) { yy_ += v; }
    void addSigZZ(double v) { zz_ += v; }
    void addSigXY(double v) { xy_ += v; }

    void zero() { xx_ = yy_ = zz_ = xy_ = 0.0; }

private:
    // Starting at zero lets a default-made stress be summed into with the add calls alone.
    double xx_ = 0.0;
    double yy_ = 0.0;
    double zz_ = 0.0;
    double xy_ = 0.0;
};
