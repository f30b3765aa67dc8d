#include "base/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

const QRect Screen(0, 0, 1280, 960);

} // namespace

TEST(WindowPlacementTest, aWindowPastAnEdgeComesBackInside)
{
    struct Case
    {
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 50, 883, 573}, {100, 50}},    // inside: stays
        {{300, 50, 1108, 573}, {172, 50}},   // past the right edge
        {{-40, -10, 600, 400}, {0, 0}},      // past the top left corner
        {{900, 700, 600, 400}, {680, 560}},  // past the bottom right corner
        {{200, 100, 1400, 1000}, {0, 0}},    // larger than the screen: its top left corner shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionInside(c.frame, Screen), c.expected) << c.frame.x() << "," << c.frame.width();
    // An area that does not start at the origin (a second screen, a panel at the top).
    EXPECT_EQ(PositionInside(QRect(1200, 0, 400, 300), QRect(1280, 30, 1024, 738)), QPoint(1280, 30));
}

TEST(WindowPlacementTest, aLogWindowGoesBesideItsDialog)
{
    struct Case
    {
        QRect owner;
        QPoint expected;
    };
    const QSize log(500, 400);
    const Case cases[] = {
        {{100, 100, 600, 500}, {700, 100}},  // room on the right
        {{700, 100, 500, 500}, {200, 100}},  // room on the left only
        {{300, 100, 792, 573}, {780, 100}},  // room on neither side: as far right as the screen goes
        {{100, 800, 600, 500}, {700, 560}},  // a low dialog: the window still ends inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionBeside(c.owner, log, Screen), c.expected) << c.owner.x() << "," << c.owner.y();
}
