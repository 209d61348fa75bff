/*
 * Turns each drawing call into an Op and appends it to ops_, stamped with the colour, text size
 * and pen size current at that call. The query methods filter that list in drawing order.
 */
#include "RecordingGraphics.h"

// State is copied at record time, so a later SetForeColor does not change Ops already drawn.
void RecordingGraphics::Record(Op op) {
  op.color = color_;
  op.textSize = textSize_;
  op.penWidth = penWidth_;
  op.penHeight = penHeight_;
  ops_.push_back(std::move(op));
}

// For a line, w and h hold the end point rather than a size.
RecordingGraphics::Op RecordingGraphics::Shape(Kind kind, double x, double y, double w, double h) {
  Op op;
  op.kind = kind;
  op.x = x;
  op.y = y;
  op.w = w;
  op.h = h;
  return op;
}

// The baseline is stored in y, and w and h stay 0.
void RecordingGraphics::DrawString(const QString& text, double x, double baseline) {
  Op op = Shape(Kind::DrawString, x, baseline, 0, 0);
  op.text = text;
  Record(std::move(op));
}

void RecordingGraphics::DrawPicture(const QImage& picture, double x, double y, double w, double h, double sx,
                                    double sy, double sw, double sh) {
  Op op = Shape(Kind::DrawPicture, x, y, w, h);
  op.sourceX = sx;
  op.sourceY = sy;
  op.sourceWidth = sw;
  op.sourceHeight = sh;
  // Only the image's cache key is kept, not its pixels, so a test can compare images by identity.
  op.pictureKey = picture.cacheKey();
  Record(std::move(op));
}

std::vector<RecordingGraphics::Op> RecordingGraphics::OfKind(Kind kind) const {
  std::vector<Op> found;
  for (const Op& op : ops_)
    if (op.kind == kind) found.push_back(op);
  return found;
}

std::vector<QString> RecordingGraphics::Texts() const {
  std::vector<QString> texts;
  for (const Op& op : ops_)
    if (op.kind == Kind::DrawString) texts.push_back(op.text);
  return texts;
}

// The pointer points into ops_; any later drawing call or Clear can invalidate it.
const RecordingGraphics::Op* RecordingGraphics::FindText(const QString& text) const {
  for (const Op& op : ops_)
    if (op.kind == Kind::DrawString && op.text == text) return &op;
  return nullptr;
}

// Only DrawRect counts, not FillRect, and the colour must match exactly.
std::vector<RecordingGraphics::Op> RecordingGraphics::Frames(Color color) const {
  std::vector<Op> found;
  for (const Op& op : ops_)
    if (op.kind == Kind::DrawRect && op.color == color) found.push_back(op);
  return found;
}
