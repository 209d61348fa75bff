#include "overview/Graphics.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QHash>
#include <QPen>
#include <QStaticText>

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

// Antialiased edges reach into the next point; glyphs may reach past their
// advance. What a primitive touches is taken this much wider on each side.
constexpr double kEdge = 2.0;

// Whole points around a rectangle, kept within a range no panel exceeds, so
// no coordinate overflows an int.
QRect Aligned(const QRectF& r) {
  constexpr double kFar = 1.0e7;
  const QRectF kept = r.intersected(QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar));
  return kept.isEmpty() ? QRect() : kept.toAlignedRect();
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
  fontKey_ = FontKey(font_, device ? device->logicalDpiY() : 0);
}

// Every paint makes graphics of the same font: the key is built once for it.
QString QPainterGraphics::FontKey(const QFont& font, int dpi) {
  static QFont lastFont;
  static int lastDpi = -1;
  static QString lastKey;
  if (dpi != lastDpi || font != lastFont) {
    lastKey = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') +
              QString::number(font.italic()) + QLatin1Char('/') + QString::number(dpi);
    lastFont = font;
    lastDpi = dpi;
  }
  return lastKey;
}

void QPainterGraphics::SetTextSize(double size) {
  if (size == textSize_) return;
  textSize_ = size;
  if (HasText()) font_.setPointSizeF(size);
  laidOut_ = nullptr;
}

struct QPainterGraphics::LaidOutText {
  double advance = 0.0;
  QRectF ink;  // from the pen position on the baseline
  QStaticText text;
};

struct QPainterGraphics::LaidOutTexts {
  QFont font;  // at the size: its engine is looked up once, not at each size change
  std::optional<QFontMetricsF> metrics;
  // Asked for by every text and box: each question to the metrics looks the
  // font's engine up again.
  double ascent = 0.0;
  double height = 0.0;
  QHash<QString, LaidOutText> texts;
};

namespace {

// The texts laid out so far, by font and size. A window dragged through many
// sizes would keep adding sizes: past a limit everything is forgotten, and
// the generation tells graphics that still point into it.
struct TextStore {
  static constexpr std::size_t kSizesKept = 48;
  static constexpr qsizetype kTextsKept = 512;  // per font and size
  unsigned generation = 1;
};

}  // namespace

QPainterGraphics::LaidOutTexts& QPainterGraphics::Texts() {
  static TextStore store;
  static std::map<std::pair<QString, double>, LaidOutTexts> all;
  if (!laidOut_ || laidOutGeneration_ != store.generation) {
    if (all.size() >= TextStore::kSizesKept) {
      all.clear();
      ++store.generation;
    }
    LaidOutTexts& texts = all[{fontKey_, textSize_}];
    if (!texts.metrics) {
      texts.font = font_;
      texts.metrics.emplace(font_, painter_.device());
      texts.ascent = texts.metrics->ascent();
      texts.height = texts.metrics->height();
    }
    laidOut_ = &texts;
    laidOutGeneration_ = store.generation;
  }
  return *laidOut_;
}


const QPainterGraphics::LaidOutText& QPainterGraphics::Layout(const QString& text) {
  LaidOutTexts& all = Texts();
  QHash<QString, LaidOutText>& texts = all.texts;
  auto found = texts.constFind(text);
  if (found != texts.constEnd()) return *found;
  if (texts.size() >= TextStore::kTextsKept) texts.clear();
  LaidOutText entry;
  entry.advance = all.metrics->horizontalAdvance(text);
  entry.ink = all.metrics->boundingRect(text);
  entry.text.setText(text);
  entry.text.setTextFormat(Qt::PlainText);
  entry.text.prepare(QTransform(), all.font);
  return *texts.insert(text, std::move(entry));
}

void QPainterGraphics::SetClip(const QRegion& region) {
  clip_ = region;
  painter_.setClipRegion(region);
}

void QPainterGraphics::SetClipRect(const QRect& rect) {
  clip_ = QRegion(rect);
  painter_.setClipRect(rect);
}

