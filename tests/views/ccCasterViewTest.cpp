/*
 * Drives ccCasterView through a recording graphics surface. Each test paints the panel into
 * RecordingGraphics, finds a button by the colour and width of its face, and clicks the face's
 * centre on the main display. An OverviewTestSystem rig feeds gauge inclinations through
 * SetInclination. A measure press stores a step in the system's Zedize state, and the panel's
 * caster and SAI texts come from those steps. A ManualClock keeps time still so fed readings stay
 * valid.
 */
#include "views/ccCasterView.h"

#include "overview/SoftButton.h"
#include "overview/SoftGuiSurface.h"
#include "overview/winFull.h"
#include "platform/Clock.h"
#include "systems/GaugeSystemClass.h"

#include "FeedInclination.h"
#include "OverviewTestSystem.h"
#include "RecordingGraphics.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Kind = RecordingGraphics::Kind;
using Op = RecordingGraphics::Op;

// Red marks a step not taken or a box without a result, green a taken step or a result, blue the
// reset and exit buttons, and amber the toe boxes.
constexpr Color kRed = 0xDD2229;
constexpr Color kGreen = 0x22DD29;
constexpr Color kBlue = 0x2D94BF;
constexpr Color kAmber = 0xFFC010;

std::string S(const QString& text) { return text.toStdString(); }

// A hidden widget gets its resize event only when shown, so the event is sent here to make the
// panel lay out at once.
void Resize(QWidget& widget, int w, int h) {
  const QSize old = widget.size();
  widget.resize(w, h);
  QResizeEvent event(QSize(w, h), old);
  QCoreApplication::sendEvent(&widget, &event);
}

// A new recording per call, sized like the panel, holds exactly one full paint.
RecordingGraphics Paint(ccCasterView& panel) {
  RecordingGraphics g(panel.width(), panel.height());
  panel.RenderSoftGUI(g);
  return g;
}

// Button faces of one colour and the box width, in drawing order.
std::vector<Op> Faces(const RecordingGraphics& g, Color color, double width) {
  // The exact width tells buttons apart. At 700 x 480 the measure and reset faces are 100 wide,
  // while the square exit is as wide as a box is high, 29.
  std::vector<Op> found;
  for (const Op& op : g.OfKind(Kind::FillRect))
    if (op.color == color && op.w == width) found.push_back(op);
  return found;
}

// A box centred on a point starts half a box before it, truncated: for an
// odd size the centre is the half pixel rounded up.
QPoint CentreOf(const Op& op) {
  // Example: the measure face at (224, 107), 100 by 29, has its centre at (274, 122), since 107 +
  // 14.5 rounds up to 122.
  return QPoint(static_cast<int>(std::ceil(op.x + op.w / 2)), static_cast<int>(std::ceil(op.y + op.h / 2)));
}

// The centre of a text as RenderCenteredText places it, from the recording
// font's metrics.
QPointF TextCentre(const Op& op, double width) {
  // op.y less the text size is the top of the line, and half a line height below it is the middle.
  // x centres on the given string width.
  const double lineHeight = op.textSize * RecordingGraphics::kLineHeightPerSize;
  return QPointF(op.x + width / 2, op.y - op.textSize + lineHeight / 2);
}

class CasterViewTest : public ::testing::Test {
 protected:
  // Every test starts at 700 x 480, the first CasterGeometry layout, so the 100-wide faces the
  // helpers search for exist. Toe angle 15 is shown as '+- 15.00 °'.
  void SetUp() override {
    Resize(panel, 700, 480);
    rig.System->Zedize.SetToeAngle(15.0);
  }

  // Binding is left to each test so the unbound state can be checked first.
  void Bind() { panel.SetAssocGaugeSystem(rig.System); }

  // Presses measure button i where the last paint drew it.
  void PressMeasure(int i) {
    // Paints first because positions follow the current layout. Red and green faces both count,
    // since a taken step turns green. In drawing order, faces 0 and 1 are the front left steps and
    // 2 and 3 the front right ones.
    const RecordingGraphics g = Paint(panel);
    std::vector<Op> faces;
    for (const Op& op : g.OfKind(Kind::FillRect))
      if ((op.color == kRed || op.color == kGreen) && op.w == 100) faces.push_back(op);
    ASSERT_EQ(faces.size(), 4u);
    const QPoint p = CentreOf(faces[i]);
    panel.cvMainDisplay()->MouseDown(p.x(), p.y());
    panel.cvMainDisplay()->MouseUp(p.x(), p.y());
  }

