/*
 * Fills the menu commands' dialog openers. Each slot is a lambda that builds its dialog on the
 * heap, hands it to the show callback and deletes it afterwards. Every lambda keeps its own copy
 * of show, so a test can pass a callback that does not run the dialog modally. Only the firmware
 * update slot first checks whether its window is already open.
 */
#include "shell/ProgramOpeners.h"

#include "dialogs/calibration/winInclinometerCalib.h"
#include "dialogs/calibration/winLoadCellCalib.h"
#include "dialogs/calibration/winToeAndRHSensorAdjust.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"
#include "shell/Alignora.h"

#include <QPointer>

namespace {

// One showing of a dialog. On the heap: a parent that goes while the dialog
// runs takes it along, and the pointer then knows.
template <class Dialog, class... Args>
void Show(const ShowDialog& show, Args&&... args) {
  // QPointer becomes null if the parent destroys the dialog while show runs, and deleting a null
  // pointer then does nothing.
  QPointer<Dialog> dialog = new Dialog(std::forward<Args>(args)...);
  show(*dialog);
  delete dialog;
}

}  // namespace

void RunModal(QDialog& dialog) { dialog.exec(); }

void FillProgramOpeners(DialogOpeners& openers, ShowDialog show) {
  using Gauge = std::shared_ptr<WheelGaugeClass>;
  using System = std::shared_ptr<GaugeSystemClass>;
  using SensType = winToeAndRHSensorAdjust::eBasicSensType;
  openers.About = [show](QWidget* parent) {
    Show<winAbout>(show, Alignora::kMajorVersion, Alignora::kMinorVersion, Alignora::kBugVersion, parent);
  };
  openers.ManageSystems = [show](QWidget* parent, SQLiteConnection& db) { Show<winManageSystems>(show, db, parent); };
  openers.ManageVehicles = [show](QWidget* parent, SQLiteConnection& db) {
    Show<winManageVehicles>(show, db, parent);
  };
  openers.LoadCellCalib = [show](QWidget* parent, Gauge gauge) {
    Show<winLoadCellCalib>(show, std::move(gauge), parent);
  };
  openers.InclinometerCalib = [show](QWidget* parent, Gauge gauge) {
    Show<winInclinometerCalib>(show, std::move(gauge), parent);
  };
  openers.ToeSensorAdjust = [show](QWidget* parent, Gauge gauge) {
    // This dialog takes the parent first and the sensor type last; the toe and ride-height openers
    // differ only in that type.
    Show<winToeAndRHSensorAdjust>(show, parent, std::move(gauge), SensType::Toe);
  };
  openers.RHSensorAdjust = [show](QWidget* parent, Gauge gauge) {
    Show<winToeAndRHSensorAdjust>(show, parent, std::move(gauge), SensType::RideHeight);
  };
  openers.WeightLimit = [show](QWidget* parent, Gauge gauge) { Show<winFactory>(show, std::move(gauge), parent); };
  openers.FirmwareUpdate = [show](QWidget* parent, System system) {
    // A second request while the firmware window is open does nothing, so the window is never
    // opened twice.
    if (!winFirmwareUpdate::IsWindowOpen()) Show<winFirmwareUpdate>(show, std::move(system), parent);
  };
  openers.FactoryTest = [show](QWidget* parent, System system) {
    Show<winFactoryTest>(show, std::move(system), parent);
  };
  // These two slots show nothing; they only forward to the firmware window's static queries.
  openers.IsUpdateable = [](const WheelGaugeClass::tFWVersions& versions) {
    return winFirmwareUpdate::IsUpdateable(versions);
  };
  openers.FirmwareWindowOpen = [] { return winFirmwareUpdate::IsWindowOpen(); };
}
