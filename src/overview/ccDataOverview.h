#pragma once

#include "gauge/WheelGaugeClass.h"
#include "gauge/WheelGaugeDataClass.h"
#include "overview/DataStoreOverviewClass.h"
#include "overview/Graphics.h"
#include "overview/IDataView.h"

#include <QImage>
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

// The four-wheel overview panel: loads with percentages and their axle, side,
// diagonal and total sums, camber, toe per wheel and per axle, ride height,
// battery, charging and signal strength, all drawn on one surface from the
// display model. The main window keeps three (differing in their blocks and
// units) and, while full screen is shown, a copy made with ImportSettings.
class ccDataOverview : public QWidget, public IDataView {
 public:
  using eUnitWeight = DataStoreOverviewClass::eUnitWeight;
  using eUnitCamber = DataStoreOverviewClass::eUnitCamber;
  using eUnitRideHeight = DataStoreOverviewClass::eUnitRideHeight;
  using eUnitToe = DataStoreOverviewClass::eUnitToe;
  using eUnitToeTA = DataStoreOverviewClass::eUnitToeTA;

  // The blocks of the visibility mask.
  static constexpr std::int64_t kShowCamber = 0x01;
  static constexpr std::int64_t kShowWeight = 0x02;  // with the percent-mode button
  static constexpr std::int64_t kShowWeightCombined = 0x04;
  static constexpr std::int64_t kShowWeightTotal = 0x08;
  static constexpr std::int64_t kShowRideHeight = 0x10;  // needs a ride-height sensor
  static constexpr std::int64_t kShowToe = 0x20;         // needs a toe sensor
  static constexpr std::int64_t kShowToeAvg = 0x40;      // needs a toe sensor
  static constexpr std::int64_t kShowRSSI = 0x80;
  static constexpr std::int64_t kShowAll = 0xFFFFFFFF;

  explicit ccDataOverview(QWidget* parent = nullptr);
  ~ccDataOverview() override;

  // IDataView.
  void ClearGUI() override;
  void SetBackgroundPicture(const QImage& picture) override;
  void UpdateMeasuredData() override;
  void UpdateGaugeStatus() override {}
  void SetAssocGaugeSystem(std::shared_ptr<GaugeSystemClass> system) override;

  void SetVisibility(std::int64_t mask) {
    DataVisibility = mask;
    Repaint();
  }
  // Background, box fill and text; the full-screen copy is drawn dark.
  void SetColors(Color background, Color textBackground, Color text);
  // The full-screen copy draws an exit button, which closes its window.
  void SetFullscreen(bool on) { FullscreenMode = on; }
  void NextPercentMode();
  // Each setting refreshes the panel at once.
  void SetUnitWeight(eUnitWeight unit);
  void SetUnitCamber(eUnitCamber unit);
  void SetUnitRideHeight(eUnitRideHeight unit);
  void SetUnitToe(eUnitToe unit);
  void SetUnitToeTA(eUnitToeTA unit);
  void SetRideHeightSign(bool negativeFront, bool negativeRear);
  // Makes this panel a copy of the source for full screen: its system,
  // picture, units, height signs and blocks. Its own percent mode, colours
  // and full-screen flag stay; the next update fills it.
  void ImportSettings(const ccDataOverview& source);

  // Draws the whole panel at its current size.
  void RenderSoftGUI(Graphics& g);

  SoftGuiSurface* cvMainDisplay() const { return Surface; }
  const DataStoreOverviewClass& GetDisp() const { return Disp; }
  std::int64_t GetDataVisibility() const { return DataVisibility; }
  bool IsFullscreen() const { return FullscreenMode; }
  // Each wheel's link at the last update; Disconnected where none is.
  const std::array<eConnState, 4>& GetConnState() const { return ConnState; }
  const std::shared_ptr<GaugeSystemClass>& GetAssocGaugeSystem() const { return AssocGaugeSystem; }

