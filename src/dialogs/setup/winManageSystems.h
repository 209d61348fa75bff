/*
 * Declares the system manager dialog. It holds the database connection it was given, the gauge
 * systems it lists and a shared pointer to the selected one. It also keeps lists of serial ports
 * and of Classic and Low Energy Bluetooth devices. The public handlers are the entry points for
 * user actions. The private steps behind them refresh the list, switch the selection, rebuild the
 * per-position gauge menus and the CAN port menu, and write a system through Store. Every control
 * and both system fields are reachable through const accessors.
 */
#pragma once

#include "connections/BTAddress.h"
#include "connections/SerEnum.h"
#include "dialogs/setup/SetupControls.h"
#include "platform/TextConstants.h"
#include "platform/bluetooth/BluetoothDeviceCatalogue.h"

#include <array>
#include <memory>
#include <vector>

class GaugeSystemClass;
class QComboBox;
class QGroupBox;
class SQLiteConnection;

// The system manager: creates and deletes gauge systems and edits the gauge of
// each wheel position, the CAN adapter port and the CAN identifier of the
// selected one. Edits live in the selected system's object and are written
// when the selection leaves it and when the dialog closes.
class winManageSystems : public SetupDialog {
  Q_OBJECT
 public:
  // Sizes pmGauges_ and lbGaugePosition_: one gauge menu and one label per wheel position, indexes
  // 0 to 3.
  static constexpr int kPositionCount = 4;

  // Each caption is a function, so every call asks TextConstant again, with the key first and the
  // English text as the second argument.
  static QString kTitle() { return TextConstant("winManageSystems.kTitle", "System manager"); }
  static QString kName() { return TextConstant("winManageSystems.kName", "Name:"); }
  static QString kCaptionNew() { return TextConstant("winManageSystems.kCaptionNew", "New"); }
  static QString kCaptionDelete() { return TextConstant("winManageSystems.kCaptionDelete", "Delete"); }
  static QString kCaptionOK() { return TextConstant("winManageSystems.kCaptionOK", "OK"); }
  static QString kBTGaugeSelection() { return TextConstant("winManageSystems.kBTGaugeSelection", "BT device selection"); }
  static QString kCANConfig() { return TextConstant("winManageSystems.kCANConfig", "CAN bus configuration"); }
  static QString kCANSysID() { return TextConstant("winManageSystems.kCANSysID", "System ID"); }
  static QString kPleaseEnterName() {
    return TextConstant("winManageSystems.kPleaseEnterName", "Please enter a name for the new system");
  }
  static QString kErrSystemNameNotUnique() {
    return TextConstant("winManageSystems.kErrSystemNameNotUnique", "Error: A system with this name already exists");
  }
  static QString kMsgNoCorrectSystem() {
    return TextConstant("winManageSystems.kMsgNoCorrectSystem",
                        "Please check the system selection, only systems with the same attributes (CL or LE) are "
                        "allowed!");
  }
  static QString kDeviceNone() { return TextConstant("winManageSystems.kDeviceNone", "<None>"); }
  static QString kDeviceUnknown() { return TextConstant("winManageSystems.kDeviceUnknown", "<Device unknown>"); }
  static QString kDeviceNotConnected() {
    return TextConstant("winManageSystems.kDeviceNotConnected", "<Not connected>");
  }
  static QString kErrCreateFailed() {
    return TextConstant("winManageSystems.kErrCreateFailed", "Error: The system could not be created");
  }
  static QString kErrStoreFailed() {
    return TextConstant("winManageSystems.kErrStoreFailed", "Error: The settings of the system could not be saved");
  }
  static QString kErrDeleteFailed() {
    return TextConstant("winManageSystems.kErrDeleteFailed", "Error: The system could not be deleted");
  }

  // Reads the paired and remembered Bluetooth devices and the serial ports
  // once, here; the dialog offers what was there when it opened.
  explicit winManageSystems(SQLiteConnection& db, QWidget* parent = nullptr);
  ~winManageSystems() override;

