/*
 * Checks SoftGuiSurface, which routes mouse presses to its added SoftControls and paints through a
 * kept back buffer. Probe logs the surface's calls, and RecordingGraphics logs drawing. A real
 * QImage painter is used where pixels matter. A paint runs PaintEvtPrepareBackBuffer, which gives
 * the Graphics for the back buffer, then PaintEvtShowBackBuffer, which puts the buffer on screen.
 * Only controls rendered between these two calls take presses afterwards. The drawing primitives
 * tested are centred boxes, centred lines, sprite cells and the fitted background picture.
 */
#include "overview/SoftGuiSurface.h"

#include "overview/SoftButton.h"

#include "RecordingGraphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = RecordingGraphics::Kind;
using Log = std::vector<std::string>;

// A control that notes every call the surface makes.
class Probe : public SoftControl {
 public:
  // Sets the geometry directly, so routing tests need no paint.
  Probe(std::string name, Log& log, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
      : name_(std::move(name)), log_(log) {
    X = x;
    Y = y;
    Width = w;
    Height = h;
    Shown = true;  // as if the last paint had drawn it
  }
  void MouseDown() override { log_.push_back(name_ + ":down"); }
  void MouseUp() override { log_.push_back(name_ + ":up"); }
  void MouseEnter() override { log_.push_back(name_ + ":enter"); }
  void MouseExit() override { log_.push_back(name_ + ":exit"); }
  void Release() override { log_.push_back(name_ + ":release"); }

 private:
  std::string name_;
  // Only a reference, so the Log must outlive every call made on the probe.
  Log& log_;
};

class SoftGuiSurfaceTest : public ::testing::Test {
 protected:
  std::shared_ptr<Probe> Add(const std::string& name, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    auto probe = std::make_shared<Probe>(name, log, x, y, w, h);
    surface.AddSoftControl(probe);
    return probe;
  }

