#include "kox_ColorButton.h"

namespace kol {

QColor ContrastTextColor(const QColor &color, int threshold)
{
    const QColor rgb = color.toRgb();
    int count = 0;
    if (rgb.green() > threshold)
        count += 2;
    if (rgb.red() > threshold)
        ++count;
    if (rgb.blue() > threshold)
        ++count;
    return count < 2 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace kol