  SetupListBox* lbSystems() const { return lbSystems_; }
  QPushButton* pbDelete() const { return pbDelete_; }
  QPushButton* pbNew() const { return pbNew_; }
  QLineEdit* tfSystemName() const { return tfSystemName_; }
  QPushButton* pbClose() const { return pbClose_; }
  QGroupBox* gpGaugeSelection() const { return gpGaugeSelection_; }
  // at() checks the index, so a value outside 0..3 throws std::out_of_range instead of reading
  // past the array; the same holds for lbGaugePosition.
  QComboBox* pmGauges(int index) const { return pmGauges_.at(index); }
  QLabel* lbGaugePosition(int index) const { return lbGaugePosition_.at(index); }
  QFrame* Separator1() const { return Separator1_; }
  QGroupBox* gpCanConfiguration() const { return gpCanConfiguration_; }
  QLabel* lCANSysID() const { return lCANSysID_; }
  QLineEdit* tfCanSysID() const { return tfCanSysID_; }
  QLabel* Label2() const { return Label2_; }
  QComboBox* pmCanInterface() const { return pmCanInterface_; }
  QLabel* Label1() const { return Label1_; }

  // Handlers of the user's actions.
  void lbSystems_Change();
  void pmGauges_Change(int index);
  void pbClose_Action();
  void pbDelete_Action();
  void pbNew_Action();
  void tfCanSysID_LostFocus();
  void pmCanInterface_Change();

  // Returns a reference to the member itself, so a kept reference follows later selections; copy
  // the pointer to hold on to one system.
  const std::shared_ptr<GaugeSystemClass>& ActiveGaugeSystem() const { return ActiveGaugeSystem_; }
  const std::vector<std::shared_ptr<GaugeSystemClass>>& GaugeSystems() const { return GaugeSystems_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void Open();
  void Close();
  void UpdateSystemList();
  void SelectSystem(std::shared_ptr<GaugeSystemClass> system);
  void EnumerateSPPDevices();
  void UpdateGaugePopupMenu(int index, const QString& address);
  void AddSystem();
  void UpdateGUI();
  void DeleteSystem();
  void EnumerateCANInterfaces();
  void UpdateCanInterfacePopupMenu(const QString& port);
  bool CheckSystemSelection(const GaugeSystemClass* system) const;
  void Store(const GaugeSystemClass& system);

  // Held by reference: the connection must outlive the dialog.
  SQLiteConnection& DB;
  std::vector<std::shared_ptr<GaugeSystemClass>> GaugeSystems_;
  std::shared_ptr<GaugeSystemClass> ActiveGaugeSystem_;
  // The three device lists, each in its own library type: SerEnum port entries, BTLE device
  // records and the catalogue's Classic devices.
  std::vector<SerEnum::SerPortInfo> CanInterfaces;
  std::vector<BTLE::DEVICE_INFO> BTLEDevices;
  QList<IBluetoothDeviceCatalogue::ClassicDevice> BTCLDevices;

  // Every control pointer starts null and the accessors hand it out as it is, so they return null
  // until the controls are created.
  SetupListBox* lbSystems_ = nullptr;
  QPushButton* pbDelete_ = nullptr;
  QPushButton* pbNew_ = nullptr;
  QLineEdit* tfSystemName_ = nullptr;
  QPushButton* pbClose_ = nullptr;
  QGroupBox* gpGaugeSelection_ = nullptr;
  // The {} initialisers make all four entries null pointers.
  std::array<QComboBox*, kPositionCount> pmGauges_{};
  std::array<QLabel*, kPositionCount> lbGaugePosition_{};
  QFrame* Separator1_ = nullptr;
  QGroupBox* gpCanConfiguration_ = nullptr;
  QLabel* lCANSysID_ = nullptr;
  QLineEdit* tfCanSysID_ = nullptr;
  QLabel* Label2_ = nullptr;
  QComboBox* pmCanInterface_ = nullptr;
  QLabel* Label1_ = nullptr;
};
