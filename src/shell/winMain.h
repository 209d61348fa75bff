#pragma once

#include "commands/UnitStore.h"
#include "commands/menuMain.h"
#include "overview/DataStoreOverviewClass.h"
#include "overview/winFull.h"
#include "shell/winMainTextConstants.h"
#include "systems/GaugeSystemClass.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CSVLogWriter;
class IDataView;
class IniFileClass;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class SQLiteConnection;
class VehicleClass;
class ccCasterView;
class ccDataOverview;
class ccDebugDataView;

// The program's one main window: the choice of gauge system and vehicle, the
// start and stop of a measurement, the tab pages with the data views and the
// log page, the 50 ms display tick and the 5 s debug log. It owns the settings
// database connection from start-up to close.
class winMain : public QMainWindow, public winMainTextConstants {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "winMain.winMain";
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 650;

  // The open main window; when none is open, a new one with its whole
  // start-up, shown unless its start-up failed (then it has closed itself and
  // IsOpen() is false).
  static winMain* Instance();

  // Creates the controls and runs the start-up.
  explicit winMain(QWidget* parent = nullptr);
  ~winMain() override;

  // False once the window has closed, also when its start-up failed.
  bool IsOpen() const { return !Closed; }

  // Appends a line and the end of line to the log page.
  void LogMessage(const QString& msg);

  // Controls, by the names the program uses for them.
  QTimer* GUIUpdateTimer() const { return GUIUpdateTimer_; }
  QComboBox* pmSystems() const { return pmSystems_; }
  QPushButton* pbStartSystemBT() const { return pbStartSystemBT_; }
  QPushButton* pbStopSystem() const { return pbStopSystem_; }
  QFrame* Separator1() const { return Separator1_; }
  QComboBox* pmVehicles() const { return pmVehicles_; }
  QTimer* DebugLogTimer() const { return DebugLogTimer_; }
  QPushButton* pbStartSystemCAN() const { return pbStartSystemCAN_; }
  QTabWidget* tbMainPanel() const { return tbMainPanel_; }
  QPlainTextEdit* tfLog() const { return tfLog_; }
  ccDataOverview* ccWeightDataOverview() const { return ccWeightDataOverview_; }
  ccDataOverview* ccInclinationDataOverview() const { return ccInclinationDataOverview_; }
  ccDataOverview* ccAllDataOverview() const { return ccAllDataOverview_; }
  ccCasterView* ccCasterView1() const { return ccCasterView1_; }
  ccDebugDataView* ccDebugDataView1() const { return ccDebugDataView1_; }
  QGroupBox* gpTara() const { return gpTara_; }
  QPushButton* pbTaraClear() const { return pbTaraClear_; }
  QPushButton* pbTaraSet() const { return pbTaraSet_; }
  QLineEdit* tfComment() const { return tfComment_; }
  QPushButton* pbSaveSetup() const { return pbSaveSetup_; }
  QPushButton* pbFullscreen() const { return pbFullscreen_; }
  QGroupBox* gpLaser() const { return gpLaser_; }
  QPushButton* pbToeLaserOn() const { return pbToeLaserOn_; }
  QPushButton* pbToeLaserOff() const { return pbToeLaserOff_; }
  QGroupBox* gpLaserTri() const { return gpLaserTri_; }
  QPushButton* pbTriLaserOn() const { return pbTriLaserOn_; }
  QPushButton* pbTriLaserOff() const { return pbTriLaserOff_; }

  // Handlers of the controls.
  void GUIUpdateTimer_Action();
  void DebugLogTimer_Action();
  void pmSystems_Change();
  void pmVehicles_Change();
  void pbStartSystemBT_Action();
  void pbStartSystemCAN_Action();
  void pbStopSystem_Action();
  void pbTaraSet_Action();
  void pbTaraClear_Action();
  void pbToeLaserOn_Action();
  void pbToeLaserOff_Action();
  void pbTriLaserOn_Action();
  void pbTriLaserOff_Action();
  void pbFullscreen_Action();

