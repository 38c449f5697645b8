// contrast.h: the contrast of two colours as the WCAG measures it, and a text colour
// that stays readable on a background the window does not choose itself.
#pragma once

#include <QColor>

#include <initializer_list>

namespace Contrast {

// The level normal text needs (WCAG AA).
constexpr double readable = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor &c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ratio(const QColor &a, const QColor &b);
// The wanted text colour when it reaches the readable level on background, else black
// or white, whichever stands out more (one of them always reaches it).
QColor textOn(const QColor &wanted, const QColor &background);
// The same for text that may lie on any of several backgrounds (a bar's fill and its
// empty part): the wanted colour when it is readable on each, else black or white,
// whichever stands out more on the worst of them.
QColor textOnAll(const QColor &wanted, std::initializer_list<QColor> backgrounds);

} // namespace Contrast