  void PressReset() {
    const std::vector<Op> faces = Faces(Paint(panel), kBlue, 100);
    ASSERT_EQ(faces.size(), 1u);
    const QPoint p = CentreOf(faces[0]);
    panel.cvMainDisplay()->MouseDown(p.x(), p.y());
    panel.cvMainDisplay()->MouseUp(p.x(), p.y());
  }

  // Front left at both steering positions, X and Y by +-2 degrees.
  void MeasureFrontLeft() {
    // ±2 degrees on both axes at the two steps give 7.68 ° for both caster and SAI, the value
    // several tests expect.
    SetInclination(rig, 0, -2.0, -2.0);
    PressMeasure(0);
    SetInclination(rig, 0, 2.0, 2.0);
    PressMeasure(1);
  }

  ManualClock clock;  // time stands still: every reading stays valid
  ScopedClock scoped{clock};
  OverviewTestSystem rig;
  ccCasterView panel;
};

TEST(CasterFormatAngle, TwoDecimalsWithoutLeadingZeroAndTheDegreeSign) {
  const std::pair<double, const char*> cases[] = {
      {12.3456, "12.35 °"}, {-3.2, "-3.20 °"}, {0.5, ".50 °"}, {0.0, ".00 °"}, {15.0, "15.00 °"}};
  // Two decimals and the sign are kept, and the zero before the point is dropped below 1, so 0.5
  // gives '.50 °'.
  for (const auto& [angle, text] : cases) EXPECT_EQ(S(ccCasterView::FormatAngle(angle)), text) << angle;
}

// One expected layout: panel size, box width and height, and the top-left corners of reset, exit
// and the measure faces. It also holds the centres of the toe, caster, SAI and angle texts, and
// the picture area.
struct GeometryCase {
  int W, H;
  int boxW, boxH;
  QPoint reset, exit;
  std::array<QPoint, 4> measure;
  std::array<QPoint, 4> toe;
  std::array<QPoint, 2> caster, sai;
  QPoint angle;
  QSize picture;  // the picture area
};

class CasterGeometry : public CasterViewTest, public ::testing::WithParamInterface<GeometryCase> {};