  // Reloads a list from the database and selects its first entry.
  void UpdateSystemList();
  void UpdateVehicleList();
  // Enables the controls by the lists and whether a measurement runs.
  void UpdateGUIEnableState();
  void SelectSystem(const std::shared_ptr<GaugeSystemClass>& system);
  void SelectVehicle(const std::shared_ptr<VehicleClass>& vehicle);
  void StartMeasurement(const std::shared_ptr<GaugeSystemClass>& system, GaugeSystemClass::eConnType type);
  void StopMeasurement();
  // Hands the display units and the ride-height signs to the three overview
  // panels while a measurement runs.
  void UpdateUnits();
  // A view joins the views the display tick refreshes, after those there are;
  // it must be removed before it goes.
  void AddDataView(IDataView* view);
  void RemoveDataView(IDataView* view);
  // Show a laser group while a gauge of the running system reports its sensor.
  void CheckToeSensorPresence();
  void CheckRHSensorPresence();

  // What the other parts of the program and the tests read of the window.
  SQLiteConnection* GetDB() const { return DB.get(); }
  const std::shared_ptr<GaugeSystemClass>& GetActiveGaugeSystem() const { return ActiveGaugeSystem; }
  const std::shared_ptr<VehicleClass>& GetActiveVehicle() const { return ActiveVehicle; }
  const std::vector<std::shared_ptr<GaugeSystemClass>>& GetGaugeSystems() const { return GaugeSystems; }
  const std::vector<std::shared_ptr<VehicleClass>>& GetVehicles() const { return Vehicles; }
  const std::vector<IDataView*>& GetDataViews() const { return DataViews; }
  QString GetDocFolder() const { return DocFolder; }
  QString GetIconFolder() const { return IconFolder; }
  // The path of the debug log of the running measurement; empty without one.
  QString GetDebugLogPath() const;
  double GetCasterToeAngle() const { return CasterToeAngle; }
  bool GetShowSignalStrength() const { return ShowSignalStrength; }
  bool GetNegativeHeightMeasurementFront() const { return NegativeHeightMeasurementFront; }
  bool GetNegativeHeightMeasurementRear() const { return NegativeHeightMeasurementRear; }
  std::int64_t GetGUITimerCounter() const { return GUITimerCounter; }
  winFull* GetFullscreenChildWindow() const { return FullscreenChildWindow; }
  // The picture the views got at the last choice of a vehicle.
  const QImage& GetVehiclePicture() const { return VehiclePicture; }

  // The 21 column titles of the debug log.
  static QStringList DebugLogColumns();

  // --- Menu bar and its commands (winMainCommands.cpp) ----------------------

