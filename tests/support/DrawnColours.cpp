/*
 * Measures what a widget really shows on screen. DrawnImage grabs the widget's rectangle from its
 * whole window, so the pixels include whatever lies behind a transparent widget. MeasureColours
 * then counts each pixel colour, takes the most frequent one as the background, and picks the
 * colour with the highest contrast ratio against it.
 */
#include "DrawnColours.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarnwick::test {

namespace {

double channel(double value)
{
    const double c = value / 255.0;
    // Turns an sRGB byte into linear light: 0 gives 0 and 255 gives 1. Below 0.04045 the curve is
    // a straight line.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The 0.05 keeps the ratio finite for black: white against black gives (1 + 0.05) / (0 + 0.05)
    // = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage DrawnImage(const QWidget* widget)
{
    const QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return const_cast<QWidget*>(window)->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

DrawnColours MeasureColours(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    DrawnColours colours;
    // Starting below zero lets the first counted colour always win. Among equal counts, the first
    // in hash order stays.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            colours.background = QColor(it.key());
        }
    }
    colours.strongest = colours.background;
    // Starting from the background (ratio 1), a colour replaces the current one only when its
    // contrast is strictly higher.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (ContrastRatio(colours.background, QColor(it.key())) > colours.contrast())
            colours.strongest = QColor(it.key());
    }
    return colours;
}

} // namespace tarnwick::test
