#pragma once

#include "gauge/WheelGaugeDataClass.h"
#include "overview/DataStoreOverviewClass.h"
#include "overview/Graphics.h"
#include "overview/IDataView.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class GaugeSystemClass;
class SoftButton;
class SoftGuiSurface;

// The caster page: caster and steering-axis inclination of the two front
// wheels by the steering-swing method. The user steers to each side by the
// measurement's steering angle and presses one "measure" button per front
// wheel and side; the gauge system's caster measurement keeps the readings, so
// the page and its full-screen copy share them. The whole screen is drawn on
// one surface, laid out from a reference of 835 by 500 and scaled to the panel.
class ccCasterView : public QWidget, public IDataView {
 public:
  explicit ccCasterView(QWidget* parent = nullptr);
  ~ccCasterView() override;

  // IDataView.
  void ClearGUI() override;
  void SetBackgroundPicture(const QImage&) override {}  // the caster background stays
  void UpdateMeasuredData() override;
  void UpdateGaugeStatus() override {}
  // A null system unbinds the panel and leaves every caster measurement alone.
  void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) override;

  // Background, box fill and text; the full-screen copy is drawn dark.
  void SetColors(Color background, Color textBackground, Color text);
  // The full-screen copy draws an exit button, which closes its window.
  void SetFullscreen(bool on) { FullscreenMode = on; }
  bool IsFullscreen() const { return FullscreenMode; }

  // "-###.00" and " °": 0.5 gives ".50 °".
  static QString FormatAngle(double degrees);

  // Draws the whole screen at the panel's current size.
  void RenderSoftGUI(Graphics& g);

  SoftGuiSurface* cvMainDisplay() const { return Surface; }
  const std::shared_ptr<GaugeSystemClass>& GetAssocGaugeSystem() const { return AssocGaugeSystem; }
  const std::array<QString, 2>& GetDispCaster() const { return DispCaster; }
  const std::array<QString, 2>& GetDispSAI() const { return DispSAI; }

  static QString kCaster();
  static QString kSAI();
  static QString kCaptionMeasure();
  static QString kCaptionMeasured();
  static QString kCaptionReset();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Layout;
  // What a paint shows besides the buttons' pressed looks; a data update
  // repaints only when it moved.
  struct ShownState {
    std::array<QString, 2> Caster, SAI;
    std::array<QString, 4> Toe;
    bool ToeSensor = false;
    bool Bound = false;
    double ToeAngle = 0.0;
    std::array<bool, 4> Taken{};
    bool operator==(const ShownState&) const = default;
  };

  void Open();
  void InitSoftGUI();
  void ClearTexts();
  void UpdateGUI();
  void BtnMeasureClicked(const QVariant& tag);
  void BtnResetClicked(const QVariant& tag);
  void BtnExitClicked(const QVariant& tag);
  void cvMainDisplay_Paint(SoftGuiSurface& surface, Graphics& g);
  bool IsTaken(int side, int step) const;
  bool IsCalculated(int side) const;
  ShownState CurrentShownState() const;
  void Repaint();
  void RepaintIfChanged();

  SoftGuiSurface* Surface;  // a child of the panel, filling it
  std::array<WheelGaugeDataClass, 4> GaugeData{};
  std::shared_ptr<SoftButton> BtnExit;
  std::array<std::shared_ptr<SoftButton>, 4> BtnMeasure;
  std::shared_ptr<SoftButton> BtnReset;
  DataStoreOverviewClass Disp;  // default units: no unit choice reaches this page
  std::array<QString, 2> DispCaster;
  std::array<QString, 2> DispSAI;
  bool FullscreenMode = false;
  std::shared_ptr<GaugeSystemClass> AssocGaugeSystem;
  Color BackgroundColor = 0xFFFFFF;  // the panel's own, until SetColors
  std::optional<ShownState> Shown;   // as of the last repaint caused by data
};
