/*
 * Keeps a panel's picture in a back buffer that lives between paints, and routes left-button
 * presses, drags and releases to soft controls. Each paint event stores its region and calls the
 * owner's handler, which prepares the buffer, draws or replays into it, and shows it. Preparing
 * clears every control's Shown flag, so only controls drawn again can be hit. RecordDrawing runs
 * the same drawing on a one-point probe of the buffer's format, giving a drawing list without
 * touching the buffer. One control stays active from press to release.
 */
#include "overview/SoftGuiSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int WidgetExtent(std::int64_t value) {
  // The value is clamped to 0..QWIDGETSIZE_MAX before narrowing, so a negative or oversized 64-bit
  // size becomes a valid widget extent instead of wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, QWIDGETSIZE_MAX));
}

// A back buffer always has at least one point, so its painter always starts.
QImage NewBackBuffer(int width, int height) {
  return QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
}

// Halved in double, so an odd extent keeps its half point: 121 gives 60.5.
double Half(std::int64_t value) { return static_cast<double>(value) / 2.0; }

}  // namespace

SoftGuiSurface::SoftGuiSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

SoftGuiSurface::~SoftGuiSurface() { EndBackBufferPaint(); }

void SoftGuiSurface::SetSize(std::int64_t width, std::int64_t height) {
  resize(WidgetExtent(width), WidgetExtent(height));
}

void SoftGuiSurface::RenderDisplayBox(Graphics& g, std::int64_t left, std::int64_t top, std::int64_t width,
                                      std::int64_t height, Color frame, const QString& text) {
  const double x = static_cast<double>(left);
  const double y = static_cast<double>(top);
  const double w = static_cast<double>(width);
  const double h = static_cast<double>(height);
  g.SetForeColor(TextBackColor);
  g.FillRect(x, y, w, h);
  g.SetForeColor(frame);
  g.DrawRect(x, y, w, h);
  g.SetForeColor(TextForeColor);
  const double tw = g.StringWidth(text);
  const double th = g.TextHeight();
  const double ascent = g.TextAscent();
  g.DrawString(text, x + (w - tw) / 2, y + (h - th) / 2 + ascent);
}

void SoftGuiSurface::RenderCenteredDisplayBox(Graphics& g, std::int64_t centerX, std::int64_t centerY,
                                              std::int64_t width, std::int64_t height, Color frame,
                                              const QString& text) {
  // Example: centre 100 and width 121 give 100 - 60.5 = 39.5, truncated to left 39; truncation
  // goes toward zero, so -0.5 becomes 0.
  const auto left = static_cast<std::int64_t>(std::trunc(static_cast<double>(centerX) - Half(width)));
  const auto top = static_cast<std::int64_t>(std::trunc(static_cast<double>(centerY) - Half(height)));
  RenderDisplayBox(g, left, top, width, height, frame, text);
}

void SoftGuiSurface::RenderCenteredText(Graphics& g, std::int64_t centerX, std::int64_t centerY, std::int64_t width,
                                        std::int64_t height, const QString& text) {
  const double left = std::trunc(static_cast<double>(centerX) - Half(width));
  const double top = std::trunc(static_cast<double>(centerY) - Half(height));
  g.SetForeColor(TextForeColor);
  const double tw = g.StringWidth(text);
  const double th = g.TextHeight();
  const double ascent = g.TextAscent();
  g.DrawString(text, left + (static_cast<double>(width) - tw) / 2,
               top + (static_cast<double>(height) - th) / 2 + ascent);
}

void SoftGuiSurface::RenderDrawCenteredLine(Graphics& g, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                                            std::int64_t y2) {
  // Both ends move left and up by half the pen: with pen 3, by 1.5.
  const double pw = g.PenWidth() / 2;
  const double ph = g.PenHeight() / 2;
  g.DrawLine(static_cast<double>(x1) - pw, static_cast<double>(y1) - ph, static_cast<double>(x2) - pw,
             static_cast<double>(y2) - ph);
}

void SoftGuiSurface::RenderSprite(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                                  const QImage* sheet, std::int64_t cellWidth, std::int64_t cellHeight,
                                  std::int64_t frame) {
  if (!sheet || sheet->isNull() || frame < 0 || cellWidth <= 0 || cellHeight <= 0) return;
  // Compared by division, so no product of the caller's numbers can overflow.
  if (frame >= sheet->width() / cellWidth || sheet->height() < cellHeight) return;
  const double w = static_cast<double>(cellWidth);
  const double h = static_cast<double>(cellHeight);
  // A negative column or row puts the cell left of or above x, y by whole cells.
  g.DrawPicture(*sheet, static_cast<double>(x + column * cellWidth), static_cast<double>(y + row * cellHeight), w, h,
                static_cast<double>(frame * cellWidth), 0.0, w, h);
}

