#include "views/ccCasterView.h"

#include "overview/SoftButton.h"
#include "overview/SoftGuiSurface.h"
#include "platform/NumberFormat.h"
#include "platform/TextConstants.h"
#include "resources/ProjectResources.h"
#include "systems/CasterMeasurementClass.h"
#include "systems/GaugeSystemClass.h"
#include "systems/VehicleClass.h"

#include <QFont>
#include <QMetaObject>
#include <QPalette>

#include <cmath>

namespace {

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

constexpr Color kButtonFace = 0x2D94BF;
constexpr Color kNotTaken = 0xDD2229;
constexpr Color kTaken = 0x22DD29;
constexpr Color kToeFrame = 0xFFC010;
const QString kNoResult = QStringLiteral("---");
constexpr int kTextStretch = 76;  // per cent of the face's own width

}  // namespace

// Where everything goes, from the reference screen of 835 by 500: the picture
// area is the largest 835 : 500 area that fits, every height a fraction of it,
// every horizontal place a distance from the centre, all boxes one size.
struct ccCasterView::Layout {
  Layout(std::int64_t width, std::int64_t height) : W(width), H(height) {
    const double w = static_cast<double>(W);
    const double h = static_cast<double>(H);
    const bool byWidth = !(w / 835.0 > h / 500.0);
    scale = byWidth ? w / 835.0 : h / 500.0;
    picW = byWidth ? W : Trunc(h * 1.67);
    picH = byWidth ? Trunc(w * 0.5988023952095808) : H;
    top = Trunc(static_cast<double>(H - picH) * 0.5);
    cx = Trunc(w * 0.5);
    boxW = Trunc(scale * 120);
    boxH = Trunc(scale * 35);
    const double halfW = scale * 0.5 * 835;
    const double t = static_cast<double>(top);
    const double ph = static_cast<double>(picH);
    angleY = Trunc(t + ph * 0.3);
    rowUpper = Trunc(t + ph * 0.22);
    rowLower = Trunc(t + ph * 0.45);
    valueY = Trunc(t + ph * 0.7);
    labelY = Trunc(t + ph * 0.7 - static_cast<double>(boxH));
    casterDX = Trunc(halfW * 0.51);
    saiDX = Trunc(halfW * 0.16);
    toeDX = Trunc(halfW * 0.8);
  }

  std::int64_t W, H;
  double scale;
  std::int64_t picW, picH, top, cx, boxW, boxH;
  std::int64_t angleY, rowUpper, rowLower, valueY, labelY, casterDX, saiDX, toeDX;
};

ccCasterView::ccCasterView(QWidget* parent) : QWidget(parent), Surface(new SoftGuiSurface(this)) {
  setObjectName(QStringLiteral("ccCasterView"));
  setFocusPolicy(Qt::NoFocus);
  resize(700, 480);
  Surface->setObjectName(QStringLiteral("cvMainDisplay"));
  Surface->setGeometry(rect());
  // Every text is fitted to the box height only; the default face is a wide
  // one, and "measured" or "0.6 mm out" would run past their boxes.
  QFont face = Surface->font();
  face.setStretch(kTextStretch);
  Surface->setFont(face);
  Surface->SetPaintHandler([this](SoftGuiSurface& surface, Graphics& g) { cvMainDisplay_Paint(surface, g); });
  DispCaster.fill(kNoResult);
  DispSAI.fill(kNoResult);
  Open();
}

ccCasterView::~ccCasterView() = default;

QString ccCasterView::kCaster() { return TextConstant("ccCasterView.kCaster", "Zedize"); }
QString ccCasterView::kSAI() { return TextConstant("ccCasterView.kSAI", "SAI"); }
QString ccCasterView::kCaptionMeasure() { return TextConstant("ccCasterView.kCaptionMeasure", "measure"); }
QString ccCasterView::kCaptionMeasured() { return TextConstant("ccCasterView.kCaptionMeasured", "measured"); }
QString ccCasterView::kCaptionReset() { return TextConstant("ccCasterView.kCaptionReset", "reset"); }

QString ccCasterView::FormatAngle(double degrees) {
  return FormatNumber(degrees, QStringLiteral("-###.00")) + QStringLiteral(" \u00B0");
}

void ccCasterView::resizeEvent(QResizeEvent*) { Surface->setGeometry(rect()); }

// The panel opens once, at creation. Its clearing is of its own texts only:
// a copy opened for full screen is already bound, and resetting the shared
// measurement there would throw away the steps taken on the page.
void ccCasterView::Open() {
  InitSoftGUI();
  if (const QImage* picture = QM_BGCaster()) Surface->BGPicture = *picture;
  ClearTexts();
  Repaint();
}

