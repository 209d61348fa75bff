#include "overview/ccDataOverview.h"

#include "overview/SoftButton.h"
#include "overview/SoftGuiSurface.h"
#include "platform/ApplicationCore.h"
#include "platform/Clock.h"
#include "platform/TextConstants.h"
#include "resources/ProjectResources.h"
#include "systems/GaugeSystemClass.h"
#include "systems/VehicleClass.h"

#include <QLocale>
#include <QMetaObject>
#include <QPalette>

#include <cmath>

namespace {

using Model = DataStoreOverviewClass;

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

constexpr Color kWeightFrame = 0x449D59;
constexpr Color kCamberFrame = 0x2D94BF;
constexpr Color kToeFrame = 0xFFC010;
constexpr Color kRideHeightFrame = 0x9060A0;
constexpr Color kSumFrame = 0xDD2229;
constexpr Color kButtonFace = 0x2D94BF;

// Sprite cells.
constexpr std::int64_t kBatteryCell = 24;
constexpr std::int64_t kPlugWidth = 19;
constexpr std::int64_t kPlugHeight = 25;
constexpr std::int64_t kHeightIconWidth = 55;
constexpr std::int64_t kHeightIconHeight = 35;
constexpr std::int64_t kToeIconWidth = 54;
constexpr std::int64_t kToeIconHeight = 40;

// Half the height of a unit icon sheet, for centring it on its box; a
// missing sheet is drawn as nothing of height 0.
std::int64_t HalfHeight(const QImage* sheet) { return sheet ? Trunc(0.5 * sheet->height()) : 0; }

}  // namespace

// Where everything goes, from the reference panel of 835 by 500: the vehicle
// picture fills an area of aspect 1.67 : 1 centred in the panel, the wheel
// centres are fixed fractions of it, and boxes scale with one factor.
struct ccDataOverview::Layout {
  Layout(std::int64_t width, std::int64_t height) : W(width), H(height) {
    const double w = static_cast<double>(W);
    const double h = static_cast<double>(H);
    const bool wide = w / 835.0 > h / 500.0;
    f = wide ? h / 500.0 : w / 835.0;
    PW = wide ? Trunc(1.67 * h) : W;
    PH = wide ? H : Trunc(0.5988023952095808 * w);
    const double ph = static_cast<double>(PH);
    PT = Trunc((h - ph) * 0.5);
    yU = Trunc(static_cast<double>(PT) + ph * 0.2);
    yM = Trunc(static_cast<double>(yU) + (ph * 0.5) * 0.6);
    yL = Trunc(static_cast<double>(yU) + ph * 0.6);
    PB = Trunc((h + ph) * 0.5);
    xL = Trunc(w * 0.5 - (ph * 0.5) * 0.6);
    xM = Trunc(w * 0.5);
    xR = Trunc(w * 0.5 + (ph * 0.5) * 0.6);
    D = Trunc((ph * 0.25) * 0.6);
    S = Trunc(f * 15);
    BH = Trunc(f * 35);
    BW = Trunc(f * 120);
    B100 = Trunc(f * 100);
    XO = {0, -(S + BW), -(S + BW), -(S + BW)};
    YO = {0, 0, -(S + BH), S + BH};
  }

  // The centre of a wheel's box in a slot; the right wheels mirror the left.
  std::int64_t BoxX(int position, int slot) const { return position % 2 == 0 ? xL + XO[slot] : xR - XO[slot]; }
  std::int64_t BoxY(int position, int slot) const { return (position < 2 ? yU : yL) + YO[slot]; }

  std::int64_t W, H;
  double f;
  std::int64_t PW, PH, PT, yU, yM, yL, PB, xL, xM, xR, D, S, BH, BW, B100;
  std::array<std::int64_t, 4> XO, YO;
};

ccDataOverview::ccDataOverview(QWidget* parent) : QWidget(parent), Surface(new SoftGuiSurface(this)) {
  resize(700, 480);
  Surface->setGeometry(rect());
  Surface->SetPaintHandler([this](SoftGuiSurface& surface, Graphics& g) { cvMainDisplay_Paint(surface, g); });
  InitSoftGUI();
  BtnPercentModeUpdateCaption(Disp.PercentMode);
  ClearGUI();
}

