#include "overview/ccDataOverview.h"

#include "overview/SoftGuiSurface.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "resources/ProjectResources.h"

#include "OverviewTestSystem.h"
#include "RecordingGraphics.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QPaintEvent>
#include <QPalette>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// The project pictures are registered once per process; a test takes them
// away to see a panel without its icon sheets. Qt's resource macros work only
// outside a namespace.
static void UnregisterProjectResources() { Q_CLEANUP_RESOURCE(project_resources); }
static void RegisterProjectResources() { Q_INIT_RESOURCE(project_resources); }

namespace {

using Kind = RecordingGraphics::Kind;
using Op = RecordingGraphics::Op;
using Model = DataStoreOverviewClass;

constexpr Color kWeight = 0x449D59;
constexpr Color kCamber = 0x2D94BF;
constexpr Color kToe = 0xFFC010;
constexpr Color kHeight = 0x9060A0;
constexpr Color kSum = 0xDD2229;

std::string S(const QString& text) { return text.toStdString(); }

class OverviewPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Resize(835, 500); }

  // A hidden widget gets its resize event only when shown; the surface must
  // follow at once.
  void Resize(int w, int h) {
    const QSize old = panel.size();
    panel.resize(w, h);
    QResizeEvent event(QSize(w, h), old);
    QCoreApplication::sendEvent(&panel, &event);
  }

  RecordingGraphics Paint() {
    RecordingGraphics g(panel.width(), panel.height());
    panel.RenderSoftGUI(g);
    return g;
  }

  void FeedAllSensors() {
    for (int p = 0; p < 4; ++p) {
      rig.SetWeight(p, 250);
      rig.SetToe(p, 1.0);
      rig.SetRideHeight(p, 20);
    }
  }

  // The pictures drawn from a project sprite sheet.
  static std::vector<Op> Sprites(const RecordingGraphics& g, const QImage* sheet) {
    std::vector<Op> found;
    for (const Op& op : g.OfKind(Kind::DrawPicture))
      if (sheet && op.pictureKey == sheet->cacheKey()) found.push_back(op);
    return found;
  }

  // The slot in which a block's front left box was drawn, -1 when not drawn.
  static int SlotOf(const RecordingGraphics& g, Color frame) {
    const auto frames = g.Frames(frame);
    if (frames.empty()) return -1;
    // Front left box corners of corners 0 to 3 at 835 by 500.
    const std::map<std::pair<double, double>, int> corners{{{207, 81}, 0}, {{72, 81}, 1}, {{72, 31}, 2}, {{72, 131}, 3}};
    const auto found = corners.find({frames[0].x, frames[0].y});
    return found == corners.end() ? -2 : found->second;
  }

  static const Op* FillAt(const RecordingGraphics& g, Color color, double x, double y) {
    for (const Op& op : g.Ops())
      if (op.kind == Kind::FillRect && op.color == color && op.x == x && op.y == y) return &op;
    return nullptr;
  }

  ManualClock clock{1.0e9, QDateTime(QDate(2026, 3, 1), QTime(9, 30))};
  ScopedClock scopedClock{clock};
  OverviewTestSystem rig;
  ccDataOverview panel;
};

// --- Binding and updates -----------------------------------------------------------

TEST_F(OverviewPanelTest, ShowsNoValuesUntilBoundAndThenTheSystemsLoads) {
  panel.UpdateMeasuredData();
  EXPECT_EQ(S(panel.GetDisp().Weight[0]), "---");
  // No gauge has reported a battery yet: every icon is the "unknown" cell.
  const auto batteries = Sprites(Paint(), battery_icon());
  ASSERT_EQ(batteries.size(), 4u);
  for (const Op& b : batteries) EXPECT_EQ(b.sourceX, 72);
  for (int p = 0; p < 4; ++p) rig.SetWeight(p, 100.0 + p);
  panel.SetAssocGaugeSystem(rig.System);
  EXPECT_EQ(S(panel.GetDisp().Weight[3]), "103.0 kg");
  EXPECT_EQ(S(panel.GetDisp().WeightTotal), "406.0 kg");
  EXPECT_EQ(panel.GetConnState()[0], eConnState::Connected);

  panel.SetUnitWeight(ccDataOverview::eUnitWeight::Pound);  // refreshes at once
  EXPECT_EQ(S(panel.GetDisp().Weight[0]), "220.5 lbs");
}