// Every element from the reference screen, scaled: the worked layouts of a
// panel taller than 835 : 500, of a wide screen and of the reference itself.
TEST_P(CasterGeometry, PlacesEveryElementFromTheReferenceLayout) {
  const GeometryCase& c = GetParam();
  Resize(panel, c.W, c.H);
  panel.SetFullscreen(true);
  // 1670 x 1000 has the reference's 835 : 500 aspect, so the fitted size can be checked against
  // the picture area.
  panel.cvMainDisplay()->BGPicture = QImage(1670, 1000, QImage::Format_RGB32);  // the reference's aspect
  // Toe values make the four amber toe boxes appear so their centres can be checked.
  for (int p = 0; p < 4; ++p) rig.SetToe(p, 1.0);
  Bind();
  RecordingGraphics g = Paint(panel);

  const std::vector<Op> blue = Faces(g, kBlue, c.boxW);
  ASSERT_EQ(blue.size(), 1u);
  EXPECT_EQ(QPoint(blue[0].x, blue[0].y), c.reset);
  EXPECT_EQ(blue[0].h, c.boxH);
  // The exit face is square, so blue faces as wide as a box is high find it and not reset.
  const std::vector<Op> exit = Faces(g, kBlue, c.boxH);
  ASSERT_EQ(exit.size(), 1u);
  EXPECT_EQ(QPoint(exit[0].x, exit[0].y), c.exit);
  EXPECT_EQ(exit[0].h, c.boxH);

  const std::vector<Op> measure = Faces(g, kRed, c.boxW);
  ASSERT_EQ(measure.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(QPoint(measure[i].x, measure[i].y), c.measure[i]) << i;

  const std::vector<Op> toe = g.Frames(kAmber);
  ASSERT_EQ(toe.size(), 4u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(CentreOf(toe[n]), c.toe[n]) << n;

  // Caster and SAI frames: left caster, left SAI, right caster, right SAI.
  const std::vector<Op> frames = g.Frames(kRed);
  ASSERT_EQ(frames.size(), 4u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(CentreOf(frames[2 * k]), c.caster[k]) << k;
    EXPECT_EQ(CentreOf(frames[2 * k + 1]), c.sai[k]) << k;
    EXPECT_EQ(frames[2 * k].w, c.boxW);
    EXPECT_EQ(frames[2 * k].h, c.boxH);
  }

  const Op* angle = g.FindText(QStringLiteral("+- 15.00 °"));
  ASSERT_NE(angle, nullptr);
  const QPointF centre = TextCentre(*angle, g.StringWidth(angle->text));
  EXPECT_NEAR(centre.x(), c.angle.x(), 1.0);
  EXPECT_NEAR(centre.y(), c.angle.y(), 1.0);
  // Every text has one size: one below the first whose line reaches 0.85 of a box.
  EXPECT_LT(angle->textSize * 1.25, 0.85 * c.boxH);
  EXPECT_GE((angle->textSize + 1) * 1.25, 0.85 * c.boxH);

  const std::vector<Op> pictures = g.OfKind(Kind::DrawPicture);
  ASSERT_EQ(pictures.size(), 1u);
  // Fitted into the picture area with its own aspect, centred on the panel.
  const Op& picture = pictures[0];
  // One side matches the area and the other fits within it. At 1920 x 1080 the height 1080 gives
  // about 1803 wide; at 700 x 480 the width 700 gives about 419 high.
  EXPECT_TRUE((picture.w == c.picture.width() && picture.h <= c.picture.height()) ||
              (picture.h == c.picture.height() && picture.w <= c.picture.width()))
      << picture.w << " x " << picture.h;
  // Half the leftover room on each axis.
  EXPECT_EQ(picture.x, (c.W - picture.w) / 2);
  EXPECT_EQ(picture.y, (c.H - picture.h) / 2);
}

// 700 x 480 is taller than the reference, 1920 x 1080 wider, and 835 x 500 the reference itself at
// scale 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CasterGeometry,
    ::testing::Values(
        GeometryCase{700, 480, 100, 29, {300, 44}, {656, 44},
                     {QPoint(224, 107), QPoint(224, 203), QPoint(375, 107), QPoint(375, 203)},
                     {QPoint(70, 122), QPoint(630, 122), QPoint(70, 218), QPoint(630, 218)},
                     {QPoint(172, 323), QPoint(528, 323)}, {QPoint(294, 323), QPoint(406, 323)}, {350, 155}, {700, 419}},
        GeometryCase{1920, 1080, 259, 75, {830, 37}, {1807, 37},
                     {QPoint(636, 199), QPoint(636, 448), QPoint(1024, 199), QPoint(1024, 448)},
                     {QPoint(239, 237), QPoint(1681, 237), QPoint(239, 486), QPoint(1681, 486)},
                     {QPoint(501, 756), QPoint(1419, 756)}, {QPoint(816, 756), QPoint(1104, 756)}, {960, 324},
                     {1803, 1080}},
        // scale 1: picture area 835 x 499 from the top.
        GeometryCase{835, 500, 120, 35, {357, 17}, {782, 17},
                     {QPoint(267, 91), QPoint(267, 206), QPoint(447, 91), QPoint(447, 206)},
                     {QPoint(83, 109), QPoint(751, 109), QPoint(83, 224), QPoint(751, 224)},
                     {QPoint(205, 349), QPoint(629, 349)}, {QPoint(351, 349), QPoint(483, 349)}, {417, 149},
                     {835, 499}}));

TEST_F(CasterViewTest, UnboundShowsPlaceholdersAndIgnoresClicks) {
  RecordingGraphics g = Paint(panel);
  for (int k = 0; k < 2; ++k) {
    // Unbound, caster and SAI show '---' and all measure faces stay red. No text starting '+-' is
    // drawn.
    EXPECT_EQ(S(panel.GetDispCaster()[k]), "---");
    EXPECT_EQ(S(panel.GetDispSAI()[k]), "---");
  }
  const std::vector<Op> faces = Faces(g, kRed, 100);
  ASSERT_EQ(faces.size(), 4u);
  const std::vector<QString> texts = g.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("measure")), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("---")), 4);
  EXPECT_EQ(g.Frames(kRed).size(), 4u);
  EXPECT_TRUE(g.Frames(kAmber).empty());
  for (const QString& text : texts) EXPECT_FALSE(text.startsWith(QStringLiteral("+-"))) << S(text);

  // Without a bound system a press stores nothing and reset has nothing to clear.
  SetInclination(rig, 0, -2.0, -2.0);
  PressMeasure(0);
  PressReset();
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 0));
  EXPECT_EQ(Faces(Paint(panel), kRed, 100).size(), 4u);
}