ccDataOverview::~ccDataOverview() = default;

QString ccDataOverview::kNoticeWeightsZeroAdjusted() {
  return TextConstant("ccDataOverview.kNoticeWeightsZeroAdjusted", "Weights are zero adjusted!");
}
QString ccDataOverview::kTotal() { return TextConstant("ccDataOverview.kTotal", "total"); }
QString ccDataOverview::kCaptionPercentAll() { return TextConstant("ccDataOverview.kCaptionPercentAll", "%"); }

void ccDataOverview::resizeEvent(QResizeEvent*) {
  Drawn.reset();  // a record of another size
  Surface->setGeometry(rect());
}

void ccDataOverview::InitSoftGUI() {
  BtnPercentMode = std::make_shared<SoftButton>();
  BtnPercentMode->MouseDownEvt = [this](const QVariant& tag) { BtnPercentModeClicked(tag); };
  Surface->AddSoftControl(BtnPercentMode);
  BtnExit = std::make_shared<SoftButton>();
  BtnExit->MouseDownEvt = [this](const QVariant& tag) { BtnExitClicked(tag); };
  BtnExit->SetCaption(QStringLiteral("X"));
  Surface->AddSoftControl(BtnExit);
}

// --- The data views' operations -------------------------------------------------

void ccDataOverview::ClearGUI() {
  Disp.Clear();
  Repaint();
}

void ccDataOverview::SetBackgroundPicture(const QImage& picture) {
  Surface->BGPicture = picture;
  Repaint();
}

void ccDataOverview::SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) {
  AssocGaugeSystem = std::move(system);
  Refresh();
}

void ccDataOverview::UpdateMeasuredData() {
  if (!AssocGaugeSystem) {
    ClearGUI();
    return;
  }
  WeightTare = AssocGaugeSystem->TaraIsSet();
  for (int i = 0; i < 4; ++i) ReadGauge(i);
  Disp.Update(VehicleOf(*AssocGaugeSystem), GaugeData);
  RepaintIfChanged();
}

// The gauges stream far faster than their values change on screen, and a
// change moves a few boxes of the picture: painting only what moved keeps a
// running measurement light on the processor. A hidden panel records
// nothing; it is painted whole when shown.
void ccDataOverview::RepaintIfChanged() {
  if (!Surface->isVisible()) {
    Shown.reset();
    Drawn.reset();
    return;
  }
  ShownState state = CurrentShownState();
  // Production data ("factory") is not part of the state: it always repaints.
  if (Shown == state && !App().HasCmdLineArg(QStringLiteral("factory"))) return;
  Shown = std::move(state);
  std::optional<DrawingList> now;
  if (Drawn) now = Surface->RecordDrawing([this](Graphics& g) { RenderSoftGUI(g); });
  if (!now) {
    Drawn.reset();
    Surface->update();
    return;
  }
  // Painted at once: a paint left for later costs the event loop one more
  // turn on every tick.
  const QRegion changed = ChangedRegion(*Drawn, *now, Surface->rect());
  Drawn = std::move(now);
  Surface->repaint(changed);
}

void ccDataOverview::Refresh() {
  Shown.reset();
  Drawn.reset();
  UpdateMeasuredData();
}

void ccDataOverview::Repaint() {
  Shown.reset();
  Drawn.reset();
  Surface->update();
}

ccDataOverview::ShownState ccDataOverview::CurrentShownState() const {
  ShownState s;
  s.Weight = Disp.Weight;
  s.Camber = Disp.Camber;
  s.Toe = Disp.Toe;
  s.RideHeight = Disp.RideHeight;
  s.WeightCombined = Disp.WeightCombined;
  s.ToeAvg = Disp.ToeAvg;
  s.WeightTotal = Disp.WeightTotal;
  s.ToeSensor = Disp.Toe_SensorConnected;
  s.RHSensor = Disp.RH_SensorConnected;
  s.WeightTare = WeightTare;
  s.BatteryState = BatteryState;
  s.ChargingState = ChargingState;
  s.RSSI = RSSI;
  s.Clock = CurrentClockText();
  return s;
}