void SoftGuiSurface::RenderBGPicture(Graphics& g) {
  if (BGPicture.isNull()) return;
  const double ratio = static_cast<double>(BGPicture.width()) / BGPicture.height();
  const double drawnHeight = height();
  // Example: a 1670 by 1000 picture on an 835 by 400 surface is drawn 668 wide at x 83.5; a
  // picture wider than the surface runs past both sides.
  const double drawnWidth = std::trunc(drawnHeight * ratio);
  g.DrawPicture(BGPicture, (width() - drawnWidth) / 2, 0.0, drawnWidth, drawnHeight, 0.0, 0.0, BGPicture.width(),
                BGPicture.height());
}

void SoftGuiSurface::RenderBGPicture(Graphics& g, std::int64_t width, std::int64_t height) {
  if (BGPicture.isNull()) return;
  const double ratio = static_cast<double>(BGPicture.width()) / BGPicture.height();
  const double w = static_cast<double>(width);
  const double h = static_cast<double>(height);
  double drawnWidth = 0.0;
  double drawnHeight = 0.0;
  // Example: ratio 2 into 835 by 500 (ratio 1.67) is width-bound, giving 835 by trunc(417.5) =
  // 417; it is centred on the surface, not on the given box.
  if (ratio > w / h) {
    drawnWidth = w;
    drawnHeight = std::trunc(w / ratio);
  } else {
    drawnHeight = h;
    drawnWidth = std::trunc(h * ratio);
  }
  g.DrawPicture(BGPicture, (this->width() - drawnWidth) / 2, (this->height() - drawnHeight) / 2, drawnWidth,
                drawnHeight, 0.0, 0.0, BGPicture.width(), BGPicture.height());
}

Graphics& SoftGuiSurface::PaintEvtPrepareBackBuffer(Graphics& g) {
  // A painter left open from an earlier prepare is ended before the buffer may be replaced under
  // it.
  EndBackBufferPaint();
  PaintWhole = true;
  if (!BackBuffer) {
    BackBuffer = NewBackBuffer(g.Width(), g.Height());
    if (BackColor == 0) {
      // A BackColor of 0 means unset: both background colours take what g reports at its first
      // point.
      BackColor = g.Pixel(0, 0);
      TextBackColor = BackColor;
    }
  } else if (BackBuffer->width() < width() || BackBuffer->height() < height()) {
    // The buffer only grows: a smaller surface keeps the larger buffer, and a new buffer always
    // means a whole paint.
    BackBuffer = NewBackBuffer(width(), height());
  } else if (PaintRegion) {
    // Not QRegion::contains(QRect): that asks for overlap, not cover. A back
    // buffer larger than the surface is drawn whole when the surface is.
    PaintWhole = QRegion(rect()).subtracted(*PaintRegion).isEmpty();
  }
  // The flags are saved so that a replayed partial paint can put the controls back where they
  // were. They are then cleared, so a control this paint leaves out cannot be hit.
  ShownBeforePaint = ControlsShown();
  SetControlsShown(std::vector<bool>(SoftControls.size(), false));
  BackPainter = std::make_unique<QPainter>(&*BackBuffer);
  BackPainter->setFont(font());
  BackGraphics = std::make_unique<QPainterGraphics>(*BackPainter, BackBuffer->width(), BackBuffer->height(),
                                                    &*BackBuffer, BackColor);
  // A partial paint clips to the event's region, so the rest of the kept buffer stays as it was.
  if (!PaintWhole) BackGraphics->SetClip(*PaintRegion);
  return *BackGraphics;
}

void SoftGuiSurface::PaintEvtReplay(const DrawingList& drawn) {
  // Only a partial paint with a kept buffer replays; otherwise this does nothing and the owner
  // draws instead.
  if (!BackGraphics || PaintWhole || !PaintRegion) return;
  // Replay does not run the controls' Render, so their flags from before the prepare are restored.
  SetControlsShown(ShownBeforePaint);
  BackGraphics->Replay(drawn, *PaintRegion);
}

void SoftGuiSurface::PaintEvtShowBackBuffer(Graphics& g) {
  EndBackBufferPaint();
  if (!BackBuffer) return;
  if (PaintWhole) {
    const double w = BackBuffer->width();
    const double h = BackBuffer->height();
    g.DrawPicture(*BackBuffer, 0.0, 0.0, w, h, 0.0, 0.0, w, h);
    return;
  }
  // Each rectangle of the region is clipped to the buffer and copied to the same place.
  for (const QRect& r : *PaintRegion) {
    const QRect part = r.intersected(BackBuffer->rect());
    if (part.isEmpty()) continue;
    g.DrawPicture(*BackBuffer, part.x(), part.y(), part.width(), part.height(), part.x(), part.y(), part.width(),
                  part.height());
  }
}

