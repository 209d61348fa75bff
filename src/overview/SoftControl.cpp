/*
 * Handlers run only when set; the hit test includes both far edges and needs Shown.
 */
#include "overview/SoftControl.h"

void SoftControl::MouseDown() {
  if (MouseDownEvt) MouseDownEvt(TagValue);
}

void SoftControl::MouseUp() {
  if (MouseUpEvt) MouseUpEvt(TagValue);
}

bool SoftControl::Contains(std::int64_t x, std::int64_t y) const {
  return Shown && X <= x && x <= X + Width && Y <= y && y <= Y + Height;
}
