#pragma once

#include "overview/Graphics.h"

#include <QImage>
#include <QString>

#include <vector>

// Graphics that draw nothing and remember every drawing call with the state
// it was made in. Its font is a made-up one with simple metrics, so layouts
// can be checked to the point: the line height is 1.25 times the text size,
// the ascent equals the size and each character is half the size wide.
class RecordingGraphics : public Graphics {
 public:
  enum class Kind { FillRect, DrawRect, DrawLine, DrawString, DrawPicture };
  struct Op {
    Kind kind = Kind::FillRect;
    double x = 0, y = 0, w = 0, h = 0;  // a rectangle; a line from (x, y) to (w, h)
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    QString text;
    qint64 pictureKey = 0;  // QImage::cacheKey of the picture drawn
    Color color = 0;
    double textSize = 0, penWidth = 0, penHeight = 0;
  };

  static constexpr double kLineHeightPerSize = 1.25;
  static constexpr double kCharWidthPerSize = 0.5;

  RecordingGraphics(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  Color ForeColor() const override { return color_; }
  void SetForeColor(Color color) override { color_ = color; }
  double TextSize() const override { return textSize_; }
  void SetTextSize(double size) override { textSize_ = size; }
  double PenWidth() const override { return penWidth_; }
  double PenHeight() const override { return penHeight_; }
  void SetPenWidth(double width) override { penWidth_ = width; }
  void SetPenHeight(double height) override { penHeight_ = height; }

  void FillRect(double x, double y, double w, double h) override { Record(Shape(Kind::FillRect, x, y, w, h)); }
  void DrawRect(double x, double y, double w, double h) override { Record(Shape(Kind::DrawRect, x, y, w, h)); }
  void DrawLine(double x1, double y1, double x2, double y2) override {
    Record(Shape(Kind::DrawLine, x1, y1, x2, y2));
  }
  void DrawString(const QString& text, double x, double baseline) override;
  double StringWidth(const QString& text) override { return Size() * kCharWidthPerSize * text.size(); }
  double TextHeight() override { return Size() * kLineHeightPerSize; }
  double TextAscent() override { return Size(); }
  void DrawPicture(const QImage& picture, double x, double y, double w, double h, double sx, double sy, double sw,
                   double sh) override;
  Color Pixel(int, int) const override { return PixelColor; }

  // What was drawn, in order.
  const std::vector<Op>& Ops() const { return ops_; }
  std::vector<Op> OfKind(Kind kind) const;
  // The texts drawn, in order.
  std::vector<QString> Texts() const;
  // The first text drawn that equals text; nullptr when none.
  const Op* FindText(const QString& text) const;
  // Frames drawn in that colour, in order.
  std::vector<Op> Frames(Color color) const;
  void Clear() { ops_.clear(); }

  Color PixelColor = 0xFFFFFF;  // what every point reads before anything is drawn

 private:
  double Size() const { return textSize_ > 0 ? textSize_ : 0.0; }
  static Op Shape(Kind kind, double x, double y, double w, double h);
  void Record(Op op);

  int width_;
  int height_;
  Color color_ = 0;
  double textSize_ = 12;
  double penWidth_ = 1;
  double penHeight_ = 1;
  std::vector<Op> ops_;
};