TEST_F(OverviewPanelTest, KeepsItsSystemAliveAndShowsPlaceholdersAfterAStop) {
  FeedAllSensors();
  panel.SetAssocGaugeSystem(rig.System);
  std::weak_ptr<GaugeSystemClass> system = rig.System;
  rig.System.reset();  // the main window reloaded its list
  ASSERT_FALSE(system.expired());

  system.lock()->Stop();
  for (auto& link : rig.Links) link.SetState(eConnState::Disconnected);
  panel.ClearGUI();
  panel.UpdateMeasuredData();
  EXPECT_EQ(S(panel.GetDisp().Weight[1]), "---");
  EXPECT_EQ(S(panel.GetDisp().WeightTotal), "---");
  // Without a reachable gauge: link 4, battery unknown, no plug, 0 dBm.
  EXPECT_EQ(panel.GetConnState(), (std::array<eConnState, 4>{eConnState::Disconnected, eConnState::Disconnected,
                                                               eConnState::Disconnected, eConnState::Disconnected}));
  panel.SetVisibility(ccDataOverview::kShowAll);
  const RecordingGraphics g = Paint();
  const auto batteries = Sprites(g, battery_icon());
  ASSERT_EQ(batteries.size(), 4u);
  for (const Op& b : batteries) EXPECT_EQ(b.sourceX, 72);
  EXPECT_TRUE(Sprites(g, plug_icon()).empty());
  EXPECT_NE(g.FindText("0 dBm"), nullptr);
}