QString ccDataOverview::ClockText(const QDateTime& now) {
  const QLocale locale;
  return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char('\n') +
         locale.toString(now.time(), QLocale::ShortFormat);
}

// Reading the local time looks up the time zone, a file, every time: it is
// read once a minute (and always from a test's clock, which jumps), and the
// seconds in between are counted on from it at its offset from UTC.
QString ccDataOverview::CurrentClockText() {
  static const Clock* source = nullptr;
  static double readUs = 0.0;   // microseconds of that clock at the reading
  static double untilUs = 0.0;  // the end of the minute read
  static QDateTime read;        // at a fixed offset from UTC
  static qint64 textSecond = -1;  // formatting by the locale costs more than an update: once a second
  static QString text;
  const Clock& clock = TheClock();
  const double now = clock.Microseconds();
  if (clock.IsManual() || &clock != source || now >= untilUs || now < readUs) {
    const QDateTime local = clock.Now();
    read = local.toOffsetFromUtc(local.offsetFromUtc());
    readUs = now;
    const QTime time = local.time();
    untilUs = now + (60'000 - (time.second() * 1000 + time.msec())) * 1000.0;
    source = &clock;
    textSecond = -1;
  }
  const QDateTime shown = read.addMSecs(static_cast<qint64>((now - readUs) / 1000.0));
  const qint64 second = shown.toSecsSinceEpoch();
  if (second != textSecond) {
    text = ClockText(shown);
    textSecond = second;
  }
  return text;
}

void ccDataOverview::ReadGauge(int i) {
  const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(i);
  AssocGaugeSystem->GetWheelGaugeData(i, &GaugeData[i]);
  if (gauge) {
    BatteryState[i] = gauge->GetBatteryState();
    ChargingState[i] = gauge->GetChargingState();
    ConnState[i] = gauge->GetConnState();
    RSSI[i] = gauge->System_RSSI;
  } else {
    BatteryState[i] = WheelGaugeClass::eBatteryState::Unknown;
    ChargingState[i] = WheelGaugeClass::eChargeStatus::NotCharging;
    ConnState[i] = eConnState::Disconnected;
    RSSI[i] = 0;
  }
}

// --- Settings --------------------------------------------------------------------

void ccDataOverview::SetColors(Color background, Color textBackground, Color text) {
  Surface->BackColor = background;
  Surface->TextBackColor = textBackground;
  Surface->TextForeColor = text;
  BackgroundColor = background;
  QPalette own = palette();
  own.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(background | 0xFF000000u)));
  setPalette(own);
  setAutoFillBackground(true);
  Surface->update();
}

void ccDataOverview::NextPercentMode() {
  Disp.NextPercentMode();
  BtnPercentModeUpdateCaption(Disp.PercentMode);
  Refresh();
}

void ccDataOverview::SetUnitWeight(eUnitWeight unit) {
  Disp.WeightUnit = unit;
  BtnPercentModeUpdateCaption(Disp.PercentMode);  // two captions name the unit
  Refresh();
}

void ccDataOverview::SetUnitCamber(eUnitCamber unit) {
  Disp.CamberUnit = unit;
  Refresh();
}

void ccDataOverview::SetUnitRideHeight(eUnitRideHeight unit) {
  Disp.RideHeightUnit = unit;
  Refresh();
}

void ccDataOverview::SetUnitToe(eUnitToe unit) {
  Disp.ToeUnit = unit;
  Refresh();
}

void ccDataOverview::SetUnitToeTA(eUnitToeTA unit) {
  Disp.ToeTAUnit = unit;
  Refresh();
}

void ccDataOverview::SetRideHeightSign(bool negativeFront, bool negativeRear) {
  Disp.NegativeHeightMeasurementFront = negativeFront;
  Disp.NegativeHeightMeasurementRear = negativeRear;
  Refresh();
}

void ccDataOverview::ImportSettings(const ccDataOverview& source) {
  AssocGaugeSystem = source.AssocGaugeSystem;
  Surface->BGPicture = source.Surface->BGPicture;
  Disp.ToeUnit = source.Disp.ToeUnit;
  Disp.ToeTAUnit = source.Disp.ToeTAUnit;
  Disp.RideHeightUnit = source.Disp.RideHeightUnit;
  Disp.WeightUnit = source.Disp.WeightUnit;
  Disp.CamberUnit = source.Disp.CamberUnit;
  Disp.NegativeHeightMeasurementFront = source.Disp.NegativeHeightMeasurementFront;
  Disp.NegativeHeightMeasurementRear = source.Disp.NegativeHeightMeasurementRear;
  DataVisibility = source.DataVisibility;
}

