#pragma once

// The colour button module. For now it offers the contrast text colour that the colour button's swatch
// and the data browser panel use.

#include <QColor>

namespace kol {

// Black or white text for a background colour: counts 2 when green exceeds threshold and 1 each when
// red or blue exceeds it; white when the count is below 2, black otherwise.
QColor ContrastTextColor(const QColor &color, int threshold);

} // namespace kol