TEST_F(CasterViewTest, BothStepsOfAWheelGiveItsCasterAndSAI) {
  for (int p = 0; p < 4; ++p) rig.SetCamber(p, 0.0);  // only front left is measured below
  Bind();
  EXPECT_NE(Paint(panel).FindText(QStringLiteral("+- 15.00 °")), nullptr);

  SetInclination(rig, 0, -2.0, -2.0);
  PressMeasure(0);
  EXPECT_TRUE(rig.System->Zedize.MeasTaken(0, 0));
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "---");  // one step gives no result
  SetInclination(rig, 0, 2.0, 2.0);
  PressMeasure(1);

  // The left wheel's two steps give its caster and SAI; the right wheel has no steps and keeps
  // '---'.
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "7.68 °");
  EXPECT_EQ(S(panel.GetDispSAI()[0]), "7.68 °");
  EXPECT_EQ(S(panel.GetDispCaster()[1]), "---");
  EXPECT_EQ(S(panel.GetDispSAI()[1]), "---");
  const RecordingGraphics g = Paint(panel);
  const std::vector<Op> green = Faces(g, kGreen, 100);
  ASSERT_EQ(green.size(), 2u);
  // Green faces at the first two measure places, the front left steps, which now read 'measured'.
  EXPECT_EQ(QPoint(green[0].x, green[0].y), QPoint(224, 107));
  EXPECT_EQ(QPoint(green[1].x, green[1].y), QPoint(224, 203));
  EXPECT_EQ(Faces(g, kRed, 100).size(), 2u);
  const std::vector<QString> texts = g.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("measured")), 2);
  EXPECT_EQ(g.Frames(kGreen).size(), 2u);  // the left caster and SAI boxes
  EXPECT_EQ(g.Frames(kRed).size(), 2u);
  EXPECT_TRUE(g.Frames(kAmber).empty());  // no toe sensor

  // Measuring a stored step again replaces it at once.
  SetInclination(rig, 0, 4.0, 4.0);
  // A third reading on a taken step overwrites it, and the result changes without a reset.
  PressMeasure(1);
  EXPECT_NE(S(panel.GetDispCaster()[0]), "7.68 °");
}

TEST_F(CasterViewTest, AnInvalidReadingStoresNothing) {
  Bind();
  PressMeasure(2);  // front right has never reported
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(1, 0));
  // A disconnected link makes the reading invalid even though fresh inclinations are fed, so
  // nothing is stored and all faces stay red.
  rig.Links[0].SetState(WheelGaugeClass::eConnState::Disconnected);
  SetInclination(rig, 0, 1.0, 1.0);
  PressMeasure(0);
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 0));
  EXPECT_EQ(Faces(Paint(panel), kRed, 100).size(), 4u);
}

TEST_F(CasterViewTest, ResetTurnsTheButtonsRedAtOnceAndTheTextsAtTheNextRefresh) {
  Bind();
  MeasureFrontLeft();
  // Reset clears the steps at once, so the next paint shows red faces and frames. The caster texts
  // change only when UpdateMeasuredData runs.
  PressReset();
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 0));
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 1));
  RecordingGraphics g = Paint(panel);
  EXPECT_EQ(Faces(g, kRed, 100).size(), 4u);
  EXPECT_EQ(g.Frames(kRed).size(), 4u);
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "7.68 °");
  panel.UpdateMeasuredData();
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "---");
  EXPECT_EQ(S(panel.GetDispSAI()[0]), "---");
}

TEST_F(CasterViewTest, ToeBoxesOnlyWithAToeSensor) {
  Bind();
  EXPECT_TRUE(Paint(panel).Frames(kAmber).empty());
  // Amber frames appear only once the rig reports toe and a data update has run.
  for (int p = 0; p < 4; ++p) rig.SetToe(p, 1.5);
  panel.UpdateMeasuredData();
  const std::vector<Op> toe = Paint(panel).Frames(kAmber);
  ASSERT_EQ(toe.size(), 4u);
}

TEST_F(CasterViewTest, TheStopForgetsTheStepsAndUnbindingLeavesThemAlone) {
  Bind();
  MeasureFrontLeft();
  panel.ClearGUI();  // the stop
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "---");
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 0));
  EXPECT_FALSE(rig.System->Zedize.MeasTaken(0, 1));

  MeasureFrontLeft();
  // Unbinding blanks the panel but leaves the system's steps and result in place.
  panel.SetAssocGaugeSystem(nullptr);
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "---");
  EXPECT_TRUE(rig.System->Zedize.MeasCalculated(0));
}