// --- Soft buttons ------------------------------------------------------------------

void ccDataOverview::BtnPercentModeClicked(const QVariant&) { NextPercentMode(); }

// The caption names the mode the next press selects.
void ccDataOverview::BtnPercentModeUpdateCaption(DataStoreOverviewClass::ePercentMode mode) {
  const QString unit = Model::GetWeightUnitStr(Disp.WeightUnit);
  switch (mode) {
    case Model::ePercentMode::Loads: BtnPercentMode->SetCaption(kCaptionPercentAll()); break;
    case Model::ePercentMode::Percent: BtnPercentMode->SetCaption(QStringLiteral("% / ") + unit); break;
    case Model::ePercentMode::CombinedPercent: BtnPercentMode->SetCaption(unit); break;
  }
}

// The surface is still routing the press that got here, through this panel's
// own controls: the window closes once that is over.
void ccDataOverview::BtnExitClicked(const QVariant&) {
  if (!FullscreenMode) return;
  QWidget* holder = window();
  if (holder == this) return;
  QMetaObject::invokeMethod(holder, [holder] { holder->close(); }, Qt::QueuedConnection);
}

// --- Drawing ------------------------------------------------------------------------

// A data update has just recorded the picture it changed: a paint for part
// of it draws that part from the record, without walking the whole picture.
void ccDataOverview::cvMainDisplay_Paint(SoftGuiSurface& surface, Graphics& g) {
  Graphics& back = surface.PaintEvtPrepareBackBuffer(g);
  const bool whole = surface.PaintEvtIsWhole();
  if (whole || !Drawn)
    RenderSoftGUI(back);
  else
    surface.PaintEvtReplay(*Drawn);
  surface.PaintEvtShowBackBuffer(g);
  // From a whole picture on, data updates repaint only what they change.
  if (whole && surface.isVisible()) Drawn = surface.RecordDrawing([this](Graphics& r) { RenderSoftGUI(r); });
}

void ccDataOverview::RenderSoftGUI(Graphics& g) {
  const Layout l(width(), height());
  // One size for the boxes, the total's caption and the buttons.
  g.FitTextSize(0.75 * static_cast<double>(l.BH));
  g.SetPenWidth(3 * l.f);
  g.SetPenHeight(3 * l.f);

  g.SetForeColor(BackgroundColor);
  g.FillRect(0, 0, static_cast<double>(l.W), static_cast<double>(l.H));
  Surface->RenderBGPicture(g, l.PW, l.PH);

  // The square through the four wheel centres and its diagonals.
  g.SetForeColor(0x000000);
  Surface->RenderDrawCenteredLine(g, l.xL, l.yU, l.xR, l.yU);
  Surface->RenderDrawCenteredLine(g, l.xR, l.yU, l.xR, l.yL);
  Surface->RenderDrawCenteredLine(g, l.xR, l.yL, l.xL, l.yL);
  Surface->RenderDrawCenteredLine(g, l.xL, l.yL, l.xL, l.yU);
  Surface->RenderDrawCenteredLine(g, l.xL, l.yU, l.xR, l.yL);
  Surface->RenderDrawCenteredLine(g, l.xR, l.yU, l.xL, l.yL);

  RenderSlotBlocks(g, l);
  RenderSums(g, l);
  RenderButtonsAndDate(g, l);
  if (WeightTare) RenderZeroAdjustNotice(g, 0, l.PH - Trunc(l.f * 20), Trunc(l.f * 20));
  RenderGaugeStates(g, l);
}

