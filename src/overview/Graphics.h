#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// A colour as the panels hold it: red in bits 16 to 23, green in 8 to 15,
// blue in 0 to 7, the top byte unused; 0 is black.
using Color = std::uint32_t;

// What the panels draw with: a drawing colour, a text size and a pen, and the
// few primitives the overview and caster pictures are made of. Positions are
// points from the top left corner; text is drawn on one line with its
// baseline at the given y. Panels draw through this interface so that a test
// can record what is drawn without depending on fonts.
class Graphics {
 public:
  virtual ~Graphics() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual Color ForeColor() const = 0;
  virtual void SetForeColor(Color color) = 0;
  // Text size in points; 0 or less draws no text and measures nothing.
  virtual double TextSize() const = 0;
  virtual void SetTextSize(double size) = 0;
  // The pen's size; a frame or line covers the pen's extent to the right of
  // and below the path it follows.
  virtual double PenWidth() const = 0;
  virtual double PenHeight() const = 0;
  virtual void SetPenWidth(double width) = 0;
  virtual void SetPenHeight(double height) = 0;

  virtual void FillRect(double x, double y, double width, double height) = 0;
  // A frame one pen thick inside the rectangle.
  virtual void DrawRect(double x, double y, double width, double height) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void DrawString(const QString& text, double x, double baseline) = 0;
  virtual double StringWidth(const QString& text) = 0;
  virtual double TextHeight() = 0;
  virtual double TextAscent() = 0;
  // The source rectangle of the picture scaled into the destination one.
  virtual void DrawPicture(const QImage& picture, double x, double y, double width, double height, double sourceX,
                           double sourceY, double sourceWidth, double sourceHeight) = 0;
  // The colour already at that point.
  virtual Color Pixel(int x, int y) const = 0;

  // The largest text size whose line height stays below the limit: steps
  // from size 1 upward while the line height is below the limit and then
  // takes one step back (0 when size 1 already reaches it). The size stays
  // set. Implementations may remember the answer, since it depends only on the
  // font and the limit.
  virtual void FitTextSize(double limit);
};

struct DrawnItem;

// Graphics on a QPainter: the widget's paint event or a picture. The painter's
// font gives the face; this object sets only its size.
class QPainterGraphics : public Graphics {
 public:
  // background: what Pixel reports where the device cannot be read back.
  QPainterGraphics(QPainter& painter, int width, int height, const QImage* readBack = nullptr,
                   Color background = 0xFFFFFF);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  Color ForeColor() const override { return foreColor_; }
  void SetForeColor(Color color) override { foreColor_ = color; }
  double TextSize() const override { return textSize_; }
  void SetTextSize(double size) override;
  double PenWidth() const override { return penWidth_; }
  double PenHeight() const override { return penHeight_; }
  void SetPenWidth(double width) override { penWidth_ = width; }
  void SetPenHeight(double height) override { penHeight_ = height; }

  void FillRect(double x, double y, double width, double height) override;
  void DrawRect(double x, double y, double width, double height) override;
  void DrawLine(double x1, double y1, double x2, double y2) override;
  void DrawString(const QString& text, double x, double baseline) override;
  double StringWidth(const QString& text) override;
  double TextHeight() override;
  double TextAscent() override;
  void DrawPicture(const QImage& picture, double x, double y, double width, double height, double sourceX,
                   double sourceY, double sourceWidth, double sourceHeight) override;
  Color Pixel(int x, int y) const override;

  // Remembers each fitted size by font and limit for the whole run.
  void FitTextSize(double limit) override;

  // From here on draws only inside the region, and skips at once whatever
  // lies wholly outside it: a panel that repaints a few boxes walks its whole
  // picture, but pays only for what touches them.
  void SetClip(const QRegion& region);
  // Draws the listed picture again inside the region only, as the drawing
  // that made the list would draw it there.
  void Replay(const std::vector<DrawnItem>& items, const QRegion& region);

 protected:
  // The points each primitive may touch, antialiased edges included; a draw
  // that would change nothing gives an empty rectangle.
  QRect FillBounds(double x, double y, double width, double height) const;
  QRect LineBounds(double x1, double y1, double x2, double y2) const;
  QRect StringBounds(const QString& text, double x, double baseline);
  bool Skipped(const QRect& bounds) const { return bounds.isEmpty() || (clip_ && !clip_->intersects(bounds)); }
  // Runs the draw once for each rectangle of the clip that meets the bounds,
  // clipped to that rectangle alone.
  void DrawInClipRects(const QRect& bounds, const std::function<void()>& draw);
  void SetClipRect(const QRect& rect);
  void Draw(const DrawnItem& item);

 private:
  struct LaidOutText;
  struct LaidOutTexts;
  bool HasText() const { return textSize_ > 0.0; }
  // What a fitted size depends on besides the limit.
  static QString FontKey(const QFont& font, int dpi);
  // The laid-out texts, font and metrics of the current font and size.
  LaidOutTexts& Texts();
  // The text measured and laid out once at the current font and size; the
  // most recent few hundred are kept, since values come back (noise around
  // a load shows a handful of texts).
  const LaidOutText& Layout(const QString& text);

  QPainter& painter_;
  int width_;
  int height_;
  const QImage* readBack_;
  Color background_;
  Color foreColor_ = 0;
  double textSize_ = 0.0;
  double penWidth_ = 1.0;
  double penHeight_ = 1.0;
  QFont font_;
  QString fontKey_;  // what a fitted size depends on besides the limit
  LaidOutTexts* laidOut_ = nullptr;  // those of the current font and size
  unsigned laidOutGeneration_ = 0;
  std::optional<QRegion> clip_;
};

// What a paint draws, primitive by primitive, with the points each touches:
// two lists of the same picture at different moments tell which points
// changed between them.
struct DrawnItem {
  enum class Kind { Fill, Frame, Line, Text, Picture };
  Kind kind;
  Color color;
  double x, y, width, height;  // a line: x, y to width, height
  double penWidth, penHeight, textSize;
  QString text;
  qint64 picture;  // the picture's cache key and its source rectangle
  QRectF source;
  QRect bounds;
  QRect covered;  // a fill: the points it surely paints over
  QImage image;   // the picture itself, for drawing the item again
  bool operator==(const DrawnItem& other) const;
};
using DrawingList = std::vector<DrawnItem>;

// The points that differ between two lists of a picture: the old and new
// places of every item that changed. A list of another length means another
// arrangement: then every point counts as changed.
QRegion ChangedRegion(const DrawingList& before, const DrawingList& after, const QRect& whole);

// Graphics that draws nothing and lists what it would draw: measures text
// with the painter's font and device, as the real paint does.
class DrawingListGraphics : public QPainterGraphics {
 public:
  using QPainterGraphics::QPainterGraphics;

  void FillRect(double x, double y, double width, double height) override;
  void DrawRect(double x, double y, double width, double height) override;
  void DrawLine(double x1, double y1, double x2, double y2) override;
  void DrawString(const QString& text, double x, double baseline) override;
  void DrawPicture(const QImage& picture, double x, double y, double width, double height, double sourceX,
                   double sourceY, double sourceWidth, double sourceHeight) override;

  DrawingList Take() { return std::move(items_); }

 private:
  DrawnItem Item(DrawnItem::Kind kind, double x, double y, double width, double height, QRect bounds) const;

  DrawingList items_;
};
