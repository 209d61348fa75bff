#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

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

// Sets the text at the given pixel size or, where it is wider than the room
// it is drawn in (a three-digit version with its status), as much smaller as
// it needs, rather than cut or run under its neighbour.
template <class Widget>
void SetFittedText(Widget* widget, const QString& text, int pixels, int room) {
  constexpr int kSmallest = 8;
  QFont font = widget->font();
  font.setPixelSize(pixels);
  while (font.pixelSize() > kSmallest && QFontMetrics(font).horizontalAdvance(text) > room)
    font.setPixelSize(font.pixelSize() - 1);
  widget->setFont(font);
  widget->setText(text);
}

}  // namespace firmware_widgets
