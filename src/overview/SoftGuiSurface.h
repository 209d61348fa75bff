#pragma once

#include "overview/Graphics.h"
#include "overview/SoftControl.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// The canvas a panel draws its whole picture on. The panel's paint handler
// asks for the back buffer, draws everything into it with the primitives here
// and its own drawing, and shows it in one draw, so changing values never
// flicker. The back buffer is kept between paints: a paint for part of the
// surface (an update of a region) draws and shows only that part, and the
// rest stays as the last paint left it. The surface also routes mouse
// presses, drags and releases to the soft controls that the panel added and
// draws.
class SoftGuiSurface : public QWidget {
  Q_OBJECT
 public:
  // The owner's paint: the surface and the graphics of the paint event.
  using PaintHandler = std::function<void(SoftGuiSurface& surface, Graphics& g)>;

  explicit SoftGuiSurface(QWidget* parent = nullptr);
  ~SoftGuiSurface() override;

  void SetPaintHandler(PaintHandler handler) { Paint = std::move(handler); }

  // Mouse routing, in the surface's coordinates. MouseDown always claims the
  // following drag and release.
  bool MouseDown(std::int64_t x, std::int64_t y);
  void MouseDrag(std::int64_t x, std::int64_t y);
  void MouseUp(std::int64_t x, std::int64_t y);

  void SetSize(std::int64_t width, std::int64_t height);

  // A box filled with TextBackColor, framed in the frame colour with the
  // current pen, and the text centred in TextForeColor (not fitted: a wider
  // text runs past both sides alike).
  void RenderDisplayBox(Graphics& g, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                        Color frame, const QString& text);
  void RenderCenteredDisplayBox(Graphics& g, std::int64_t centerX, std::int64_t centerY, std::int64_t width,
                                std::int64_t height, Color frame, const QString& text);
  // The text alone, placed as in a box of that size around the centre.
  void RenderCenteredText(Graphics& g, std::int64_t centerX, std::int64_t centerY, std::int64_t width,
                          std::int64_t height, const QString& text);
  // A line whose stroke is centred on the two points.
  void RenderDrawCenteredLine(Graphics& g, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // Cell `frame` of a horizontal strip of cells, unscaled, its top left corner
  // at (x + column * cellWidth, y + row * cellHeight). Nothing for a missing
  // sheet or a cell the sheet does not hold.
  void RenderSprite(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                    const QImage* sheet, std::int64_t cellWidth, std::int64_t cellHeight, std::int64_t frame);
  // BGPicture at the surface's height, centred across it.
  void RenderBGPicture(Graphics& g);
  // BGPicture fitted into width by height with its aspect kept, centred on
  // the whole surface.
  void RenderBGPicture(Graphics& g, std::int64_t width, std::int64_t height);

  // The back buffer's graphics, valid until PaintEvtShowBackBuffer. Soft
  // controls count as not drawn from here until the paint draws them again.
  // Inside a paint event for part of a kept back buffer, the graphics draw
  // only into that part, and only that part is shown.
  Graphics& PaintEvtPrepareBackBuffer(Graphics& g);
  // Inside a paint for part of a kept back buffer, in place of the owner's
  // drawing: draws that part again from the list of what the back buffer
  // holds (RecordDrawing of the picture as it stands). The soft controls stay
  // where the list has them.
  void PaintEvtReplay(const DrawingList& drawn);
  void PaintEvtShowBackBuffer(Graphics& g);
  // True inside a paint that draws the whole back buffer: outside a paint
  // event, for a new or replaced back buffer, or for a region that covers it.
  bool PaintEvtIsWhole() const { return PaintWhole; }

  // What a paint would draw now, item by item, measured as the back buffer's
  // graphics measure; nothing while there is no back buffer of the surface's
  // size to compare with.
  std::optional<DrawingList> RecordDrawing(const std::function<void(Graphics& g)>& render);

  // The surface keeps the control for its whole life; the list only grows.
  void AddSoftControl(std::shared_ptr<SoftControl> control);

  const QImage* GetBackBuffer() const { return BackBuffer ? &*BackBuffer : nullptr; }

  QImage BGPicture;  // null: no picture
  // 0 in BackColor at the first paint means "not set": both background
  // colours then take the colour already under the surface.
  Color BackColor = 0;
  Color TextBackColor = 0;
  Color TextForeColor = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ReleaseActiveItem();
  void EndBackBufferPaint();
  std::vector<bool> ControlsShown() const;
  void SetControlsShown(const std::vector<bool>& shown);

  PaintHandler Paint;
  std::optional<QRegion> PaintRegion;  // inside a paint event: what it repaints
  bool PaintWhole = true;
  std::optional<QImage> BackBuffer;
  std::unique_ptr<QPainter> BackPainter;
  std::unique_ptr<QPainterGraphics> BackGraphics;
  std::vector<bool> ShownBeforePaint;
  // A point of the back buffer's kind with a painter on it, kept for
  // recording, so that text measures as it does in the back buffer.
  std::optional<QImage> Probe;
  std::unique_ptr<QPainter> ProbePainter;
  std::vector<std::shared_ptr<SoftControl>> SoftControls;
  std::shared_ptr<SoftControl> ActiveItem;
};
