/*
 * Picks the corner for a secondary window next to the console.
 */
#include "common/window_placement.h"

#include <algorithm>

namespace kelvane {

tScreenPoint PlaceBeside(const tScreenRect& anchor, int width, int height, const tScreenRect& screen) {
    constexpr int Gap = 4;
    int x = std::max(screen.Left, screen.Right() - width);
    if (anchor.Right() + Gap + width <= screen.Right()) x = anchor.Right() + Gap;
    else if (anchor.Left - Gap - width >= screen.Left) x = anchor.Left - Gap - width;
    // Aligned with the anchor's top, raised to fit above the bottom; a window taller than the
    // screen keeps its top on it.
    const int y = std::max(screen.Top, std::min(anchor.Top, screen.Bottom() - height));
    return tScreenPoint{x, y};
}

} // namespace kelvane