void ccCasterView::InitSoftGUI() {
  for (std::size_t i = 0; i < BtnMeasure.size(); ++i) {
    auto button = std::make_shared<SoftButton>();
    button->MouseDownEvt = [this](const QVariant& tag) { BtnMeasureClicked(tag); };
    button->SetCaption(kCaptionMeasure());
    button->TagValue = static_cast<int>(i);
    BtnMeasure[i] = button;
    Surface->AddSoftControl(button);
  }
  BtnReset = std::make_shared<SoftButton>();
  BtnReset->MouseDownEvt = [this](const QVariant& tag) { BtnResetClicked(tag); };
  BtnReset->SetCaption(kCaptionReset());
  Surface->AddSoftControl(BtnReset);
  BtnExit = std::make_shared<SoftButton>();
  BtnExit->MouseDownEvt = [this](const QVariant& tag) { BtnExitClicked(tag); };
  BtnExit->SetCaption(QStringLiteral("X"));
  Surface->AddSoftControl(BtnExit);
}

// --- The data views' operations -------------------------------------------------

void ccCasterView::ClearTexts() {
  DispSAI.fill(kNoResult);
  DispCaster.fill(kNoResult);
}

// The stop comes here: the next measurement starts with no step taken.
void ccCasterView::ClearGUI() {
  if (AssocGaugeSystem) AssocGaugeSystem->Zedize.Reset();
  ClearTexts();
  Repaint();
}

void ccCasterView::SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) {
  AssocGaugeSystem = std::move(system);
  Shown.reset();
  UpdateMeasuredData();
}

void ccCasterView::UpdateMeasuredData() {
  if (!AssocGaugeSystem) {
    ClearGUI();
    return;
  }
  for (int i = 0; i < 4; ++i) AssocGaugeSystem->GetWheelGaugeData(i, &GaugeData[i]);
  Disp.Update(VehicleOf(*AssocGaugeSystem), GaugeData);
  UpdateGUI();
}

void ccCasterView::UpdateGUI() {
  if (!AssocGaugeSystem) return;
  const CasterMeasurementClass& caster = AssocGaugeSystem->Zedize;
  for (int side = 0; side < 2; ++side) {
    if (caster.MeasCalculated(side)) {
      DispCaster[side] = FormatAngle(caster.GetCasterValue(side));
      DispSAI[side] = FormatAngle(caster.GetSAIValue(side));
    } else {
      DispCaster[side] = kNoResult;
      DispSAI[side] = kNoResult;
    }
  }
  RepaintIfChanged();
}

void ccCasterView::SetColors(Color background, Color textBackground, Color text) {
  Surface->BackColor = background;
  Surface->TextBackColor = textBackground;
  Surface->TextForeColor = text;
  BackgroundColor = background;
  QPalette own = palette();
  own.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(background | 0xFF000000u)));
  setPalette(own);
  setAutoFillBackground(true);
  Repaint();
}

// --- Repainting ------------------------------------------------------------------

// The display tick comes every 50 ms whether or not anything moved; painting
// only what changed keeps a running measurement light on the processor.
void ccCasterView::RepaintIfChanged() {
  ShownState state = CurrentShownState();
  if (Shown == state) return;
  Shown = std::move(state);
  Surface->update();
}

void ccCasterView::Repaint() {
  Shown.reset();
  Surface->update();
}

ccCasterView::ShownState ccCasterView::CurrentShownState() const {
  ShownState s;
  s.Caster = DispCaster;
  s.SAI = DispSAI;
  s.Bound = AssocGaugeSystem != nullptr;
  if (s.Bound) {
    s.Toe = Disp.Toe;
    s.ToeSensor = Disp.Toe_SensorConnected;
    s.ToeAngle = AssocGaugeSystem->Zedize.GetToeAngle();
    for (int i = 0; i < 4; ++i) s.Taken[i] = IsTaken(i / 2, i % 2);
  }
  return s;
}

// --- Soft buttons ------------------------------------------------------------------

void ccCasterView::BtnMeasureClicked(const QVariant& tag) {
  if (!AssocGaugeSystem) return;
  bool ok = false;
  const int t = tag.toInt(&ok);
  if (!ok || t < 0 || t > 3) return;
  AssocGaugeSystem->Zedize.TakeMeasurement(t / 2, t % 2);
  UpdateGUI();
}

// The results keep their texts until the next refresh; the buttons turn red
// with the repaint that follows every press.
void ccCasterView::BtnResetClicked(const QVariant&) {
  if (AssocGaugeSystem) AssocGaugeSystem->Zedize.Reset();
}

