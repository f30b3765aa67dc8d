#include "chrome/ErrorColour.h"

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

// WCAG 2 relative luminance.
double Luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double Contrast(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

QColor ErrorTextColour(const QColor& background)
{
    // #A00000 keeps 4.5:1 on anything from white down to #C0C0C0 (8.6:1 on white); #FF8C8C on
    // anything from #004080 down to black (5.9:1 on #003060).
    const QColor dark(0xA0, 0x00, 0x00);
    const QColor light(0xFF, 0x8C, 0x8C);
    return Contrast(dark, background) >= Contrast(light, background) ? dark : light;
}

} // namespace tarnwick
