// The three set-up windows filled with the widest values they hold: no text
// is wider than the room it is drawn in.
#include "LayoutCheck.h"
#include "SetupTestSupport.h"
#include "dialogs/setup/winAbout.h"
#include "dialogs/setup/winManageSystems.h"
#include "dialogs/setup/winManageVehicles.h"
#include "platform/ApplicationCore.h"
#include "systems/VehicleClass.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

namespace {

// A classic device name long enough to widen the gauge popups. It is paired with the address held
// in gauge_1 of the first system.
const QString kLongClassicName = QStringLiteral("Mechanic's phone in the workshop of the race team");

class SetupLayoutTest : public SetupDialogTest {
 protected:
  // Showing the window and running pending events lets the layout settle before text widths are
  // measured. Each fault is one text too wide, and the faults, one per line after what, form the
  // failure message.
  static void ExpectEverythingFits(QWidget& window, const QString& what) {
    window.show();
    QApplication::processEvents();
    const QStringList faults = TextsWiderThanTheirRoom(window);
    EXPECT_TRUE(faults.isEmpty()) << what.toStdString() << ":\n" << faults.join('\n').toStdString();
  }
};

TEST_F(SetupLayoutTest, TheSystemManagerWithUnknownDevicesLongNamesAndTheWidestIdentifier) {
  // The path's 0018DA123456 matches gauge_0 of the first system. Gauge_2 and gauge_3 match no
  // offered device and become unknown rows, and ttyUSB10 is absent. CAN id 255 is the widest
  // identifier.
  catalogue.LEDevicePaths = {QStringLiteral(
      "\\\\?\\bthledevice#{6e400001-c352-11e5-953d-0002a5d5c51b}_0018DA123456#7&1a2b&0&0023")};
  catalogue.ClassicDevices = {{{kLongClassicName, QStringLiteral("00:06:66:AB:CD:EF")}}};
  ports.Add(QStringLiteral("ttyUSB0"), QStringLiteral("FT232R USB UART (ttyUSB0)"),
            QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6001"));
  ports.Add(QStringLiteral("COM12"), QStringLiteral("USB Serial Converter of a long name, port 12 (COM12)"),
            QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_6001"));
  ASSERT_TRUE(db.ExecuteSQL(QStringLiteral(
      "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3, can_interface, can_id) VALUES "
      "('Workshop system of the race team', '00:18:DA:12:34:56', '00:06:66:AB:CD:EF', '00:18:DA:00:00:07', "
      "'DD:DD:DD:DD:DD:DD', 'ttyUSB0', 255),"
      "('Track', '', '', '', '', 'ttyUSB10', 255);")));
  winManageSystems w(db);
  // Selecting each row refills the popups and fields for that system before they are measured.
  for (int row = 0; row < 2; ++row) {
    SelectRow(w.lbSystems(), row);
    ExpectEverythingFits(w, w.lbSystems()->topLevelItem(row)->text(0));
  }
}

TEST_F(SetupLayoutTest, TheVehicleManagerWithNegativeOffsetsAndTheWidestSettingsOnEveryPage) {
  ASSERT_EQ(VehicleClass::CreateNewVehicleInDatabase(db, QStringLiteral("Touring car of the long distance cup team"),
                                                     QStringLiteral("car.png")),
            0);
  winManageVehicles w(db);
  SelectRow(w.lbVehicles(), 0);
  VehicleClass& v = *w.ActiveVehicle();
  // Each of the four positions gets the longest negative value its field can show.
  for (int i = 0; i < 4; ++i) {
    v.WeightOffsets[i] = -1000;
    v.RideHeightOffset[i] = -9999.9;
    v.CamberOffset[i] = -99.99;
  }
  v.WheelBase = 12500;
  v.RimDiameter = {9999, 9999};
  // The list shows the values once the vehicle is chosen again.
  SelectRow(w.lbVehicles(), -1);
  SelectRow(w.lbVehicles(), 0);
  // Confirms that the reselected vehicle's fields show the new values, with two decimals, before
  // any page is measured.
  ASSERT_EQ(w.tfWeightOffset(0)->text(), QStringLiteral("-1000.00"));
  // Each tab page is made current in turn so that its controls are the ones shown and measured.
  for (int page = 0; page < w.tpConfig()->count(); ++page) {
    w.tpConfig()->setCurrentIndex(page);
    ExpectEverythingFits(w, w.tpConfig()->tabText(page));
  }
}

TEST_F(SetupLayoutTest, TheAboutBoxWithThreeDigitVersionsAndTheDevelopmentPrefix) {
  // Stage 3 gives the bare numbers and stage 0 adds the development prefix, the longest version
  // text.
  for (const int stage : {3, 0}) {
    App().SetStageCode(stage);
    winAbout about(100, 100, 100);
    ExpectEverythingFits(about, about.lVersion()->text());
  }
  // Resets the stage code to 3, the value the about box tests also restore, so later tests start
  // from it.
  App().SetStageCode(3);
}

}  // namespace
