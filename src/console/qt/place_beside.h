#pragma once
// Opens a secondary window beside another (the console) instead of over it.
class QWidget;

namespace kelvane {

// Moves window next to anchor where the anchor's screen has room (see
// PlaceBeside); leaves it to the window manager when the anchor is not shown.
void PlaceBesideWindow(QWidget& window, const QWidget* anchor);

} // namespace kelvane