// One rectangle of the region at a time: there the last fill that covers it
// hides everything listed before it, and a clip of one rectangle keeps the
// painter on its fast paths.
void QPainterGraphics::Replay(const DrawingList& items, const QRegion& region) {
  for (const QRect& r : region) {
    std::size_t first = 0;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i].covered.contains(r)) {
        first = i;
        break;
      }
    }
    SetClipRect(r);
    for (std::size_t i = first; i < items.size(); ++i)
      if (items[i].bounds.intersects(r)) Draw(items[i]);
  }
}

void QPainterGraphics::Draw(const DrawnItem& item) {
  SetForeColor(item.color);
  SetPenWidth(item.penWidth);
  SetPenHeight(item.penHeight);
  SetTextSize(item.textSize);
  switch (item.kind) {
    case DrawnItem::Kind::Fill: FillRect(item.x, item.y, item.width, item.height); break;
    case DrawnItem::Kind::Frame: DrawRect(item.x, item.y, item.width, item.height); break;
    case DrawnItem::Kind::Line: DrawLine(item.x, item.y, item.width, item.height); break;
    case DrawnItem::Kind::Text: DrawString(item.text, item.x, item.y); break;
    case DrawnItem::Kind::Picture:
      DrawPicture(item.image, item.x, item.y, item.width, item.height, item.source.x(), item.source.y(),
                  item.source.width(), item.source.height());
      break;
  }
}

// Under a clip of many rectangles the painter blends a large draw line by
// line and hands the lines to worker threads, waking them on every paint;
// clipped to one rectangle at a time it copies the same points as an
// unclipped draw, on this thread.
void QPainterGraphics::DrawInClipRects(const QRect& bounds, const std::function<void()>& draw) {
  for (const QRect& r : *clip_) {
    if (!r.intersects(bounds)) continue;
    painter_.setClipRect(r);
    draw();
  }
  painter_.setClipRegion(*clip_);
}

QRect QPainterGraphics::FillBounds(double x, double y, double width, double height) const {
  if (!(width > 0 && height > 0)) return {};
  return Aligned(QRectF(x, y, width, height));
}

QRect QPainterGraphics::LineBounds(double x1, double y1, double x2, double y2) const {
  if (penWidth_ <= 0 || penHeight_ <= 0) return {};
  const QPointF shift(penWidth_ / 2, penHeight_ / 2);
  const double reach = (penWidth_ + penHeight_) / 2 + kEdge;
  const QRectF path = QRectF(QPointF(x1, y1) + shift, QPointF(x2, y2) + shift).normalized();
  return Aligned(path.adjusted(-reach, -reach, reach, reach));
}

QRect QPainterGraphics::StringBounds(const QString& text, double x, double baseline) {
  if (!HasText() || text.isEmpty()) return {};
  const LaidOutText& laidOut = Layout(text);
  const QRectF line(x, baseline - Texts().ascent, laidOut.advance, Texts().height);
  const QRectF ink = laidOut.ink.translated(x, baseline);
  return Aligned(line.united(ink).adjusted(-kEdge, -kEdge, kEdge, kEdge));
}

void QPainterGraphics::FillRect(double x, double y, double width, double height) {
  const QRect bounds = FillBounds(x, y, width, height);
  if (Skipped(bounds)) return;
  const QRectF area(x, y, width, height);
  if (!clip_) {
    painter_.fillRect(area, ToQColor(foreColor_));
    return;
  }
  // Piece by piece: a large fill under a clip would otherwise cost as much as
  // without it. Pieces end on whole points, so they cover what the whole does.
  for (const QRect& r : *clip_) {
    const QRectF piece = area.intersected(QRectF(r));
    if (!piece.isEmpty()) painter_.fillRect(piece, ToQColor(foreColor_));
  }
}

void QPainterGraphics::DrawRect(double x, double y, double width, double height) {
  if (penWidth_ <= 0 || penHeight_ <= 0 || Skipped(FillBounds(x, y, width, height))) return;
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
  if (Skipped(LineBounds(x1, y1, x2, y2))) return;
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
  if (Skipped(StringBounds(text, x, baseline))) return;
  painter_.setFont(Texts().font);
  painter_.setPen(ToQColor(foreColor_));
  painter_.drawStaticText(QPointF(x, baseline - Texts().ascent), Layout(text).text);
}

double QPainterGraphics::StringWidth(const QString& text) { return HasText() ? Layout(text).advance : 0.0; }