// Weight, camber, toe and ride height take the slots around each wheel in this
// order, each block the next free slot. Without a toe block the ride heights
// go below the wheel (slot 3), as on a panel that shows toe.
void ccDataOverview::RenderSlotBlocks(Graphics& g, const Layout& l) {
  int slot = 0;
  auto block = [&](const std::array<QString, 4>& texts, Color frame) {
    for (int p = 0; p < 4; ++p)
      Surface->RenderCenteredDisplayBox(g, l.BoxX(p, slot), l.BoxY(p, slot), l.BW, l.BH, frame, texts[p]);
  };
  if (DataVisibility & kShowWeight) {
    block(Disp.Weight, kWeightFrame);
    ++slot;
  }
  if (DataVisibility & kShowCamber) {
    block(Disp.Camber, kCamberFrame);
    ++slot;
  }
  if ((DataVisibility & kShowToe) && Disp.Toe_SensorConnected) {
    block(Disp.Toe, kToeFrame);
    RenderUnitIcons(g, l, slot, true);
    ++slot;
  } else if (slot == 2) {
    slot = 3;
  }
  if ((DataVisibility & kShowRideHeight) && Disp.RH_SensorConnected) {
    block(Disp.RideHeight, kRideHeightFrame);
    RenderUnitIcons(g, l, slot, false);
  }
}

// Beside each box, 10 points outward, centred on it by half the sheet's height.
void ccDataOverview::RenderUnitIcons(Graphics& g, const Layout& l, int slot, bool toe) {
  const std::int64_t e = Trunc(static_cast<double>(l.BW) * 0.5 + 10);
  const std::int64_t h2 = HalfHeight(toe ? toe_unit_icon() : height_unit_icon());
  for (int p = 0; p < 4; ++p) {
    const bool left = p % 2 == 0;
    const std::int64_t x = l.BoxX(p, slot) + (left ? -e : e);
    const std::int64_t y = l.BoxY(p, slot) - h2;
    const std::int64_t column = left ? -1 : 0;
    if (toe)
      RenderToeAngleIcon(g, x, y, column, 0, Disp.ToeUnit);
    else
      RenderRideHeightIcon(g, x, y, column, 0, Disp.RideHeightUnit);
  }
}

void ccDataOverview::RenderSums(Graphics& g, const Layout& l) {
  if (DataVisibility & kShowWeightCombined) {
    const std::array<std::pair<std::int64_t, std::int64_t>, 6> at{{{l.xM, l.yU},
                                                                   {l.xM, l.yL},
                                                                   {l.xL, l.yM},
                                                                   {l.xR, l.yM},
                                                                   {l.xL + l.D, l.yU + l.D},
                                                                   {l.xR - l.D, l.yU + l.D}}};
    for (int c = 0; c < 6; ++c)
      Surface->RenderCenteredDisplayBox(g, at[c].first, at[c].second, l.BW, l.BH, kSumFrame, Disp.WeightCombined[c]);
  }
  if (DataVisibility & kShowWeightTotal) {
    const double bw = static_cast<double>(l.BW);
    const std::int64_t xT = Trunc(static_cast<double>(l.xL) - 1.5 * bw - static_cast<double>(l.S));
    Surface->RenderCenteredDisplayBox(g, xT, l.yM, l.BW, l.BH, kSumFrame, Disp.WeightTotal);
    // Centred on the box, one box height above it.
    g.SetForeColor(kSumFrame);
    const QString caption = kTotal() + QStringLiteral(": ");
    const double tw = g.StringWidth(caption);
    const double th = g.TextHeight();
    const double ascent = g.TextAscent();
    g.DrawString(caption, static_cast<double>(xT) - tw / 2,
                 (static_cast<double>(l.yM) - (th / 2 + static_cast<double>(l.BH))) + ascent);
  }
  if ((DataVisibility & kShowToeAvg) && Disp.Toe_SensorConnected) {
    Surface->RenderCenteredDisplayBox(g, l.xM, l.yU, l.BW, l.BH, kToeFrame, Disp.ToeAvg[0]);
    Surface->RenderCenteredDisplayBox(g, l.xM, l.yL, l.BW, l.BH, kToeFrame, Disp.ToeAvg[1]);
  }
}