// The paints that shown widgets have asked for.
void Settle() {
  for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(OverviewPanelTest, RepaintsOnlyWhenWhatItShowsChanges) {
  for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
  panel.show();
  panel.SetAssocGaugeSystem(rig.System);
  PaintCounter counter;
  panel.cvMainDisplay()->installEventFilter(&counter);
  auto paintsAfter = [&](auto&& step) {
    counter.paints = 0;
    step();
    Settle();
    return counter.paints;
  };
  Settle();  // the first expose

  EXPECT_EQ(paintsAfter([&] {
              for (int i = 0; i < 5; ++i) panel.UpdateMeasuredData();
            }),
            0);
  EXPECT_EQ(paintsAfter([&] {
              rig.SetWeight(1, 251);
              panel.UpdateMeasuredData();
            }),
            1);
  EXPECT_EQ(paintsAfter([&] {
              clock.AdvanceMs(60'000);  // the clock in the corner moves on
              panel.UpdateMeasuredData();
            }),
            1);
  // A setting repaints even when no value text changes (no toe sensor here).
  EXPECT_EQ(paintsAfter([&] { panel.SetUnitToe(ccDataOverview::eUnitToe::MillimetreMeasured); }), 1);
  EXPECT_EQ(paintsAfter([&] { panel.ClearGUI(); }), 1);
  // The gauges have been quiet for a minute: their values are placeholders too.
  EXPECT_EQ(paintsAfter([&] { panel.UpdateMeasuredData(); }), 0);
  EXPECT_EQ(paintsAfter([&] {
              for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
              panel.UpdateMeasuredData();
            }),
            1);  // back from the placeholders
}

// Notes the region of every paint a widget receives.
class PaintRegions : public QObject {
 public:
  std::vector<QRegion> regions;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

// A data update repaints only the boxes it changed, and what it leaves in the
// back buffer is the picture a whole paint draws, point for point: at the
// reference size and at one whose pens and boxes have fractions.
TEST_F(OverviewPanelTest, RepaintsOnlyChangedBoxesAndGetsThePixelsOfAWholePaint) {
  struct Step {
    const char* what;
    std::function<void(double)> change;  // with an offset of each size's own
    bool partial;
  };
  const std::vector<Step> steps{
      {"one load", [&](double d) { rig.SetWeight(1, 251.3 + d); }, true},
      {"all loads", [&](double d) { for (int p = 0; p < 4; ++p) rig.SetWeight(p, 240.0 + 3.1 * p + d); }, true},
      {"one camber", [&](double d) { rig.SetCamber(2, -1.37 + d); }, true},
      {"one toe", [&](double d) { rig.SetToe(3, 1.42 + d); }, true},
      {"a longer text", [&](double d) { rig.SetRideHeight(0, 1234.5 + d); }, true},
      {"a shorter text", [&](double d) { rig.SetRideHeight(0, 7.0 + d); }, true},
      {"a battery", [&](double d) { rig.SetStatus(0, d > 0 ? 2400 : 2300); }, true},
      {"a signal strength", [&](double d) { rig.SetRSSI(3, d > 0 ? -71 : -81); }, true},
      // An icon that comes or goes rearranges the picture: painted whole.
      {"a plug", [&](double d) { rig.SetStatus(1, 3300, d > 0 ? 0 : 2, 5000); }, false},
  };
  double offset = 0.0;
  for (const QSize size : {QSize(835, 500), QSize(1013, 617)}) {
    ccDataOverview shown;
    shown.resize(size);
    shown.SetVisibility(ccDataOverview::kShowAll);
    if (const QImage* car = formula_QM_2048()) shown.SetBackgroundPicture(*car);
    FeedAllSensors();
    shown.SetAssocGaugeSystem(rig.System);
    shown.show();
    Settle();
    SoftGuiSurface& surface = *shown.cvMainDisplay();
    for (const Step& step : steps) {
      PaintRegions paints;
      surface.installEventFilter(&paints);
      step.change(offset);
      shown.UpdateMeasuredData();
      Settle();
      surface.removeEventFilter(&paints);
      ASSERT_EQ(paints.regions.size(), 1u) << step.what;
      const QRegion& region = paints.regions[0];
      EXPECT_FALSE(region.isEmpty()) << step.what;
      EXPECT_EQ(QRegion(surface.rect()).subtracted(region).isEmpty(), !step.partial) << step.what;
      const QImage partial = surface.GetBackBuffer()->copy();
      surface.repaint();
      const QImage& whole = *surface.GetBackBuffer();
      ASSERT_EQ(partial.size(), whole.size());
      int differing = 0;
      for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) differing += partial.pixel(x, y) != whole.pixel(x, y);
      EXPECT_EQ(differing, 0) << step.what << " at " << size.width() << "x" << size.height();
    }
    offset += 0.2;
  }
}

// A paint of the changed boxes alone draws them from the record of the
// picture, not through the panel's drawing: the percent button, which it
// does not draw again, stays where it is and still reacts.
TEST_F(OverviewPanelTest, PercentButtonReactsAfterAPaintOfChangedBoxesOnly) {
  ccDataOverview shown;
  shown.resize(835, 500);
  FeedAllSensors();
  shown.SetAssocGaugeSystem(rig.System);
  shown.show();
  Settle();
  SoftGuiSurface& surface = *shown.cvMainDisplay();
  PaintRegions paints;
  surface.installEventFilter(&paints);
  rig.SetWeight(1, 251.3);
  shown.UpdateMeasuredData();
  Settle();
  surface.removeEventFilter(&paints);
  ASSERT_EQ(paints.regions.size(), 1u);
  ASSERT_FALSE(QRegion(surface.rect()).subtracted(paints.regions[0]).isEmpty());
  surface.MouseDown(417, 470);
  surface.MouseUp(417, 470);
  EXPECT_EQ(shown.GetDisp().PercentMode, Model::ePercentMode::Percent);
}

// A clock that runs as the system's does (not a test's) and counts the
// readings of the date, each of which looks up the time zone.
class CountingClock : public Clock {
 public:
  double Microseconds() const override { return us; }
  QDateTime Now() const override {
    ++reads;
    return QDateTime(QDate(2026, 3, 1), QTime(9, 0, 50)).addMSecs(static_cast<qint64>((us - 1.0e9) / 1000.0));
  }
  double us = 1.0e9;
  mutable int reads = 0;
};

TEST_F(OverviewPanelTest, ReadsTheDateOnceAMinuteAndStillShowsEverySecond) {
  CountingClock counting;
  ScopedClock scoped(counting);
  const QLocale locale;
  auto shows = [&](QTime time) { return Paint().FindText(locale.toString(time, QLocale::ShortFormat)) != nullptr; };
  panel.UpdateMeasuredData();
  EXPECT_TRUE(shows(QTime(9, 0, 50)));
  for (int i = 0; i < 100; ++i) {  // 5 s of display ticks
    counting.us += 50'000;
    panel.UpdateMeasuredData();
  }
  EXPECT_TRUE(shows(QTime(9, 0, 55)));
  EXPECT_EQ(counting.reads, 1);
  counting.us += 6.0e6;  // into the next minute
  panel.UpdateMeasuredData();
  EXPECT_TRUE(shows(QTime(9, 1, 1)));
  EXPECT_EQ(counting.reads, 2);
}

TEST_F(OverviewPanelTest, PercentButtonCyclesModesAndNamesTheNextOne) {
  for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
  panel.SetAssocGaugeSystem(rig.System);
  struct Step {
    Model::ePercentMode mode;
    const char* caption;
    const char* frontLeft;
  };
  const std::vector<Step> steps{{Model::ePercentMode::Percent, "% / kg", "25.0 %"},
                                {Model::ePercentMode::CombinedPercent, "kg", "250.0 kg"},
                                {Model::ePercentMode::Loads, "%", "250.0 kg"}};
  ASSERT_NE(Paint().FindText("%"), nullptr);
  for (const Step& step : steps) {
    Paint();  // the button reacts where it was drawn last
    panel.cvMainDisplay()->MouseDown(417, 470);
    panel.cvMainDisplay()->MouseUp(417, 470);
    EXPECT_EQ(panel.GetDisp().PercentMode, step.mode);
    EXPECT_EQ(S(panel.GetDisp().Weight[0]), step.frontLeft);
    EXPECT_NE(Paint().FindText(step.caption), nullptr) << step.caption;
  }
  panel.NextPercentMode();
  panel.SetUnitWeight(ccDataOverview::eUnitWeight::Pound);
  EXPECT_NE(Paint().FindText("% / lbs"), nullptr);
}

TEST_F(OverviewPanelTest, ButtonsThatAreNotDrawnDoNothing) {
  for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
  panel.SetAssocGaugeSystem(rig.System);
  panel.SetVisibility(0x61);  // no weights, so no percent button
  Paint();
  for (const QPoint p : {QPoint(0, 0), QPoint(417, 470), QPoint(790, 25)}) {
    panel.cvMainDisplay()->MouseDown(p.x(), p.y());
    panel.cvMainDisplay()->MouseUp(p.x(), p.y());
  }
  EXPECT_EQ(panel.GetDisp().PercentMode, Model::ePercentMode::Loads);
}

TEST_F(OverviewPanelTest, CopyTakesSystemUnitsSignsPictureAndBlocksButNotThePercentMode) {
  const QImage picture(200, 120, QImage::Format_RGB32);
  FeedAllSensors();
  panel.SetVisibility(0x61);
  panel.SetBackgroundPicture(picture);
  panel.SetAssocGaugeSystem(rig.System);
  panel.SetUnitCamber(ccDataOverview::eUnitCamber::ArcMinute);
  panel.SetUnitToe(ccDataOverview::eUnitToe::ArcMinute);
  panel.SetUnitToeTA(ccDataOverview::eUnitToeTA::Average);
  panel.SetUnitRideHeight(ccDataOverview::eUnitRideHeight::DropHeightInch);
  panel.SetRideHeightSign(true, false);
  panel.NextPercentMode();

  ccDataOverview copy;
  copy.ImportSettings(panel);
  EXPECT_EQ(copy.GetAssocGaugeSystem(), rig.System);
  EXPECT_EQ(copy.GetDataVisibility(), 0x61);
  EXPECT_EQ(copy.cvMainDisplay()->BGPicture.cacheKey(), picture.cacheKey());
  const Model& d = copy.GetDisp();
  EXPECT_EQ(d.CamberUnit, Model::eUnitCamber::ArcMinute);
  EXPECT_EQ(d.ToeUnit, Model::eUnitToe::ArcMinute);
  EXPECT_EQ(d.ToeTAUnit, Model::eUnitToeTA::Average);
  EXPECT_EQ(d.RideHeightUnit, Model::eUnitRideHeight::DropHeightInch);
  EXPECT_TRUE(d.NegativeHeightMeasurementFront);
  EXPECT_FALSE(d.NegativeHeightMeasurementRear);
  EXPECT_EQ(d.PercentMode, Model::ePercentMode::Loads);
  EXPECT_EQ(S(d.Camber[0]), "---");  // filled by the next tick
  copy.UpdateMeasuredData();
  EXPECT_EQ(S(d.RideHeight[0]), "-2.2 \"");  // -(20 + 35) mm
  EXPECT_FALSE(copy.IsFullscreen());
}

// --- Drawing --------------------------------------------------------------------------

TEST_F(OverviewPanelTest, LaysOutTheReferencePanel) {
  FeedAllSensors();
  rig.SetStatus(0, 2500, 2);
  rig.System->TaraSet();
  panel.SetAssocGaugeSystem(rig.System);
  panel.SetFullscreen(true);
  const RecordingGraphics g = Paint();

  // Pen and text size scale with the panel: factor 1, boxes 35 high.
  const auto weights = g.Frames(kWeight);
  ASSERT_EQ(weights.size(), 4u);
  EXPECT_EQ(weights[0].penWidth, 3);
  EXPECT_EQ(weights[0].textSize, 20);  // the largest whose line stays below 26.25
  // Front left weight centred on its wheel (267, 99), the others mirrored.
  EXPECT_EQ(std::vector<double>({weights[0].x, weights[1].x, weights[2].x, weights[3].x}),
            std::vector<double>({207, 507, 207, 507}));
  EXPECT_EQ(std::vector<double>({weights[0].y, weights[2].y}), std::vector<double>({81, 380}));
  EXPECT_EQ(weights[0].w, 120);
  EXPECT_EQ(weights[0].h, 35);
  // Front right camber one pitch outward: centred at (702, 99).
  ASSERT_EQ(g.Frames(kCamber).size(), 4u);
  EXPECT_EQ(g.Frames(kCamber)[1].x, 642);
  // The six sums, then the total centred at (72, 248).
  const auto sums = g.Frames(kSum);
  ASSERT_EQ(sums.size(), 7u);
  EXPECT_EQ(sums[0].x, 357);                                  // front axle at (417, 99)
  EXPECT_EQ(std::vector<double>({sums[4].x, sums[4].y}), std::vector<double>({281, 155}));  // (341, 173)
  EXPECT_EQ(std::vector<double>({sums[6].x, sums[6].y}), std::vector<double>({12, 230}));
  const Op* caption = g.FindText("total: ");
  ASSERT_NE(caption, nullptr);
  EXPECT_DOUBLE_EQ(caption->x, 72 - 7 * 10 / 2.0);         // 7 characters of 10
  EXPECT_DOUBLE_EQ(caption->y, 248 - (25.0 / 2 + 35) + 20);  // a box height above
  // Percent button 100 by 35 at (367, 454), exit button 35 by 35 at (782, 17).
  const Op* percent = FillAt(g, 0x2D94BF, 367, 454);
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(percent->w, 100);
  const Op* exit = FillAt(g, 0x2D94BF, 782, 17);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->h, 35);
  // Date and time in the box centred at (702, 248): left edge 642, top 230.
  const Op* date = g.FindText(QLocale().toString(QDate(2026, 3, 1), QLocale::ShortFormat));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->x, 642);
  EXPECT_DOUBLE_EQ(date->y, 230 + 8.75 + std::trunc(11 - 13.75 / 2));
  // Zero-adjust notice with its top at 479.
  const Op* notice = g.FindText("Weights are zero adjusted!");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->x, 0);
  EXPECT_EQ(notice->y, 479 + notice->textSize);
  // Front left battery (good) with its top left corner at (207, 126), the
  // plug 20 points further in.
  const auto batteries = Sprites(g, battery_icon());
  ASSERT_EQ(batteries.size(), 4u);
  EXPECT_EQ(std::vector<double>({batteries[0].x, batteries[0].y, batteries[0].sourceX}),
            std::vector<double>({207, 126, 0}));
  EXPECT_EQ(std::vector<double>({batteries[1].x, batteries[3].y, batteries[3].sourceX}),
            std::vector<double>({603, 347, 72}));
  const auto plugs = Sprites(g, plug_icon());
  ASSERT_EQ(plugs.size(), 1u);
  EXPECT_EQ(std::vector<double>({plugs[0].x, plugs[0].y}), std::vector<double>({227, 126}));
  // The wheel frame: six lines through the wheel centres, the pen centred.
  const auto lines = g.OfKind(Kind::DrawLine);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(std::vector<double>({lines[0].x, lines[0].y, lines[0].w}), std::vector<double>({265.5, 97.5, 565.5}));
}