double QPainterGraphics::TextHeight() { return HasText() ? Texts().height : 0.0; }

double QPainterGraphics::TextAscent() { return HasText() ? Texts().ascent : 0.0; }

void QPainterGraphics::DrawPicture(const QImage& picture, double x, double y, double width, double height,
                                   double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  if (picture.isNull() || Skipped(FillBounds(x, y, width, height))) return;
  const QRectF source(sourceX, sourceY, sourceWidth, sourceHeight);
  const bool whole = source == QRectF(picture.rect());
  const bool scaled = width != sourceWidth || height != sourceHeight;
  // Scaling a large picture on every paint would cost more than the rest of
  // the paint together; a whole picture is scaled once per size.
  if (whole && scaled && width == std::trunc(width) && height == std::trunc(height) && width <= QWIDGETSIZE_MAX &&
      height <= QWIDGETSIZE_MAX) {
    const QImage& scaled = ScaledPicture(picture, static_cast<int>(width), static_cast<int>(height));
    if (!clip_) {
      painter_.drawImage(QPointF(x, y), scaled);
      return;
    }
    DrawInClipRects(Aligned(QRectF(x, y, width, height)), [&] { painter_.drawImage(QPointF(x, y), scaled); });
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

bool DrawnItem::operator==(const DrawnItem& o) const {
  return kind == o.kind && color == o.color && x == o.x && y == o.y && width == o.width && height == o.height &&
         penWidth == o.penWidth && penHeight == o.penHeight && textSize == o.textSize && picture == o.picture &&
         source == o.source && bounds == o.bounds && text == o.text;
}

QRegion ChangedRegion(const DrawingList& before, const DrawingList& after, const QRect& whole) {
  if (before.size() != after.size()) return QRegion(whole);
  QRegion changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    changed += before[i].bounds;
    changed += after[i].bounds;
  }
  return changed;
}

DrawnItem DrawingListGraphics::Item(DrawnItem::Kind kind, double x, double y, double width, double height,
                                    QRect bounds) const {
  return DrawnItem{kind, ForeColor(), x, y, width, height, PenWidth(), PenHeight(), TextSize(), QString(), 0,
                   QRectF(), bounds, QRect(), QImage()};
}

// The points a fill paints over for certain (all fills are opaque): a
// fractional edge may or may not take the point it cuts, so one point at each
// side is left out.
void DrawingListGraphics::FillRect(double x, double y, double width, double height) {
  DrawnItem item = Item(DrawnItem::Kind::Fill, x, y, width, height, FillBounds(x, y, width, height));
  const QPointF from(std::ceil(x) + 1, std::ceil(y) + 1);
  const QPointF to(std::floor(x + width) - 1, std::floor(y + height) - 1);
  if (to.x() > from.x() && to.y() > from.y()) item.covered = Aligned(QRectF(from, to));
  items_.push_back(std::move(item));
}

void DrawingListGraphics::DrawRect(double x, double y, double width, double height) {
  const bool pen = PenWidth() > 0 && PenHeight() > 0;
  items_.push_back(Item(DrawnItem::Kind::Frame, x, y, width, height, pen ? FillBounds(x, y, width, height) : QRect()));
}

void DrawingListGraphics::DrawLine(double x1, double y1, double x2, double y2) {
  items_.push_back(Item(DrawnItem::Kind::Line, x1, y1, x2, y2, LineBounds(x1, y1, x2, y2)));
}

void DrawingListGraphics::DrawString(const QString& text, double x, double baseline) {
  DrawnItem item = Item(DrawnItem::Kind::Text, x, baseline, 0, 0, StringBounds(text, x, baseline));
  item.text = text;
  items_.push_back(std::move(item));
}

void DrawingListGraphics::DrawPicture(const QImage& picture, double x, double y, double width, double height,
                                      double sourceX, double sourceY, double sourceWidth, double sourceHeight) {
  DrawnItem item = Item(DrawnItem::Kind::Picture, x, y, width, height,
                        picture.isNull() ? QRect() : FillBounds(x, y, width, height));
  item.picture = picture.cacheKey();
  item.source = QRectF(sourceX, sourceY, sourceWidth, sourceHeight);
  item.image = picture;
  items_.push_back(std::move(item));
}
