#pragma once

#include <QVariant>

#include <cstdint>
#include <functional>

// A control that exists only as a drawing on a SoftGuiSurface: a rectangle in
// the surface's coordinates, a tag and two optional handlers. The surface tests
// mouse events against the rectangle and calls the mouse operations; the owning
// view draws the control in its own paint.
class SoftControl {
 public:
  // Receives the control's TagValue, so that one method can serve several
  // controls.
  using EventHandler = std::function<void(const QVariant& tag)>;

  virtual ~SoftControl() = default;

  // Run the handler (when set) with the tag.
  virtual void MouseDown();
  virtual void MouseUp();
  virtual void MouseEnter() {}
  virtual void MouseExit() {}
  virtual void Release() {}

  // Inside the rectangle, far edges included. A control that was not drawn in
  // the surface's last paint is nowhere and contains nothing.
  bool Contains(std::int64_t x, std::int64_t y) const;

  EventHandler MouseDownEvt;
  EventHandler MouseUpEvt;
  std::int64_t X = 0;
  std::int64_t Y = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  QVariant TagValue;
  // Set by drawing the control, cleared by the surface at each paint.
  bool Shown = false;
};