TEST_F(OverviewPanelTest, BlocksTakeTheNextFreeSlot) {
  struct Case {
    std::int64_t mask;
    bool toeSensor, heightSensor;
    int weight, camber, toe, height;
  };
  const std::vector<Case> cases{
      {0x3F, true, true, 0, 1, 2, 3},    {0x3F, false, true, 0, 1, -1, 3}, {0x3F, true, false, 0, 1, 2, -1},
      {0x1E, true, true, 0, -1, -1, 1},  {0x61, true, true, -1, 0, 1, -1}, {0x10, false, true, -1, -1, -1, 0},
      {0x21, false, false, -1, 0, -1, -1},
  };
  for (const Case& c : cases) {
    OverviewTestSystem system;
    for (int p = 0; p < 4; ++p) {
      system.SetWeight(p, 250);
      if (c.toeSensor) system.SetToe(p, 1.0);
      if (c.heightSensor) system.SetRideHeight(p, 20);
    }
    panel.SetVisibility(c.mask);
    panel.SetAssocGaugeSystem(system.System);
    const RecordingGraphics g = Paint();
    EXPECT_EQ(std::vector<int>({SlotOf(g, kWeight), SlotOf(g, kCamber), SlotOf(g, kToe), SlotOf(g, kHeight)}),
              std::vector<int>({c.weight, c.camber, c.toe, c.height}))
        << std::hex << c.mask << " toe " << c.toeSensor << " height " << c.heightSensor;
    EXPECT_EQ(FillAt(g, 0x2D94BF, 367, 454) != nullptr, (c.mask & 0x02) != 0) << std::hex << c.mask;
  }
}