  // The named menu items, by their names; null for an item left out of the bar.
  QAction* MenuItem(const char* name) const;
#define ALIGNORA_MENU_ACCESSOR(name) \
  QAction* name() const { return MenuItem(#name); }
  ALIGNORA_MENU_ITEMS(ALIGNORA_MENU_ACCESSOR)
#undef ALIGNORA_MENU_ACCESSOR
  menuMain* MainMenu() const { return MainMenu_; }

  // The named items' handlers; each runs its command and reports it handled.
  bool _FileMenuExit_Action();
  bool _ConfigSystems_Action();
  bool _ConfigVehicles_Action();
  bool _ConfigFirmwareupdate_Action();
  bool _UnitMenuWeightKG_Action();
  bool _UnitMenuWeightLBS_Action();
  bool _UnitMenuCamberDegree_Action();
  bool _UnitMenuCamberArcMinute_Action();
  bool _UnitMenuHeightMM_Action();
  bool _UnitMenuHeightInch_Action();
  bool _UnitMenuDropHeightMM_Action();
  bool _UnitMenuDropHeightInch_Action();
  bool _UnitMenuToeArcmin_Action();
  bool _UnitMenuToeMMB_Action();
  bool _UnitMenuToeInchB_Action();
  bool _UnitMenuToeMM_Action();
  bool _UnitMenuToeTATotal_Action();
  bool _UnitMenuToeTAAverage_Action();
  bool _ServiceSetupCAN_Action();
  bool _ServiceResetServiceInterval_Action();
  bool _HelpManual_Action();
  bool _HelpAbout_Action();
  bool _FactoryTest_Action();
  // Before the menus show: Systems and Vehicles only while no measurement runs.
  void EnableMenuItems();

  // Openers for the gauge at a position (0 front left ... 3 rear right).
  void CalibrateLoadCell(int position);
  void AdjustInclinometer(int position);
  void AdjustToeSensor(int position);
  void AdjustRHSensor(int position);
  void SetWeightLimit(int position);
  void FirmwareUpdate();
  // Gives every gauge of the running system CAN system id 0 and its position.
  void SetupCAN();

  // Display units: in effect, checked in the menu, stored, handed to the views.
  void SetUnitWeight(DataStoreOverviewClass::eUnitWeight u);
  void SetUnitCamber(DataStoreOverviewClass::eUnitCamber u);
  void SetUnitRideHeight(DataStoreOverviewClass::eUnitRideHeight u);
  void SetUnitToe(DataStoreOverviewClass::eUnitToe u);
  void SetUnitToeTA(DataStoreOverviewClass::eUnitToeTA u);
  void SetInitialMeasurementUnits();
  DataStoreOverviewClass::eUnitWeight GetUnitWeight() const { return UnitWeight; }
  DataStoreOverviewClass::eUnitCamber GetUnitCamber() const { return UnitCamber; }
  DataStoreOverviewClass::eUnitRideHeight GetUnitRideHeight() const { return UnitRideHeight; }
  DataStoreOverviewClass::eUnitToe GetUnitToe() const { return UnitToe; }
  DataStoreOverviewClass::eUnitToeTA GetUnitToeTA() const { return UnitToeTA; }

  // Once per measurement: the gauges' yearly service.
  void CheckGaugeRevision();
  void ResetServiceInterval();
  // Once per window: the offer of a firmware update.
  void CheckFirmwareVersions();
  bool GetGaugeRevisionChecked() const { return GaugeRevisionChecked; }
  bool GetFirmwareUpdateChecked() const { return FirmwareUpdateChecked; }

  // "Save Setup": a picture of the window and a table of the readings.
  void pbSaveSetup_Action();
  void SaveMeasurement();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Anchored {
    QWidget* widget;
    QRect designRect;  // in its parent's coordinates at the design size
    bool right;        // keeps its distance to the right edge
    bool bottom;       // keeps its distance to the bottom edge
    bool stretch;      // anchored on both sides: grows instead of moving
  };

  void CreateControls();
  void CreateTabPages();
  void Anchor(QWidget* widget, bool right, bool bottom, bool stretch);
  void LayoutControls();
  void CloseWindow();
  std::shared_ptr<GaugeSystemClass> SelectedSystem() const;
  bool AnyGaugeReports(bool (WheelGaugeClass::*sensorConnected)() const) const;

  // Start-up and the settings database.
  void Startup();
  void CreateDocumentFolder();
  void LoadConfigFromIniFile(const IniFileClass* ini);
  bool OpenDatabase();
  bool CreateDatabase(const QString& path);
  QStringList VehiclePictureCandidates(const VehicleClass& vehicle) const;

  // Measurement.
  bool StartChecksPass(const GaugeSystemClass& system, GaugeSystemClass::eConnType type);
  void OpenDebugLog();
  QString NewDebugLogPath(const QDateTime& now) const;
  void StartSelectedSystem(GaugeSystemClass::eConnType type);
  void RunPeriodicChecks();
  void StepBluetoothLE(bool askSignalStrength);
  QStringList DebugLogRow() const;
  void NoteDebugLogWrite(bool written);
  void EnableFullscreenMode();

  // Menu bar and commands.
  void AddMenuHandlers();
  menuMain::PerWheelOpeners PerWheelOpeners();
  void OpenForGauge(const std::function<void(QWidget*, std::shared_ptr<WheelGaugeClass>)>& open, int position);
  void ApplyUnit(UnitKind kind, qint64 value, bool store);
  // Runs once the current tick has ended, so that a box it shows does not
  // hold the display tick.
  void AfterTick(std::function<void()> work);
  void RunAfterTickWork();

  // Controls, in the order they are created.
  QTimer* GUIUpdateTimer_ = nullptr;
  QComboBox* pmSystems_ = nullptr;
  QPushButton* pbStartSystemBT_ = nullptr;
  QPushButton* pbStopSystem_ = nullptr;
  QFrame* Separator1_ = nullptr;
  QComboBox* pmVehicles_ = nullptr;
  QTimer* DebugLogTimer_ = nullptr;
  QPushButton* pbStartSystemCAN_ = nullptr;
  QTabWidget* tbMainPanel_ = nullptr;
  QPlainTextEdit* tfLog_ = nullptr;
  ccDataOverview* ccWeightDataOverview_ = nullptr;
  ccDataOverview* ccInclinationDataOverview_ = nullptr;
  ccDataOverview* ccAllDataOverview_ = nullptr;
  ccCasterView* ccCasterView1_ = nullptr;
  ccDebugDataView* ccDebugDataView1_ = nullptr;
  QGroupBox* gpTara_ = nullptr;
  QPushButton* pbTaraClear_ = nullptr;
  QPushButton* pbTaraSet_ = nullptr;
  QLineEdit* tfComment_ = nullptr;
  QPushButton* pbSaveSetup_ = nullptr;
  QPushButton* pbFullscreen_ = nullptr;
  QGroupBox* gpLaser_ = nullptr;
  QPushButton* pbToeLaserOn_ = nullptr;
  QPushButton* pbToeLaserOff_ = nullptr;
  QGroupBox* gpLaserTri_ = nullptr;
  QPushButton* pbTriLaserOn_ = nullptr;
  QPushButton* pbTriLaserOff_ = nullptr;
  std::vector<Anchored> AnchoredControls;

  // State.
  std::vector<std::shared_ptr<GaugeSystemClass>> GaugeSystems;
  std::shared_ptr<GaugeSystemClass> ActiveGaugeSystem;
  std::unique_ptr<SQLiteConnection> DB;
  QString DocFolder;
  std::unique_ptr<CSVLogWriter> DebugCSVLog;
  QString DebugLogPath;
  bool DebugLogFailing = false;  // the last write failed and has been reported
  double StartTime = 0.0;
  QString IconFolder;
  std::vector<IDataView*> DataViews;
  QPointer<winFull> FullscreenChildWindow;
  double CasterToeAngle = 15.0;
  std::shared_ptr<VehicleClass> ActiveVehicle;
  std::vector<std::shared_ptr<VehicleClass>> Vehicles;
  bool GaugeRevisionChecked = false;  // the service-interval check ran in this measurement
  std::int64_t GUITimerCounter = 0;
  bool ShowSignalStrength = false;
  bool NegativeHeightMeasurementRear = false;
  bool NegativeHeightMeasurementFront = false;
  // Display units; the defaults stand until the units can be chosen.
  DataStoreOverviewClass::eUnitToe UnitToe = DataStoreOverviewClass::eUnitToe::ArcMinute;
  DataStoreOverviewClass::eUnitWeight UnitWeight = DataStoreOverviewClass::eUnitWeight::Kilogram;
  DataStoreOverviewClass::eUnitCamber UnitCamber = DataStoreOverviewClass::eUnitCamber::Degree;
  DataStoreOverviewClass::eUnitRideHeight UnitRideHeight = DataStoreOverviewClass::eUnitRideHeight::RideHeightMillimetre;
  DataStoreOverviewClass::eUnitToeTA UnitToeTA = DataStoreOverviewClass::eUnitToeTA::Total;
  QImage VehiclePicture;
  bool InsideTick = false;
  menuMain* MainMenu_ = nullptr;
  bool FirmwareUpdateChecked = false;  // the firmware offer was settled in this window
  std::deque<std::function<void()>> AfterTickWork;  // boxes of the periodic checks, in turn
  bool AfterTickBusy = false;                       // a turn is due or running
  bool Closed = false;
};