  SoftGuiSurface surface;
  Log log;
};

// --- Mouse routing ---------------------------------------------------------------

TEST_F(SoftGuiSurfaceTest, FarEdgesBelongToTheControl) {
  // The control covers 10 to 30 on both axes, ends included. So (31, 30) and (10, 31) are outside:
  // the up there gives only a release, and the press there reaches nothing.
  Add("a", 10, 10, 20, 20);
  EXPECT_TRUE(surface.MouseDown(30, 30));
  surface.MouseUp(31, 30);
  surface.MouseDown(10, 31);
  EXPECT_EQ(log, (Log{"a:down", "a:release"}));
}

TEST_F(SoftGuiSurfaceTest, RoutesPressDragAndRelease) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, QPoint>> events;  // d(own), m(ove), u(p)
    Log expected;
  };
  // Controls a (0 to 20), b (10 to 30) and c (60 to 70). An up outside the active control gives it
  // only a release, so a gets none in the first case. A drag outside gives an exit on every move,
  // not just the first. An up over another control gives that control an up before the active
  // one's release. MouseDown is expected to return true even on empty space at (90, 90).
  const std::vector<Case> cases{
      {"overlapping controls both take the press, the later one stays active",
       {{'d', {15, 15}}, {'u', {90, 90}}},
       {"a:down", "b:down", "b:release"}},
      {"dragged off and back, released outside",
       {{'d', {5, 5}}, {'m', {50, 50}}, {'m', {51, 50}}, {'m', {5, 6}}, {'u', {80, 80}}},
       {"a:down", "a:exit", "a:exit", "a:enter", "a:release"}},
      {"pressed on one, released on another",
       {{'d', {5, 5}}, {'u', {65, 65}}},
       {"a:down", "c:up", "a:release"}},
      {"a press on empty space releases the active control",
       {{'d', {5, 5}}, {'d', {90, 90}}, {'m', {5, 5}}},
       {"a:down", "a:release"}},
      {"a drag without a press does nothing", {{'m', {5, 5}}, {'u', {90, 90}}}, {}},
  };
  for (const Case& c : cases) {
    // A fresh surface each case, so no active control carries over.
    SoftGuiSurface s;
    Log calls;
    s.AddSoftControl(std::make_shared<Probe>("a", calls, 0, 0, 20, 20));
    s.AddSoftControl(std::make_shared<Probe>("b", calls, 10, 10, 20, 20));
    s.AddSoftControl(std::make_shared<Probe>("c", calls, 60, 60, 10, 10));
    for (const auto& [what, p] : c.events) {
      if (what == 'd') {
        EXPECT_TRUE(s.MouseDown(p.x(), p.y()));
      }
      if (what == 'm') s.MouseDrag(p.x(), p.y());
      if (what == 'u') s.MouseUp(p.x(), p.y());
    }
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

TEST_F(SoftGuiSurfaceTest, OnlyControlsDrawnInTheLastPaintReact) {
  auto button = std::make_shared<SoftButton>();
  int presses = 0;
  button->MouseDownEvt = [&](const QVariant&) { ++presses; };
  surface.AddSoftControl(button);
  surface.resize(200, 100);
  RecordingGraphics screen(200, 100);

  // Nothing was rendered yet, so the press misses.
  surface.MouseDown(0, 0);  // never drawn
  Graphics& g = surface.PaintEvtPrepareBackBuffer(screen);
  // Rendering into the back buffer records the button as drawn, at 50 to 70.
  button->Render(g, 50, 50, 20, 20);
  surface.PaintEvtShowBackBuffer(screen);
  surface.MouseDown(60, 60);
  // A paint that does not render the button stops it reacting.
  surface.PaintEvtPrepareBackBuffer(screen);  // this paint leaves it out
  surface.PaintEvtShowBackBuffer(screen);
  surface.MouseDown(60, 60);
  EXPECT_EQ(presses, 1);
}

// --- Back buffer -------------------------------------------------------------------

TEST_F(SoftGuiSurfaceTest, FirstPaintTakesTheColourUnderTheSurface) {
  // The first paint takes the screen's pixel colour for BackColor and replaces the TextBackColor
  // set here.
  surface.resize(120, 80);
  surface.TextBackColor = 0x111111;
  RecordingGraphics screen(120, 80);
  screen.PixelColor = 0xECECEC;
  surface.PaintEvtPrepareBackBuffer(screen);
  surface.PaintEvtShowBackBuffer(screen);
  EXPECT_EQ(surface.BackColor, 0xECECECu);
  EXPECT_EQ(surface.TextBackColor, 0xECECECu);
  // The back buffer is shown as one picture at the origin, at the surface's full size.
  const auto shown = screen.OfKind(Kind::DrawPicture);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].x, 0);
  EXPECT_EQ(shown[0].w, 120);
  EXPECT_EQ(shown[0].sourceHeight, 80);

  // Only the first paint does so.
  surface.BackColor = 0;
  surface.PaintEvtPrepareBackBuffer(screen);
  surface.PaintEvtShowBackBuffer(screen);
  EXPECT_EQ(surface.BackColor, 0u);

  // Colours set before a surface's first paint stay as they are.
  SoftGuiSurface dark;
  dark.BackColor = 0x404040;
  dark.TextBackColor = 0x606060;
  dark.PaintEvtPrepareBackBuffer(screen);
  EXPECT_EQ(dark.BackColor, 0x404040u);
  EXPECT_EQ(dark.TextBackColor, 0x606060u);
}

TEST_F(SoftGuiSurfaceTest, BackBufferIsReplacedOnlyWhenOutgrown) {
  struct Step {
    int width, height, bufferWidth, bufferHeight;
  };
  // The buffer is replaced as soon as either side is outgrown, and by exactly the new size. So 200
  // by 30 after 150 by 50 gives 200 by 30 even though the height shrank.
  const std::vector<Step> steps{
      {100, 50, 100, 50}, {90, 40, 100, 50},  // shrinking keeps it
      {150, 50, 150, 50},                     // growing replaces it
      {200, 30, 200, 30},                     // by exactly the new size
  };
  for (const Step& s : steps) {
    surface.resize(s.width, s.height);
    RecordingGraphics screen(s.width, s.height);
    surface.PaintEvtPrepareBackBuffer(screen);
    surface.PaintEvtShowBackBuffer(screen);
    ASSERT_NE(surface.GetBackBuffer(), nullptr);
    EXPECT_EQ(surface.GetBackBuffer()->size(), QSize(s.bufferWidth, s.bufferHeight)) << s.width << "x" << s.height;
  }
}