TEST_F(OverviewPanelTest, DrawsUnitIconsBesideTheirBoxesAndAxleToeBetweenTheWheels) {
  FeedAllSensors();
  panel.SetAssocGaugeSystem(rig.System);
  panel.SetVisibility(0x61);
  RecordingGraphics g = Paint();
  // Toe one pitch out (centre 132, 99): the icon's right edge 10 left of the box.
  auto icons = Sprites(g, toe_unit_icon());
  ASSERT_EQ(icons.size(), 4u);
  EXPECT_EQ(std::vector<double>({icons[0].x, icons[0].y, icons[0].sourceX}), std::vector<double>({8, 79, 54}));
  EXPECT_EQ(icons[1].x, 772);
  const auto toe = g.Frames(kToe);
  ASSERT_EQ(toe.size(), 6u);  // four wheels, two axles
  EXPECT_EQ(std::vector<double>({toe[4].x, toe[4].y, toe[5].y}), std::vector<double>({357, 81, 380}));

  struct Case {
    std::int64_t mask;
    std::int64_t unit;
    const QImage* sheet;
    double cell;
  };
  for (const Case& c : {Case{0x20, 0, toe_unit_icon(), 0}, Case{0x20, 2, toe_unit_icon(), 0},
                        Case{0x20, 3, toe_unit_icon(), 54}, Case{0x20, 4, toe_unit_icon(), 0},
                        Case{0x10, 1, height_unit_icon(), 0}, Case{0x10, 2, height_unit_icon(), 55},
                        Case{0x10, 3, height_unit_icon(), 55}}) {
    panel.SetVisibility(c.mask);
    if (c.mask == 0x20)
      panel.SetUnitToe(ccDataOverview::eUnitToe(c.unit));
    else
      panel.SetUnitRideHeight(ccDataOverview::eUnitRideHeight(c.unit));
    g = Paint();
    icons = Sprites(g, c.sheet);
    ASSERT_EQ(icons.size(), 4u);
    EXPECT_EQ(icons[2].sourceX, c.cell) << std::hex << c.mask << " unit " << c.unit;
    // Slot 0 at the wheel centre (267, 398), centred by half the sheet's height.
    EXPECT_EQ(icons[2].y, 398 - c.sheet->height() / 2);
  }
}

