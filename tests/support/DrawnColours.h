#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace tarnwick::test {

// WCAG 2 contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// What a widget looks like on screen: its window drawn, cut to the widget's rectangle, so that a
// transparent widget shows the background it stands on.
QImage DrawnImage(const QWidget* widget);

// The most frequent colour of `image` (its background) and the colour that stands out most against
// it (the strongest stroke of its text or picture).
struct DrawnColours
{
    QColor background;
    QColor strongest;
    double contrast() const { return ContrastRatio(background, strongest); }
};
DrawnColours MeasureColours(const QImage& image);

} // namespace tarnwick::test
