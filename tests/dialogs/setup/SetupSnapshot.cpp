// Draws the system manager (with a gauge it does not know, a long classic
// device name and a port that is not there), the vehicle manager (with
// negative offsets) and the about box into PNG files of the folder given
// (default: /tmp).
#include "FakeDeviceCatalogue.h"
#include "RecordingDialogs.h"
#include "connections/SerialPortList.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "platform/SQLiteConnection.h"
#include "systems/VehicleClass.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Offers only ttyUSB0, so the Workshop system's interface is present while Track's COM7 is shown
// as not connected.
class SnapshotPorts final : public ISerialPortList {
 public:
  std::vector<SerEnum::SerPortInfo> Ports() override {
    SerEnum::SerPortInfo port;
    port.Name = QStringLiteral("ttyUSB0");
    port.FriendlyName = QStringLiteral("FT232R USB UART (ttyUSB0)");
    port.HardwareID = QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6001");
    return {port};
  }
};

// Showing the window and running pending events finishes layout before grab renders it. The result
// of save is not checked, so a folder that cannot be written gives no file and no error.
void Save(QWidget& window, const QString& path) {
  window.show();
  QApplication::processEvents();
  window.grab().save(path);
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller chose one, so no display is needed. The
  // variable must be set before QApplication is built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The output folder is the first argument, if any.
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");

  // The database sits in a temporary folder that is deleted at exit. Failing to open it, read the
  // schema or run the schema ends the program with 1.
  QTemporaryDir dir;
  SQLiteConnection db;
  QFile schema(QStringLiteral(ALIGNORA_RESOURCES "/database_schema.sql"));
  if (!db.Open(dir.filePath("snapshot.sqlite"), true) || !schema.open(QIODevice::ReadOnly) ||
      !db.ExecuteSQL(QString::fromUtf8(schema.readAll()))) {
    return 1;
  }
  // Workshop's gauge_1 and gauge_3 match the two classic devices, and gauge_0 matches the LE path.
  // Gauge_2 matches nothing and shows as unknown, and Track's COM7 is missing from the ports.
  db.ExecuteSQL(QStringLiteral(
      "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id) VALUES "
      "('Workshop', '00:18:DA:12:34:56', '00:06:66:AB:CD:EF', '00:18:DA:00:00:07', '00:1A:7D:DA:71:13', 'ttyUSB0', "
      "255),"
      "('Track', '', '', '', '', 'COM7', 0);"
      "INSERT INTO vehicles (name, icon) VALUES ('Formula car', 'BackgroundCar.png'), ('Touring car', 'car.png');"));

  FakeDeviceCatalogue catalogue;
  catalogue.LEDevicePaths = {QStringLiteral(
      "\\\\?\\bthledevice#{6e400001-c352-11e5-953d-0002a5d5c51b}_0018DA123456#7&1a2b&0&0023")};
  catalogue.ClassicDevices = {{{QStringLiteral("QMWheel CL"), QStringLiteral("00:06:66:AB:CD:EF")}},
                              {{QStringLiteral("Mechanic's phone in the workshop of the race team"),
                                QStringLiteral("00:1A:7D:DA:71:13")}}};
  SetBluetoothDeviceCatalogue(&catalogue);
  SnapshotPorts ports;
  SetSerialPortList(&ports);
  RecordingDialogs dialogs;

  {
    winManageSystems systems(db);
    // Each system is saved under its name, for example systems-Track.png.
    for (int row = 0; row < systems.lbSystems()->topLevelItemCount(); ++row) {
      systems.lbSystems()->setCurrentItem(systems.lbSystems()->topLevelItem(row));
      Save(systems, QDir(folder).filePath(QStringLiteral("systems-%1.png").arg(systems.lbSystems()->topLevelItem(row)->text(0))));
    }
    // Workshop is selected again because Track is current after the loop. The open list of the
    // rear-left popup is a window of its own, so that window is grabbed instead of the dialog.
    const auto workshop = systems.lbSystems()->findItems(QStringLiteral("Workshop"), Qt::MatchExactly);
    systems.lbSystems()->setCurrentItem(workshop.value(0));
    QComboBox* rearLeft = systems.pmGauges(2);
    rearLeft->showPopup();
    QApplication::processEvents();
    rearLeft->view()->window()->grab().save(QDir(folder).filePath("systems-popup.png"));
    rearLeft->hidePopup();
  }
  {
    // The changed values are stored before the window is built, so it loads them as it would any
    // saved vehicle. Any failure ends with 1.
    const auto stored = VehicleClass::GetVehiclesFromDatabase(db);
    if (stored.empty()) return 1;
    VehicleClass& formula = *stored.front();
    formula.WeightOffsets = {-1000, 12.5, -3.25, 0};
    formula.RideHeightOffset = {-9999.9, 4.5, 0, -12};
    formula.CamberOffset = {-99.99, 0.5, -1.25, 0};
    formula.WheelBase = 12500;
    if (!formula.StoreConfigToDatabase(db)) return 1;
    winManageVehicles vehicles(db);
    vehicles.lbVehicles()->setCurrentItem(vehicles.lbVehicles()->topLevelItem(0));
    Save(vehicles, QDir(folder).filePath("vehicles.png"));
    // The first page is already saved as vehicles.png, so later pages are numbered from 2: page 1
    // becomes vehicles-2.png.
    for (int page = 1; page < vehicles.tpConfig()->count(); ++page) {
      vehicles.tpConfig()->setCurrentIndex(page);
      Save(vehicles, QDir(folder).filePath(QStringLiteral("vehicles-%1.png").arg(page + 1)));
    }
  }
  {
    winAbout about(2, 5, 2);
    Save(about, QDir(folder).filePath("about.png"));
  }
  // Uninstalls the port list and catalogue before the locals they point to are destroyed.
  SetSerialPortList(nullptr);
  SetBluetoothDeviceCatalogue(nullptr);
  return 0;
}