std::optional<DrawingList> SoftGuiSurface::RecordDrawing(const std::function<void(Graphics& g)>& render) {
  if (!BackBuffer || BackBuffer->width() < width() || BackBuffer->height() < height()) return std::nullopt;
  // The probe is rebuilt whenever the buffer's format or resolution has changed, since text is
  // measured at the device's resolution.
  if (!Probe || Probe->format() != BackBuffer->format() ||
      Probe->dotsPerMeterX() != BackBuffer->dotsPerMeterX() ||
      Probe->dotsPerMeterY() != BackBuffer->dotsPerMeterY()) {
    ProbePainter.reset();
    Probe.emplace(1, 1, BackBuffer->format());
    Probe->setDotsPerMeterX(BackBuffer->dotsPerMeterX());
    Probe->setDotsPerMeterY(BackBuffer->dotsPerMeterY());
    ProbePainter = std::make_unique<QPainter>(&*Probe);
  }
  ProbePainter->setFont(font());
  DrawingListGraphics g(*ProbePainter, BackBuffer->width(), BackBuffer->height(), nullptr, BackColor);
  // The soft controls are placed by drawing them; recording must not make
  // a control that the last paint left out react.
  const std::vector<bool> shown = ControlsShown();
  render(g);
  SetControlsShown(shown);
  return g.Take();
}

std::vector<bool> SoftGuiSurface::ControlsShown() const {
  std::vector<bool> shown;
  shown.reserve(SoftControls.size());
  for (const auto& control : SoftControls) shown.push_back(control->Shown);
  return shown;
}

void SoftGuiSurface::SetControlsShown(const std::vector<bool>& shown) {
  // Index i matches control i; only the shorter list's length is applied, so controls added after
  // a snapshot keep their flag.
  for (std::size_t i = 0; i < SoftControls.size() && i < shown.size(); ++i) SoftControls[i]->Shown = shown[i];
}

void SoftGuiSurface::EndBackBufferPaint() {
  BackGraphics.reset();
  BackPainter.reset();
}

void SoftGuiSurface::AddSoftControl(std::shared_ptr<SoftControl> control) {
  if (control) SoftControls.push_back(std::move(control));
}

void SoftGuiSurface::ReleaseActiveItem() {
  if (!ActiveItem) return;
  // ActiveItem is cleared before Release runs, so a Release that calls back into the surface finds
  // no active item; the local keeps the control alive.
  const std::shared_ptr<SoftControl> released = std::move(ActiveItem);
  ActiveItem.reset();
  released->Release();
}

// A handler may add controls while the list is walked, so it is walked by
// index, and each control is held while its handler runs.
bool SoftGuiSurface::MouseDown(std::int64_t x, std::int64_t y) {
  ReleaseActiveItem();
  for (std::size_t i = 0; i < SoftControls.size(); ++i) {
    const std::shared_ptr<SoftControl> control = SoftControls[i];
    if (!control->Contains(x, y)) continue;
    // Every control under the point gets MouseDown; when controls overlap, the last one in the
    // list stays active.
    ActiveItem = control;
    control->MouseDown();
    update();
  }
  return true;
}

void SoftGuiSurface::MouseDrag(std::int64_t x, std::int64_t y) {
  if (!ActiveItem) return;
  // The control is held locally so it stays alive through the call. Each move inside it calls
  // MouseEnter and each move outside calls MouseExit, even when nothing changed.
  const std::shared_ptr<SoftControl> active = ActiveItem;
  if (active->Contains(x, y))
    active->MouseEnter();
  else
    active->MouseExit();
}

void SoftGuiSurface::MouseUp(std::int64_t x, std::int64_t y) {
  // Every control under the point gets MouseUp, not only the active one; a press dragged off its
  // control and released elsewhere gets only Release.
  for (std::size_t i = 0; i < SoftControls.size(); ++i) {
    const std::shared_ptr<SoftControl> control = SoftControls[i];
    if (!control->Contains(x, y)) continue;
    control->MouseUp();
    update();
  }
  ReleaseActiveItem();
}

void SoftGuiSurface::paintEvent(QPaintEvent* event) {
  if (!Paint) return;
  QPainter painter(this);
  const QColor under = palette().color(backgroundRole());
  QPainterGraphics g(painter, width(), height(), nullptr, under.rgb() & 0xFFFFFFu);
  // The region is set only while the handler runs, so calls made outside a paint event count as
  // whole.
  PaintRegion = event->region();
  Paint(*this, g);
  PaintRegion.reset();
}

void SoftGuiSurface::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  MouseDown(p.x(), p.y());
}

void SoftGuiSurface::mouseMoveEvent(QMouseEvent* event) {
  // During a move, button() names no button, so the held buttons are checked instead.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint p = event->position().toPoint();
  MouseDrag(p.x(), p.y());
}

void SoftGuiSurface::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  MouseUp(p.x(), p.y());
}