// The surface is still routing the press that got here, through this panel's
// own controls: the window closes once that is over.
void ccCasterView::BtnExitClicked(const QVariant&) {
  if (!FullscreenMode) return;
  QWidget* holder = window();
  if (holder == this) return;
  QMetaObject::invokeMethod(holder, [holder] { holder->close(); }, Qt::QueuedConnection);
}

bool ccCasterView::IsTaken(int side, int step) const {
  return AssocGaugeSystem && AssocGaugeSystem->Zedize.MeasTaken(side, step);
}

bool ccCasterView::IsCalculated(int side) const {
  return AssocGaugeSystem && AssocGaugeSystem->Zedize.MeasCalculated(side);
}

// --- Drawing ------------------------------------------------------------------------

void ccCasterView::cvMainDisplay_Paint(SoftGuiSurface& surface, Graphics& g) {
  Graphics& back = surface.PaintEvtPrepareBackBuffer(g);
  RenderSoftGUI(back);
  surface.PaintEvtShowBackBuffer(g);
}

void ccCasterView::RenderSoftGUI(Graphics& g) {
  const Layout l(width(), height());
  const Color textColor = Surface->TextForeColor;
  g.FitTextSize(0.85 * static_cast<double>(l.boxH));
  g.SetPenHeight(3 * l.scale);
  g.SetPenWidth(3 * l.scale);

  g.SetForeColor(BackgroundColor);
  g.FillRect(0, 0, static_cast<double>(l.W), static_cast<double>(l.H));
  Surface->RenderBGPicture(g, l.picW, l.picH);

  if (AssocGaugeSystem)
    Surface->RenderCenteredText(g, l.cx, l.angleY, l.boxW, l.boxH,
                                QStringLiteral("+- ") + FormatAngle(AssocGaugeSystem->Zedize.GetToeAngle()));

  const double half = 0.5 * static_cast<double>(l.boxH);
  const std::int64_t buttonTop = Trunc(static_cast<double>(l.top) + half);
  BtnReset->SetColor(kButtonFace, textColor);
  BtnReset->Render(g, Trunc(static_cast<double>(l.cx) - 0.5 * static_cast<double>(l.boxW)), buttonTop, l.boxW,
                   l.boxH);
  // Drawn only in full screen: a button not drawn is never hit.
  if (FullscreenMode) {
    BtnExit->SetColor(kButtonFace, textColor);
    BtnExit->Render(g, Trunc(static_cast<double>(l.W) - 1.5 * static_cast<double>(l.boxH)), buttonTop, l.boxH,
                    l.boxH);
  }

  for (int i = 0; i < 4; ++i) {
    const bool taken = IsTaken(i / 2, i % 2);
    SoftButton& button = *BtnMeasure[i];
    button.SetCaption(taken ? kCaptionMeasured() : kCaptionMeasure());
    button.SetColor(taken ? kTaken : kNotTaken, textColor);
    const double offset = 30 * l.scale;
    const double x = i < 2 ? static_cast<double>(l.cx - l.boxW) - offset : static_cast<double>(l.cx) + offset;
    const double y = static_cast<double>(i % 2 == 0 ? l.rowUpper : l.rowLower) - half;
    button.Render(g, Trunc(x), Trunc(y), l.boxW, l.boxH);
  }

  if (AssocGaugeSystem && Disp.Toe_SensorConnected) {
    for (int n = 0; n < 4; ++n) {
      const std::int64_t x = n % 2 == 0 ? l.cx - l.toeDX : l.cx + l.toeDX;
      const std::int64_t y = n < 2 ? l.rowUpper : l.rowLower;
      Surface->RenderCenteredDisplayBox(g, x, y, l.boxW, l.boxH, kToeFrame, Disp.Toe[n]);
    }
  }

  for (int k = 0; k < 2; ++k) {
    const QString suffix = k == 0 ? QStringLiteral(" LH") : QStringLiteral(" RH");
    const Color frame = IsCalculated(k) ? kTaken : kNotTaken;
    const std::int64_t casterX = k == 0 ? l.cx - l.casterDX : l.cx + l.casterDX;
    const std::int64_t saiX = k == 0 ? l.cx - l.saiDX : l.cx + l.saiDX;
    Surface->RenderCenteredText(g, casterX, l.labelY, l.boxW, l.boxH, kCaster() + suffix);
    Surface->RenderCenteredDisplayBox(g, casterX, l.valueY, l.boxW, l.boxH, frame, DispCaster[k]);
    Surface->RenderCenteredText(g, saiX, l.labelY, l.boxW, l.boxH, kSAI() + suffix);
    Surface->RenderCenteredDisplayBox(g, saiX, l.valueY, l.boxW, l.boxH, frame, DispSAI[k]);
  }
}
