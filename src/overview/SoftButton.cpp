/*
 * Keeps a pressed or normal state that each mouse operation sets after the base handler runs, and
 * draws the button from its stored place, size, colours and caption. Drawing also marks it shown,
 * and only a shown control can be hit by the surface.
 */
#include "overview/SoftButton.h"

void SoftButton::MouseDown() {
  SoftControl::MouseDown();
  State = eState::Pressed;
}

void SoftButton::MouseUp() {
  SoftControl::MouseUp();
  State = eState::Normal;
}

void SoftButton::Render(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  SetPosition(x, y);
  SetSize(w, h);
  Render(g);
}

void SoftButton::SetColor(Color fill, Color text) {
  FillColor = fill;
  TextColor = text;
}

void SoftButton::SetPosition(std::int64_t x, std::int64_t y) {
  X = x;
  Y = y;
}

void SoftButton::SetSize(std::int64_t w, std::int64_t h) {
  Width = w;
  Height = h;
}

void SoftButton::Render(Graphics& g) {
  // Marks the button as drawn in this paint, so Contains can hit it.
  Shown = true;
  const double pw = g.PenWidth();
  const double ph = g.PenHeight();
  const double x = static_cast<double>(X);
  const double y = static_cast<double>(Y);
  const double w = static_cast<double>(Width);
  const double h = static_cast<double>(Height);
  // Pressed, the face moves onto the shadow's place and the shadow goes.
  const bool pressed = State == eState::Pressed;
  const double dx = pressed ? pw : 0.0;
  const double dy = pressed ? ph : 0.0;

  g.SetForeColor(FillColor);
  g.FillRect(x + dx, y + dy, w, h);
  if (!pressed) {
    g.SetForeColor(0x000000);
    // With pen 3: a strip 3 high under the face, shifted 3 right, and a strip 3 wide at its right
    // edge, shifted 3 down.
    g.FillRect(x + pw, y + h, w, ph);
    g.FillRect(x + w, y + ph, pw, h);
  }
  g.SetForeColor(TextColor);
  if (Caption.isEmpty()) return;
  const double sw = g.StringWidth(Caption);
  const double th = g.TextHeight();
  const double asc = g.TextAscent();
  g.DrawString(Caption, x + (w - sw) / 2 + dx, y + (h - th) / 2 + asc + dy);
}
