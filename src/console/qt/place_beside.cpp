#include "console/qt/place_beside.h"

#include <QScreen>
#include <QWidget>

#include "common/window_placement.h"

namespace kelvane {

namespace {

tScreenRect ToScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

} // namespace

void PlaceBesideWindow(QWidget& window, const QWidget* anchor) {
    if (!anchor || !anchor->isVisible() || !anchor->screen()) return;
    // A window not shown yet has no frame: it gets the anchor's decorations.
    const QSize decorations = anchor->frameGeometry().size() - anchor->geometry().size();
    const QSize outer = window.size() + decorations;
    const tScreenPoint place = PlaceBeside(ToScreenRect(anchor->frameGeometry()), outer.width(), outer.height(),
                                           ToScreenRect(anchor->screen()->availableGeometry()));
    window.move(place.X, place.Y);
}

} // namespace kelvane
