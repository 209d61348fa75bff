#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstdint>
#include <optional>

class QImage;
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

 private:
  bool HasText() const { return textSize_ > 0.0; }
  const QFontMetricsF& Metrics();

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
  std::optional<QFontMetricsF> metrics_;
};
