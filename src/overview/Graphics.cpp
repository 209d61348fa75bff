#include "overview/Graphics.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

QColor ToQColor(Color color) { return QColor::fromRgb(static_cast<QRgb>(color | 0xFF000000u)); }

// A picture scaled to a size, as smoothly as it is shown on the panels; the
// few most recent are kept, since the same background is drawn at the same
// size on every paint.
const QImage& ScaledPicture(const QImage& picture, int width, int height) {
  struct Entry {
    qint64 key;
    QSize size;
    QImage scaled;
  };
  static std::vector<Entry> recent;
  constexpr std::size_t kKept = 4;
  const QSize size(width, height);
  auto found = std::find_if(recent.begin(), recent.end(),
                            [&](const Entry& e) { return e.key == picture.cacheKey() && e.size == size; });
  if (found == recent.end()) {
    if (recent.size() == kKept) recent.pop_back();
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    found = recent.insert(recent.begin(), Entry{picture.cacheKey(), size, std::move(scaled)});
  } else if (found != recent.begin()) {
    std::rotate(recent.begin(), found, found + 1);
    found = recent.begin();
  }
  return found->scaled;
}

// A font whose line height stopped growing would otherwise keep the loop
// going for ever; real fonts reach the limit long before this.
double MaxFittedSize(double limit) { return 4.0 * limit + 4.0; }

}  // namespace

void Graphics::FitTextSize(double limit) {
  float size = 1.0f;
  SetTextSize(size);
  while (TextHeight() < limit && size < MaxFittedSize(limit)) {
    size += 1.0f;
    SetTextSize(size);
  }
  SetTextSize(size - 1.0f);
}

QPainterGraphics::QPainterGraphics(QPainter& painter, int width, int height, const QImage* readBack, Color background)
    : painter_(painter),
      width_(width),
      height_(height),
      readBack_(readBack),
      background_(background),
      font_(painter.font()) {
  textSize_ = font_.pointSizeF() > 0 ? font_.pointSizeF() : 0.0;
  const QPaintDevice* device = painter.device();
  fontKey_ = font_.family() + QLatin1Char('/') + QString::number(font_.weight()) + QLatin1Char('/') +
             QString::number(font_.italic()) + QLatin1Char('/') + QString::number(device ? device->logicalDpiY() : 0);
}

void QPainterGraphics::SetTextSize(double size) {
  if (size == textSize_) return;
  textSize_ = size;
  if (HasText()) font_.setPointSizeF(size);
  metrics_.reset();
}

const QFontMetricsF& QPainterGraphics::Metrics() {
  if (!metrics_) metrics_.emplace(font_, painter_.device());
  return *metrics_;
}

void QPainterGraphics::FillRect(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0) return;
  painter_.fillRect(QRectF(x, y, width, height), ToQColor(foreColor_));
}

void QPainterGraphics::DrawRect(double x, double y, double width, double height) {
  if (width <= 0 || height <= 0 || penWidth_ <= 0 || penHeight_ <= 0) return;
  const double pw = std::min(penWidth_, width);
  const double ph = std::min(penHeight_, height);
  const QColor color = ToQColor(foreColor_);
  painter_.fillRect(QRectF(x, y, width, ph), color);
  painter_.fillRect(QRectF(x, y + height - ph, width, ph), color);
  if (height > 2 * ph) {
    painter_.fillRect(QRectF(x, y + ph, pw, height - 2 * ph), color);
    painter_.fillRect(QRectF(x + width - pw, y + ph, pw, height - 2 * ph), color);
  }
}

void QPainterGraphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (penWidth_ <= 0 || penHeight_ <= 0) return;
  // The pen's top left corner follows the path, so its stroke is centred
  // half a pen to the right of and below it.
  const QPointF shift(penWidth_ / 2, penHeight_ / 2);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(QPen(ToQColor(foreColor_), (penWidth_ + penHeight_) / 2, Qt::SolidLine, Qt::SquareCap));
  painter_.drawLine(QPointF(x1, y1) + shift, QPointF(x2, y2) + shift);
  painter_.restore();
}

void QPainterGraphics::DrawString(const QString& text, double x, double baseline) {
  if (!HasText() || text.isEmpty()) return;
  painter_.setFont(font_);
  painter_.setPen(ToQColor(foreColor_));
  painter_.drawText(QPointF(x, baseline), text);
}

double QPainterGraphics::StringWidth(const QString& text) { return HasText() ? Metrics().horizontalAdvance(text) : 0.0; }

double QPainterGraphics::TextHeight() { return HasText() ? Metrics().height() : 0.0; }

double QPainterGraphics::TextAscent() { return HasText() ? Metrics().ascent() : 0.0; }

void QPainterGraphics::DrawPicture(const QImage& picture, double x, double y, double width, double height,
                                   double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  if (picture.isNull() || width <= 0 || height <= 0) return;
  const QRectF source(sourceX, sourceY, sourceWidth, sourceHeight);
  const bool whole = source == QRectF(picture.rect());
  const bool scaled = width != sourceWidth || height != sourceHeight;
  // Scaling a large picture on every paint would cost more than the rest of
  // the paint together; a whole picture is scaled once per size.
  if (whole && scaled && width == std::trunc(width) && height == std::trunc(height) && width <= QWIDGETSIZE_MAX &&
      height <= QWIDGETSIZE_MAX) {
    painter_.drawImage(QPointF(x, y), ScaledPicture(picture, static_cast<int>(width), static_cast<int>(height)));
    return;
  }
  painter_.drawImage(QRectF(x, y, width, height), picture, source);
}

Color QPainterGraphics::Pixel(int x, int y) const {
  if (readBack_ && readBack_->valid(x, y)) return readBack_->pixel(x, y) & 0xFFFFFFu;
  return background_;
}

void QPainterGraphics::FitTextSize(double limit) {
  // Measuring a font at one size after another is the costly part of a
  // paint, and the answer never changes for a font, a device and a limit.
  using Key = std::pair<QString, double>;
  static std::map<Key, double> fitted;
  Key key(fontKey_, limit);
  auto found = fitted.find(key);
  if (found == fitted.end()) {
    Graphics::FitTextSize(limit);
    found = fitted.emplace(std::move(key), textSize_).first;
  }
  SetTextSize(found->second);
}