TEST_F(SoftGuiSurfaceTest, PaintsIntoTheBackBufferAndShowsItWhole) {
  surface.resize(40, 30);
  QImage screen(40, 30, QImage::Format_RGB32);
  screen.fill(Qt::white);
  QPainter painter(&screen);
  QPainterGraphics g(painter, 40, 30, &screen);
  Graphics& back = surface.PaintEvtPrepareBackBuffer(g);
  back.SetForeColor(0x0000FF);
  back.FillRect(0, 0, 40, 30);
  back.SetForeColor(0xFF0000);
  back.FillRect(10, 10, 5, 5);
  surface.PaintEvtShowBackBuffer(g);
  painter.end();
  EXPECT_EQ(screen.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(screen.pixel(12, 12) & 0xFFFFFF, 0xFF0000u);
  // The screen was filled white before the paint.
  EXPECT_EQ(surface.BackColor, 0xFFFFFFu);  // what lay under the surface
}

// A paint for part of the surface draws into that part of the kept back
// buffer only; a paint of all of the surface is whole even when the back
// buffer is larger than it.
TEST_F(SoftGuiSurfaceTest, PaintsForPartOfTheSurfaceDrawOnlyThatPart) {
  std::vector<bool> whole;
  Color fill = 0x0000FF;
  // Replaces the surface's own painting and records whether each paint covers all of the surface.
  surface.SetPaintHandler([&](SoftGuiSurface& s, Graphics& g) {
    Graphics& back = s.PaintEvtPrepareBackBuffer(g);
    whole.push_back(s.PaintEvtIsWhole());
    back.SetForeColor(fill);
    back.FillRect(0, 0, s.width(), s.height());
    s.PaintEvtShowBackBuffer(g);
  });
  surface.resize(100, 60);
  surface.show();
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();  // the first expose
  // Drops the first expose so only the repaints below are recorded.
  whole.clear();
  surface.repaint();
  fill = 0xFF0000;
  // Only the 10 to 30 square turns red; (35, 15) and (15, 35) keep the blue of the earlier whole
  // paint.
  surface.repaint(QRect(10, 10, 20, 20));
  ASSERT_NE(surface.GetBackBuffer(), nullptr);
  const QImage& buffer = *surface.GetBackBuffer();
  EXPECT_EQ(buffer.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(buffer.pixel(35, 15) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(buffer.pixel(15, 35) & 0xFFFFFF, 0x0000FFu);

  surface.resize(80, 50);  // the back buffer stays 100 by 60
  surface.repaint();
  // Two regions that together cover 80 by 50 count as whole. 80 by 49 misses the last row, so it
  // does not.
  surface.repaint(QRegion(0, 0, 80, 30) + QRegion(0, 30, 80, 20));
  surface.repaint(QRect(0, 0, 80, 49));
  EXPECT_EQ(whole, (std::vector<bool>{true, false, true, true, false}));
}

// --- Primitives --------------------------------------------------------------------

TEST_F(SoftGuiSurfaceTest, CentredBoxesCutTowardZero) {
  // With width 35 and height 20 centred on (100, 50), the box starts at (82.5, 40), and 82.5 is
  // cut to 82. The text starts at 82 + (35 - 10) / 2 on x, and at 40 + (20 - 12.5) / 2 + ascent 10
  // on y.
  surface.TextBackColor = 0x606060;
  surface.TextForeColor = 0xFFFFFF;
  RecordingGraphics g(300, 300);
  g.SetTextSize(10);  // 'ab' 10 wide, line 12.5, ascent 10
  surface.RenderCenteredDisplayBox(g, 100, 50, 35, 20, 0x449D59, "ab");
  surface.RenderCenteredDisplayBox(g, 10, 10, 25, 25, 0x2D94BF, "");
  const auto& ops = g.Ops();
  // Each box is a fill, a frame and a string, even with an empty text, so the two boxes make six
  // operations.
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[0].kind, Kind::FillRect);
  EXPECT_EQ(ops[0].color, 0x606060u);
  EXPECT_EQ(ops[0].x, 82);  // 82.5 cut
  EXPECT_EQ(ops[0].y, 40);
  EXPECT_EQ(ops[1].kind, Kind::DrawRect);
  EXPECT_EQ(ops[1].color, 0x449D59u);
  EXPECT_EQ(ops[2].text, "ab");
  EXPECT_EQ(ops[2].color, 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(ops[2].x, 82 + (35 - 10) / 2.0);
  EXPECT_DOUBLE_EQ(ops[2].y, 40 + (20 - 12.5) / 2 + 10);
  // 10 - 25 / 2 = -2.5, which becomes -2, not the floor -3.
  EXPECT_EQ(ops[3].x, -2);  // -2.5 cut toward zero
  EXPECT_EQ(ops[5].kind, Kind::DrawString);
  // The box drawing leaves the text colour as the foreground.
  EXPECT_EQ(g.ForeColor(), 0xFFFFFFu);
}

TEST_F(SoftGuiSurfaceTest, LinesAreCentredOnTheirPoints) {
  RecordingGraphics g(100, 100);
  g.SetPenWidth(3);
  g.SetPenHeight(3);
  // Both ends move back by half of the 3 pen: 10 - 1.5 = 8.5 and 30 - 1.5 = 28.5. The w and h
  // fields hold the end point.
  surface.RenderDrawCenteredLine(g, 10, 20, 30, 40);
  const auto lines = g.OfKind(Kind::DrawLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].x, 8.5);
  EXPECT_DOUBLE_EQ(lines[0].y, 18.5);
  EXPECT_DOUBLE_EQ(lines[0].w, 28.5);
  EXPECT_DOUBLE_EQ(lines[0].h, 38.5);
}

TEST_F(SoftGuiSurfaceTest, DrawsOnlyCellsTheSheetHolds) {
  const QImage sheet(96, 24, QImage::Format_ARGB32);
  const QImage narrow(72, 24, QImage::Format_ARGB32);
  struct Case {
    const QImage* sheet;
    std::int64_t frame, cellHeight, column, row;
    bool drawn;
    double x = 0, y = 0, sourceX = 0;
  };
  // The 96-wide sheet holds frames 0 to 3 of 24, so frame 3 starts at 72. Column and row -1 move
  // the cell up and left by one cell: (100 - 24, 50 - 24) = (76, 26). Frames 4 and -1, frame 3 on
  // a 72-wide sheet, a 25-high cell on a 24-high sheet, and no sheet each draw nothing.
  const std::vector<Case> cases{
      {&sheet, 3, 24, 0, 0, true, 100, 50, 72},  {&sheet, 0, 24, -1, -1, true, 76, 26, 0},
      {&sheet, 4, 24, 0, 0, false},              {&sheet, -1, 24, 0, 0, false},
      {&narrow, 3, 24, 0, 0, false},             {&sheet, 0, 25, 0, 0, false},
      {nullptr, 0, 24, 0, 0, false},
  };
  for (const Case& c : cases) {
    RecordingGraphics g(200, 200);
    surface.RenderSprite(g, 100, 50, c.column, c.row, c.sheet, 24, c.cellHeight, c.frame);
    const auto drawn = g.OfKind(Kind::DrawPicture);
    ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u) << c.frame;
    if (!c.drawn) continue;
    EXPECT_EQ(drawn[0].x, c.x);
    EXPECT_EQ(drawn[0].y, c.y);
    EXPECT_EQ(drawn[0].sourceX, c.sourceX);
    EXPECT_EQ(drawn[0].w, 24);
    EXPECT_EQ(drawn[0].sourceWidth, 24);
  }
}

TEST_F(SoftGuiSurfaceTest, FitsTheBackgroundPictureAndCentresItOnTheSurface) {
  struct Case {
    int pictureWidth, pictureHeight;
    double x, y, w, h;
  };
  surface.resize(500, 400);
  // Each picture is fitted into 300 by 100 and centred on the 500 by 400 surface. 200 by 100 fits
  // as is, at ((500 - 200) / 2, (400 - 100) / 2) = (150, 150). 400 by 100 scales by 0.75 to 300 by
  // 75, at (100, 162.5).
  for (const Case& c : {Case{200, 100, 150, 150, 200, 100}, Case{400, 100, 100, 162.5, 300, 75}}) {
    surface.BGPicture = QImage(c.pictureWidth, c.pictureHeight, QImage::Format_RGB32);
    RecordingGraphics g(500, 400);
    surface.RenderBGPicture(g, 300, 100);
    const auto drawn = g.OfKind(Kind::DrawPicture);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].x, c.x);
    EXPECT_DOUBLE_EQ(drawn[0].y, c.y);
    EXPECT_DOUBLE_EQ(drawn[0].w, c.w);
    EXPECT_DOUBLE_EQ(drawn[0].h, c.h);
    EXPECT_EQ(drawn[0].sourceWidth, c.pictureWidth);
  }
  // At the surface's height, across it.
  surface.BGPicture = QImage(200, 100, QImage::Format_RGB32);
  RecordingGraphics g(500, 400);
  // Without a box the picture is scaled to the surface's height: 200 by 100 becomes 800 by 400, at
  // (500 - 800) / 2 = -150.
  surface.RenderBGPicture(g);
  const auto drawn = g.OfKind(Kind::DrawPicture);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_DOUBLE_EQ(drawn[0].x, -150);
  EXPECT_DOUBLE_EQ(drawn[0].h, 400);

  // A null picture draws nothing, with or without a box.
  surface.BGPicture = QImage();
  g.Clear();
  surface.RenderBGPicture(g, 300, 100);
  surface.RenderBGPicture(g);
  EXPECT_TRUE(g.Ops().empty());
}

}  // namespace