TEST_F(OverviewPanelTest, MissingIconSheetsAreDrawnAsNothing) {
  FeedAllSensors();
  rig.SetStatus(0, 2500, 2);
  panel.SetAssocGaugeSystem(rig.System);
  UnregisterProjectResources();
  if (toe_unit_icon() || height_unit_icon() || battery_icon() || plug_icon()) {
    RegisterProjectResources();
    GTEST_SKIP() << "an earlier test of this process loaded the icon sheets";
  }
  const RecordingGraphics g = Paint();
  RegisterProjectResources();
  EXPECT_TRUE(g.OfKind(Kind::DrawPicture).empty());
  // The boxes beside which the unit icons would stand are all there.
  EXPECT_EQ(g.Frames(kToe).size(), 6u);
  EXPECT_EQ(g.Frames(kHeight).size(), 4u);
}

TEST_F(OverviewPanelTest, PlacesSignalStrengthsAndProductionData) {
  rig.SetRSSI(0, -67);
  rig.SetStatus(1, 3871, 2, 12345);
  rig.SetVersions(1, {1, 2, 3, 0, 5, 2});
  panel.SetAssocGaugeSystem(rig.System);
  panel.SetVisibility(0xBF);
  App().SetArguments({QStringLiteral("-factory")});
  const RecordingGraphics g = Paint();
  App().SetArguments({});

  const Op* rssi = g.FindText("-67 dBm");
  ASSERT_NE(rssi, nullptr);
  EXPECT_EQ(std::vector<double>({rssi->x, rssi->y, rssi->textSize}), std::vector<double>({249, 64, 11}));
  // Front right, at (xR + 12, yU - 56): left edge 519, top 25, lines 11 apart.
  const Op* battery = g.FindText("Batterie: 3.87 V (charging)");
  const Op* supply = g.FindText("Externe Spannung: 12.3 V");
  const Op* firmware = g.FindText("Firmware: h.0.5.2 c.1.2.3");
  ASSERT_TRUE(battery && supply && firmware);
  EXPECT_EQ(std::vector<double>({battery->x, battery->y, supply->y, firmware->y}),
            std::vector<double>({519, 25, 36, 47}));
  EXPECT_NE(g.FindText("Batterie: 0 V"), nullptr);  // a gauge that sent no status yet
}