  static QString kNoticeWeightsZeroAdjusted();
  static QString kTotal();
  static QString kCaptionPercentAll();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Layout;

  void InitSoftGUI();
  void BtnPercentModeClicked(const QVariant& tag);
  void BtnPercentModeUpdateCaption(DataStoreOverviewClass::ePercentMode mode);
  void BtnExitClicked(const QVariant& tag);
  void cvMainDisplay_Paint(SoftGuiSurface& surface, Graphics& g);
  void ReadGauge(int position);
  // What a paint shows of the data; a data update repaints only when it moved.
  struct ShownState {
    std::array<QString, 4> Weight, Camber, Toe, RideHeight;
    std::array<QString, 6> WeightCombined;
    std::array<QString, 2> ToeAvg;
    QString WeightTotal;
    bool ToeSensor = false;
    bool RHSensor = false;
    bool WeightTare = false;
    std::array<WheelGaugeClass::eBatteryState, 4> BatteryState{};
    std::array<WheelGaugeClass::eChargeStatus, 4> ChargingState{};
    std::array<std::int8_t, 4> RSSI{};
    QString Clock;
    bool operator==(const ShownState&) const = default;
  };
  ShownState CurrentShownState() const;
  // Repaints at once and forgets what was shown.
  void Repaint();
  // A setting changes more than the data: read the gauges and repaint.
  void Refresh();
  void RepaintIfChanged();
  static QString ClockText(const QDateTime& now);
  // ClockText of now; the date is read from the clock once a minute.
  static QString CurrentClockText();

  void RenderSlotBlocks(Graphics& g, const Layout& l);
  void RenderUnitIcons(Graphics& g, const Layout& l, int slot, bool toe);
  void RenderSums(Graphics& g, const Layout& l);
  void RenderButtonsAndDate(Graphics& g, const Layout& l);
  void RenderGaugeStates(Graphics& g, const Layout& l);

  void RenderBattery(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                     WheelGaugeClass::eBatteryState state);
  void RenderChargingIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                          WheelGaugeClass::eChargeStatus state);
  void RenderRideHeightIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                            eUnitRideHeight unit);
  void RenderToeAngleIcon(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t column, std::int64_t row,
                          eUnitToe unit);
  void RenderRSSI(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int8_t rssi);
  void RenderDate(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);
  void RenderZeroAdjustNotice(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t h);
  void RenderProductionData(Graphics& g, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                            int position);

  SoftGuiSurface* Surface;  // a child of the panel
  bool FullscreenMode = false;
  std::shared_ptr<SoftButton> BtnPercentMode;
  std::int64_t DataVisibility = kShowAll;
  std::shared_ptr<SoftButton> BtnExit;
  DataStoreOverviewClass Disp;
  // Unknown until a gauge reports: a panel without gauges shows no good batteries.
  std::array<WheelGaugeClass::eBatteryState, 4> BatteryState{
      WheelGaugeClass::eBatteryState::Unknown, WheelGaugeClass::eBatteryState::Unknown,
      WheelGaugeClass::eBatteryState::Unknown, WheelGaugeClass::eBatteryState::Unknown};
  bool WeightTare = false;  // the system's loads were zero adjusted at the last update
  std::array<WheelGaugeDataClass, 4> GaugeData{};
  std::array<eConnState, 4> ConnState{};
  std::shared_ptr<GaugeSystemClass> AssocGaugeSystem;
  std::array<WheelGaugeClass::eChargeStatus, 4> ChargingState{};
  std::array<std::int8_t, 4> RSSI{};
  Color BackgroundColor = 0xFFFFFF;  // the panel's own, until SetColors
  std::optional<ShownState> Shown;   // as of the last repaint caused by data
  // What the back buffer holds, item by item: a data update repaints only
  // the points whose items changed. None after a change it does not follow.
  std::optional<DrawingList> Drawn;
};