TEST_F(CasterViewTest, TheEmbeddedPanelHasNoExit) {
  QWidget window;
  // Inside a window the panel is not full screen and draws no exit. A click at the exit's
  // full-screen spot, (666, 58), must not close the window.
  panel.setParent(&window);
  Bind();
  window.show();
  Paint(panel);
  const std::int64_t exitX = static_cast<std::int64_t>(700 - 1.5 * 29) + 10;
  for (const QPoint p : {QPoint(0, 0), QPoint(static_cast<int>(exitX), 58)}) {
    panel.cvMainDisplay()->MouseDown(p.x(), p.y());
    panel.cvMainDisplay()->MouseUp(p.x(), p.y());
  }
  // Gives any queued close time to happen before visibility is checked.
  RunEventsFor(20);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(Faces(Paint(panel), kBlue, 29).empty());
  // Qt deletes a parent's children, so the panel, a fixture member, is detached before the local
  // window is destroyed.
  panel.setParent(nullptr);
}

// The full-screen copy as the main window makes it: it shares the steps taken
// on the page and its exit closes its window.
TEST_F(CasterViewTest, TheFullScreenCopyKeepsTheStepsTakenAndItsExitCloses) {
  Bind();
  MeasureFrontLeft();
  winFull window;
  // QPointer turns null if the copy is deleted, so the test never holds a dangling pointer.
  QPointer<ccCasterView> copy = new ccCasterView;
  copy->SetAssocGaugeSystem(rig.System);
  copy->SetColors(0x404040, 0x606060, 0xFFFFFF);
  copy->SetFullscreen(true);
  window.AddContainerControl(copy);
  window.show();
  // Waits until the window has shown the copy and stretched it to its own width.
  ASSERT_TRUE(WaitUntil([&] { return copy->width() == window.width() && window.isVisible(); }));
  // The copy shares rig.System, so the steps taken on the page already give it a result.
  EXPECT_TRUE(rig.System->Zedize.MeasCalculated(0));
  EXPECT_EQ(S(copy->GetDispCaster()[0]), "7.68 °");

  RecordingGraphics g(copy->width(), copy->height());
  copy->RenderSoftGUI(g);
  ASSERT_FALSE(g.OfKind(Kind::FillRect).empty());
  // The first fill is the background, in the first colour given to SetColors.
  EXPECT_EQ(g.OfKind(Kind::FillRect).front().color, 0x404040u);
  ASSERT_EQ(g.Frames(kGreen).size(), 2u);
  const std::vector<Op> exit = Faces(g, kBlue, g.Frames(kGreen).front().h);  // the square one
  ASSERT_EQ(exit.size(), 1u);
  const QPoint p = CentreOf(exit[0]);
  copy->cvMainDisplay()->MouseDown(p.x(), p.y());
  copy->cvMainDisplay()->MouseUp(p.x(), p.y());
  // The exit closes the window and the steps remain in the system; the page panel still shows them
  // after its next update.
  EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
  EXPECT_TRUE(rig.System->Zedize.MeasCalculated(0));
  panel.UpdateMeasuredData();
  EXPECT_EQ(S(panel.GetDispCaster()[0]), "7.68 °");
}

// The display tick comes every 50 ms; a panel whose picture has not changed
// is not painted again. Presses and colours repaint at once.
TEST_F(CasterViewTest, ADataUpdateRepaintsOnlyWhenSomethingShownChanged) {
  // Counts paint events on the display widget; returning false lets each paint proceed.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  panel.cvMainDisplay()->installEventFilter(&counter);
  panel.show();
  Bind();
  ASSERT_TRUE(WaitUntil([&] { return counter.paints > 0; }));
  // Lets the paints from showing and binding finish before the count is taken.
  RunEventsFor(20);
  const int settled = counter.paints;
  // Five updates with nothing changed must cause no paint.
  for (int i = 0; i < 5; ++i) {
    panel.UpdateMeasuredData();
    RunEventsFor(5);
  }
  EXPECT_EQ(counter.paints, settled);

  // A new toe value changes what is shown, so the next update repaints; a colour change repaints
  // without any update.
  for (int p = 0; p < 4; ++p) rig.SetToe(p, 2.0);
  panel.UpdateMeasuredData();
  EXPECT_TRUE(WaitUntil([&] { return counter.paints > settled; }));
  const int afterToe = counter.paints;
  panel.SetColors(0x404040, 0x606060, 0xFFFFFF);
  EXPECT_TRUE(WaitUntil([&] { return counter.paints > afterToe; }));
}

}  // namespace
