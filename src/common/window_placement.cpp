#include "common/window_placement.h"

#include <algorithm>

namespace kelvane {

std::optional<tScreenPoint> PlaceBeside(const tScreenRect& anchor, int width, int height, const tScreenRect& screen) {
    constexpr int Gap = 4;
    int x = 0;
    if (anchor.Right() + Gap + width <= screen.Right()) x = anchor.Right() + Gap;
    else if (anchor.Left - Gap - width >= screen.Left) x = anchor.Left - Gap - width;
    else return std::nullopt;
    const int y = std::max(screen.Top, std::min(anchor.Top, screen.Bottom() - height));
    return tScreenPoint{x, y};
}

} // namespace kelvane
