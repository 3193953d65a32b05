/*
 * Checks where a window is placed beside an anchor rectangle, for anchors in different places on a
 * screen, including a screen that does not start at the origin.
 */
#include <gtest/gtest.h>

#include "common/window_placement.h"

using namespace kelvane;

TEST(WindowPlacement, BesideTheConsoleWhereTheScreenHasRoom) {
    const tScreenRect screen{0, 0, 1920, 1080};
    struct {
        const char* Name;
        tScreenRect Anchor;
        int Width, Height;
        // Tracing the cases: right of the anchor is its right edge plus 4 (100+700+4 = 804). Left
        // is x-4-width (1000-4-400 = 596). A low window is pulled up to 1080-440 = 640. With no
        // room on either side it goes to the screen's right edge at 1920-400 = 1520.
        tScreenPoint Place;
    } cases[] = {
        {"right of it", {100, 50, 700, 600}, 400, 440, tScreenPoint{804, 50}},
        {"left when the right is short", {1000, 50, 700, 600}, 400, 440, tScreenPoint{596, 50}},
        {"kept on the screen vertically", {100, 900, 700, 600}, 400, 440, tScreenPoint{804, 640}},
        {"no room on either side: at the screen's right edge", {300, 0, 1300, 900}, 400, 440, tScreenPoint{1520, 0}},
        {"wider than the screen: its left edge", {300, 0, 1300, 900}, 2000, 440, tScreenPoint{0, 0}},
        {"exactly fits at the right edge", {0, 0, 1516, 900}, 400, 440, tScreenPoint{1520, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceBeside(c.Anchor, c.Width, c.Height, screen), c.Place) << c.Name;
    // A screen that does not start at 0 (a second monitor).
    EXPECT_EQ(PlaceBeside({2000, 100, 700, 600}, 400, 440, {1920, 0, 1280, 1024}), (tScreenPoint{2704, 100}));
}