void ccDataOverview::RenderButtonsAndDate(Graphics& g, const Layout& l) {
  if (DataVisibility & kShowWeight) {
    BtnPercentMode->SetColor(kButtonFace, Surface->TextForeColor);
    BtnPercentMode->Render(g, Trunc(static_cast<double>(l.xM) - 0.5 * static_cast<double>(l.B100)),
                           l.PB - (l.BH + 10), l.B100, l.BH);
  }
  if (FullscreenMode) {
    const double bh = static_cast<double>(l.BH);
    BtnExit->SetColor(kButtonFace, Surface->TextForeColor);
    BtnExit->Render(g, Trunc(static_cast<double>(l.W) - 1.5 * bh), Trunc(static_cast<double>(l.PT) + 0.5 * bh), l.BH,
                    l.BH);
  }
  RenderDate(g, l.xR + (l.S + l.BW), l.yM, l.BW, l.BH);
}

// Battery and plug at the outer edge of each wheel's first box, toward the
// inside of the frame; signal strengths above the front and below the rear
// wheels; production data with the switch "factory".
void ccDataOverview::RenderGaugeStates(Graphics& g, const Layout& l) {
  const double bw = static_cast<double>(l.BW);
  const double bh = static_cast<double>(l.BH);
  const std::int64_t by = Trunc(bh * 0.5 + 10);
  for (const bool plug : {false, true}) {
    const std::int64_t bx = plug ? Trunc(bw * 0.5 - 20) : Trunc(bw * 0.5);
    const std::array<std::array<std::int64_t, 4>, 4> at{{{l.xL - bx, l.yU + by, 0, 0},
                                                         {l.xR + bx, l.yU + by, -1, 0},
                                                         {l.xL - bx, l.yL - by, 0, -1},
                                                         {l.xR + bx, l.yL - by, -1, -1}}};
    for (int p = 0; p < 4; ++p) {
      if (plug)
        RenderChargingIcon(g, at[p][0], at[p][1], at[p][2], at[p][3], ChargingState[p]);
      else
        RenderBattery(g, at[p][0], at[p][1], at[p][2], at[p][3], BatteryState[p]);
    }
  }
  if (DataVisibility & kShowRSSI) {
    const std::int64_t sx = Trunc(0.35 * bw);
    const std::int64_t sh = Trunc(0.5 * bh);
    const std::int64_t below = Trunc(static_cast<double>(l.yL) + 3.2 * static_cast<double>(sh));
    RenderRSSI(g, l.xL + sx, l.yU - sh, l.BW, l.BH, RSSI[0]);
    RenderRSSI(g, l.xR + sx, l.yU - sh, l.BW, l.BH, RSSI[1]);
    RenderRSSI(g, l.xL + sx, below, l.BW, l.BH, RSSI[2]);
    RenderRSSI(g, l.xR + sx, below, l.BW, l.BH, RSSI[3]);
  }
  if (App().HasCmdLineArg(QStringLiteral("factory"))) {
    const std::int64_t px = Trunc(0.1 * bw);
    const std::int64_t ph = Trunc(0.8 * bh);
    const std::int64_t below = Trunc(static_cast<double>(l.yL) + 2.5 * static_cast<double>(ph));
    RenderProductionData(g, l.xL, l.yU - 2 * ph, l.BW, l.BH, 0);
    RenderProductionData(g, l.xR + px, l.yU - 2 * ph, l.BW, l.BH, 1);
    RenderProductionData(g, l.xL, below, l.BW, l.BH, 2);
    RenderProductionData(g, l.xR + px, below, l.BW, l.BH, 3);
  }
}

// --- Icons and status texts -----------------------------------------------------------

void ccDataOverview::RenderBattery(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                                   WheelGaugeClass::eBatteryState state) {
  Surface->RenderSprite(g, x, y, column, row, battery_icon(), kBatteryCell, kBatteryCell,
                        static_cast<std::int64_t>(state));
}

void ccDataOverview::RenderChargingIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column,
                                        std::int64_t row, WheelGaugeClass::eChargeStatus state) {
  if (state == WheelGaugeClass::eChargeStatus::NotCharging) return;
  Surface->RenderSprite(g, x, y, column, row, plug_icon(), kPlugWidth, kPlugHeight, 0);
}

void ccDataOverview::RenderRideHeightIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column,
                                          std::int64_t row, eUnitRideHeight unit) {
  const bool drop = unit == eUnitRideHeight::DropHeightMillimetre || unit == eUnitRideHeight::DropHeightInch;
  Surface->RenderSprite(g, x, y, column, row, height_unit_icon(), kHeightIconWidth, kHeightIconHeight, drop ? 1 : 0);
}

