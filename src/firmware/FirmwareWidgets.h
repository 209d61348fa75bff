#pragma once

#include <QFont>

namespace firmware_widgets {

// The firmware windows size their fonts in pixels, as they place their
// controls; returns the widget for use in one expression.
template <class Widget>
Widget* Sized(Widget* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  widget->setFont(font);
  return widget;
}

}  // namespace firmware_widgets
