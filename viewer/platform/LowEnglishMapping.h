#pragma once

// The low-English mapping between device pixels and logical units:
// one logical unit is 0.01 inch, the logical y axis points up and both
// systems share the origin (the top-left corner of the drawing surface),
// so points on the surface have logical y <= 0.
//
//   logical x =  device x * 100 / dpiX      device x =  logical x * dpiX / 100
//   logical y = -device y * 100 / dpiY      device y = -logical y * dpiY / 100
//
// Each quotient is rounded to the nearest integer, halves away from zero,
// so a conversion is symmetric about the origin and the coarser of the two
// grids survives a round trip (device -> logical -> device is exact when
// dpi <= 100, logical -> device -> logical when dpi >= 100).
namespace lowenglish {

constexpr int unitsPerInch = 100;

// a * b / c rounded to nearest, halves away from zero; c > 0.
int mulDivRounded(int a, int b, int c);

inline int deviceToLogicalX(int x, int dpiX) { return mulDivRounded(x, unitsPerInch, dpiX); }
inline int deviceToLogicalY(int y, int dpiY) { return mulDivRounded(-y, unitsPerInch, dpiY); }
inline int logicalToDeviceX(int x, int dpiX) { return mulDivRounded(x, dpiX, unitsPerInch); }
inline int logicalToDeviceY(int y, int dpiY) { return mulDivRounded(-y, dpiY, unitsPerInch); }

} // namespace lowenglish
