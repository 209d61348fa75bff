#pragma once

#include "gauge/WheelGaugeClass.h"

#include <functional>
#include <memory>

class GaugeSystemClass;
class QWidget;
class SQLiteConnection;

// The dialogs the menu commands open, one slot each. The program entry fills
// the slots; a slot left empty means its dialog is not part of this program,
// and the menu leaves out the items that would open it. Each opener creates
// its dialog as a child of the parent given, shows it modally and returns when
// it has closed. A gauge comes as a shared_ptr that keeps its system alive for
// as long as the dialog holds it.
struct DialogOpeners {
  std::function<void(QWidget* parent)> About;
  std::function<void(QWidget* parent, SQLiteConnection& db)> ManageSystems;
  std::function<void(QWidget* parent, SQLiteConnection& db)> ManageVehicles;

  using GaugeOpener = std::function<void(QWidget* parent, std::shared_ptr<WheelGaugeClass> gauge)>;
  GaugeOpener LoadCellCalib;
  GaugeOpener InclinometerCalib;
  GaugeOpener ToeSensorAdjust;
  GaugeOpener RHSensorAdjust;
  GaugeOpener WeightLimit;

  using SystemOpener = std::function<void(QWidget* parent, std::shared_ptr<GaugeSystemClass> system)>;
  SystemOpener FirmwareUpdate;
  SystemOpener FactoryTest;  // the system may be null: no measurement runs

  // What the firmware prompt asks of the firmware window: whether a gauge's
  // versions are older than the program's images, and whether a firmware
  // window is open now.
  std::function<bool(const WheelGaugeClass::tFWVersions& versions)> IsUpdateable;
  std::function<bool()> FirmwareWindowOpen;
};

// The program's one set of openers.
DialogOpeners& Openers();