TEST_F(OverviewPanelTest, FollowsThePanelsSize) {
  struct Case {
    int w, h;
    double weightX, weightY, noticeY;
  };
  rig.System->TaraSet();
  for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
  panel.SetAssocGaugeSystem(rig.System);
  // Wider: the frame stays centred (xL 350, yU 100); taller: the picture area
  // moves down (yU 199) while the notice stays at 479, inside it.
  for (const Case& c : {Case{1000, 500, 290, 82, 480}, Case{835, 700, 207, 181, 479}}) {
    Resize(c.w, c.h);
    const RecordingGraphics g = Paint();
    const auto weights = g.Frames(kWeight);
    ASSERT_EQ(weights.size(), 4u);
    EXPECT_EQ(std::vector<double>({weights[0].x, weights[0].y}), std::vector<double>({c.weightX, c.weightY}));
    const Op* notice = g.FindText("Weights are zero adjusted!");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->y - notice->textSize, c.noticeY);
  }
  // Nothing left to draw in: every box and text size is 0, and the paint ends.
  Resize(0, 0);
  const RecordingGraphics empty = Paint();
  for (const Op& op : empty.Ops()) {
    EXPECT_EQ(op.textSize, 0);
    if (op.kind == Kind::DrawRect) {
      EXPECT_EQ(op.w + op.h, 0);
    }
  }
}

TEST_F(OverviewPanelTest, PaintsLegibleValuesOnScreen) {
  struct Case {
    bool dark;
    Color background, boxFill, text;
  };
  const Color window = panel.cvMainDisplay()->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  for (const Case& c : {Case{true, 0x404040, 0x606060, 0xFFFFFF}, Case{false, 0xFFFFFF, window, 0x000000}}) {
    ccDataOverview shown;
    shown.resize(835, 500);
    for (int p = 0; p < 4; ++p) rig.SetWeight(p, 250);
    shown.SetAssocGaugeSystem(rig.System);
    if (c.dark) shown.SetColors(0x404040, 0x606060, 0xFFFFFF);
    const QImage shot = shown.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(835, 500));
    auto at = [&](int x, int y) { return static_cast<Color>(shot.pixel(x, y) & 0xFFFFFF); };
    EXPECT_EQ(at(1, 1), c.background) << c.dark;
    // The front left weight box (207, 81, 120, 35): a frame 3 thick, the fill
    // inside it, and its text.
    EXPECT_EQ(at(207, 81), kWeight);
    EXPECT_EQ(at(211, 85), c.boxFill) << c.dark;
    int textPoints = 0;
    for (int y = 84; y < 113; ++y)
      for (int x = 210; x < 324; ++x) textPoints += at(x, y) == c.text;
    EXPECT_GT(textPoints, 60) << c.dark;
    EXPECT_EQ(shown.cvMainDisplay()->GetBackBuffer()->size(), QSize(835, 500));
  }
}

}  // namespace