void ccDataOverview::RenderToeAngleIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column,
                                        std::int64_t row, eUnitToe unit) {
  const bool measured = unit == eUnitToe::MillimetreMeasured || unit == eUnitToe::InchMeasured;
  Surface->RenderSprite(g, x, y, column, row, toe_unit_icon(), kToeIconWidth, kToeIconHeight, measured ? 1 : 0);
}

// The text stands on the top edge of the box, from its left edge.
void ccDataOverview::RenderRSSI(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                                std::int8_t rssi) {
  const double left = std::trunc(static_cast<double>(x) - static_cast<double>(w) * 0.5);
  const double top = std::trunc(static_cast<double>(y) - static_cast<double>(h) * 0.5);
  g.FitTextSize(0.425 * static_cast<double>(h));
  g.SetForeColor(Surface->TextForeColor);
  g.DrawString(QString::number(rssi) + QStringLiteral(" dBm"), left, top);
}

// Date and time on the first and third quarter lines of the box.
void ccDataOverview::RenderDate(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  const double hh = static_cast<double>(h);
  const double left = std::trunc(static_cast<double>(x) - static_cast<double>(w) * 0.5);
  const double top = std::trunc(static_cast<double>(y) - hh * 0.5);
  g.FitTextSize(0.425 * hh);
  const QStringList lines = CurrentClockText().split(QLatin1Char('\n'));
  const double off = std::trunc(g.TextAscent() - g.TextHeight() * 0.5);
  g.SetForeColor(Surface->TextForeColor);
  g.DrawString(lines.value(0), left, top + 0.25 * hh + off);
  g.DrawString(lines.value(1), left, top + 0.75 * hh + off);
}

void ccDataOverview::RenderZeroAdjustNotice(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t h) {
  g.FitTextSize(static_cast<double>(h));
  g.SetForeColor(Surface->TextForeColor);
  g.DrawString(kNoticeWeightsZeroAdjusted(), static_cast<double>(x), static_cast<double>(y) + g.TextAscent());
}

void ccDataOverview::RenderProductionData(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                                          int position) {
  const double left = std::trunc(static_cast<double>(x) - static_cast<double>(w) * 0.5);
  const double top = std::trunc(static_cast<double>(y) - static_cast<double>(h) * 0.5);
  g.FitTextSize(0.425 * static_cast<double>(h));
  g.SetForeColor(Surface->TextForeColor);
  QString lines[3];
  if (AssocGaugeSystem) {
    const WheelGaugeClass* gauge = AssocGaugeSystem->GetWheelGauge(position);
    if (!gauge) {
      lines[0] = QStringLiteral("Batterie: -");
      lines[1] = QStringLiteral("Externe Spannung: -");
      lines[2] = QStringLiteral("Firmware: -");
    } else {
      const WheelGaugeClass::tStatus status = gauge->System_Status;
      const WheelGaugeClass::tFWVersions v = gauge->System_FWVersions;
      QString suffix;
      if (status.ChargeState == 3)
        suffix = QStringLiteral(" (fast charging)");
      else if (status.ChargeState == 1 || status.ChargeState == 2)
        suffix = QStringLiteral(" (charging)");
      lines[0] = QStringLiteral("Batterie: ") + QString::number(std::round(status.BatteryVoltage / 10.0) / 100.0) +
                 QStringLiteral(" V") + suffix;
      lines[1] = QStringLiteral("Externe Spannung: ") +
                 QString::number(std::round(status.ExternalSupplyVoltage / 100.0) / 10.0) + QStringLiteral(" V");
      lines[2] = QStringLiteral("Firmware: h.%1.%2.%3 c.%4.%5.%6")
                     .arg(v.Major)
                     .arg(v.Minor)
                     .arg(v.Patch)
                     .arg(v.CMajor)
                     .arg(v.CMinor)
                     .arg(v.CPatch);
    }
  }
  // Lines one text size apart, not one line height.
  const double s = g.TextSize();
  for (int i = 0; i < 3; ++i) g.DrawString(lines[i], left, top + i * s);
}
