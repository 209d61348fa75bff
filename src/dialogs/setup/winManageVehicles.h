/*
 * Declares the vehicle manager dialog: its captions, its display patterns, accessors for every
 * control, and the handlers wired to the buttons, the list and each value field. Its state is the
 * database connection, the vehicles loaded from it, a shared pointer to the selected one, and the
 * page controls with their window rectangles plus a flag for placing them once. Value handlers
 * funnel through TakeNumber, which needs a selected vehicle. Closing goes through closeEvent, and
 * page placement through showEvent.
 */
#pragma once

#include "dialogs/setup/SetupControls.h"
#include "platform/TextConstants.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class SQLiteConnection;
class VehicleClass;

// The vehicle manager: creates and deletes vehicles and edits the selected
// one's offsets, wheelbase, rim diameters and display decimals. Edits live in
// the selected vehicle's object and are written when the selection leaves it
// and when the dialog closes.
class winManageVehicles : public SetupDialog {
  Q_OBJECT
 public:
  // Rows per offset page and entries in each per-position array, indexes 0..3.
  static constexpr int kPositionCount = 4;
  // Rim diameter fields: index 0 is the front axle, 1 the rear.
  static constexpr int kAxleCount = 2;
  // Handed to CreateNewVehicleInDatabase as the image of every new vehicle.
  static constexpr const char* kNewVehicleImage = "BackgroundCar.png";
  // Patterns for FormatNumber: kOffsetPattern for weight and camber, a separate one for ride
  // height, and the whole-number one for rims, wheelbase and decimal counts.
  static constexpr const char* kOffsetPattern = "+##.00";
  static constexpr const char* kRideHeightPattern = "+####.0";
  static constexpr const char* kWholePattern = "####";

  // The captions are functions, so each call looks its text up again through TextConstant by key,
  // with English as the second argument.
  static QString kTitle() { return TextConstant("winManageVehicles.kTitle", "Vehicle manager"); }
  static QString kCaptionOK() { return TextConstant("winManageVehicles.kCaptionOK", "OK"); }
  static QString kCaptionNew() { return TextConstant("winManageVehicles.kCaptionNew", "New"); }
  static QString kCaptionDelete() { return TextConstant("winManageVehicles.kCaptionDelete", "Delete"); }
  static QString kPleaseEnterName() {
    return TextConstant("winManageVehicles.kPleaseEnterName", "Please enter a name for the new vehicle");
  }
  static QString kWheelBase() { return TextConstant("winManageVehicles.kWheelBase", "Wheelbase"); }
  static QString kRimDiameterFront() {
    return TextConstant("winManageVehicles.kRimDiameterFront", "Rim diameter front axis");
  }
  static QString kRimDiameterRear() { return TextConstant("winManageVehicles.kRimDiameterRear", "Rim diameter rear axis"); }
  static QString kWeight() { return TextConstant("winManageVehicles.kWeight", "Weight"); }
  static QString kToe() { return TextConstant("winManageVehicles.kToe", "Toe"); }
  static QString kHeight() { return TextConstant("winManageVehicles.kHeight", "Height"); }
  static QString kCamber() { return TextConstant("winManageVehicles.kCamber", "Camber"); }
  // Heading of the vehicle list's name column.
  static QString kColumnName() { return TextConstant("winManageVehicles.kColumnName", "name"); }
  static QString kPanelWeightOffset() { return TextConstant("winManageVehicles.kPanelWeightOffset", "Weight Offset"); }
  static QString kPanelRideHeightOffset() {
    return TextConstant("winManageVehicles.kPanelRideHeightOffset", "Ride-height Offset");
  }
  static QString kPanelCamberOffset() { return TextConstant("winManageVehicles.kPanelCamberOffset", "Camber Offset"); }
  static QString kPanelToeMeasurement() { return TextConstant("winManageVehicles.kPanelToeMeasurement", "Toe Meas."); }
  static QString kPanelDecimals() { return TextConstant("winManageVehicles.kPanelDecimals", "Decimals"); }
  static QString kCaptionName() { return TextConstant("winManageVehicles.kCaptionName", "Name:"); }
  static QString kErrVehicleNameNotUnique() {
    return TextConstant("winManageVehicles.kErrVehicleNameNotUnique", "Error: A vehicle with this name already exists");
  }
  static QString kErrCreateFailed() {
    return TextConstant("winManageVehicles.kErrCreateFailed", "Error: The vehicle could not be created");
  }
  static QString kErrStoreFailed() {
    return TextConstant("winManageVehicles.kErrStoreFailed", "Error: The settings of the vehicle could not be saved");
  }
  static QString kErrDeleteFailed() {
    return TextConstant("winManageVehicles.kErrDeleteFailed", "Error: The vehicle could not be deleted");
  }

  // Builds the controls and loads the vehicle list before returning; the connection is kept by
  // reference and must outlive the dialog.
  explicit winManageVehicles(SQLiteConnection& db, QWidget* parent = nullptr);
  ~winManageVehicles() override;

  // The decimal count for an entered number: cut toward zero, kept in 0..2.
  static int LimitDecimals(double value);

  QTabWidget* tpConfig() const { return tpConfig_; }
  QFrame* Separator1() const { return Separator1_; }
  QPushButton* pbClose() const { return pbClose_; }
  SetupListBox* lbVehicles() const { return lbVehicles_; }
  QLineEdit* tfVehicleName() const { return tfVehicleName_; }
  QPushButton* pbNewVehicle() const { return pbNewVehicle_; }
  QPushButton* pbDeleteVehicle() const { return pbDeleteVehicle_; }
  QLabel* lVehicleName() const { return lVehicleName_; }
  // The indexed accessors use at(), so an index outside the array throws std::out_of_range,
  // whereas the lost-focus handlers quietly ignore such an index.
  QLineEdit* tfWeightOffset(int index) const { return tfWeightOffset_.at(index); }
  QLineEdit* tfRideHeightOffset(int index) const { return tfRideHeightOffset_.at(index); }
  QLineEdit* tfCamberOffset(int index) const { return tfCamberOffset_.at(index); }
  QLabel* lWeightOffset(int index) const { return lWeightOffset_.at(index); }
  QLabel* lRideHeightOffset(int index) const { return lRideHeightOffset_.at(index); }
  QLabel* lCamberOffset(int index) const { return lCamberOffset_.at(index); }
  QLabel* lWeightOffsetUnit(int index) const { return lWeightOffsetUnit_.at(index); }
  QLabel* lRideHeightOffsetUnit(int index) const { return lRideHeightOffsetUnit_.at(index); }
  QLabel* lCamberOffsetUnit(int index) const { return lCamberOffsetUnit_.at(index); }
  QLineEdit* tfRimDiameter(int index) const { return tfRimDiameter_.at(index); }
  QLineEdit* tfWheelBase() const { return tfWheelBase_; }
  QLabel* lWheelBase() const { return lWheelBase_; }
  QLabel* lRimDiameterFront() const { return lRimDiameterFront_; }
  QLabel* lRimDiameterRear() const { return lRimDiameterRear_; }
  QLabel* lWheelBaseUnit() const { return lWheelBaseUnit_; }
  QLabel* lRimDiameterFrontUnit() const { return lRimDiameterFrontUnit_; }
  QLabel* lRimDiameterRearUnit() const { return lRimDiameterRearUnit_; }
  QLabel* lDecimalsCamber() const { return lDecimalsCamber_; }
  QLabel* lDecimalsWeight() const { return lDecimalsWeight_; }
  QLabel* lDecimalsHeight() const { return lDecimalsHeight_; }
  QLabel* lDecimalsToe() const { return lDecimalsToe_; }
  QLineEdit* tfDecimalsCamber() const { return tfDecimalsCamber_; }
  QLineEdit* tfDecimalsWeight() const { return tfDecimalsWeight_; }
  QLineEdit* tfDecimalsHeight() const { return tfDecimalsHeight_; }
  QLineEdit* tfDecimalsToe() const { return tfDecimalsToe_; }

  // Handlers of the user's actions.
  void tfWeightOffset_LostFocus(int index);
  void tfRideHeightOffset_LostFocus(int index);
  void tfCamberOffset_LostFocus(int index);
  void tfRimDiameter_LostFocus(int index);
  void tfWheelBase_LostFocus();
  void tfDecimalsCamber_LostFocus();
  void tfDecimalsWeight_LostFocus();
  void tfDecimalsHeight_LostFocus();
  void tfDecimalsToe_LostFocus();
  // close() leads to closeEvent, which takes typed text and stores the active vehicle.
  void pbClose_Action() { close(); }
  void lbVehicles_Change();
  void pbNewVehicle_Action() { AddVehicle(); }
  void pbDeleteVehicle_Action() { DeleteVehicle(); }

  // Returns a reference to the member, so it follows later selections; copy the pointer to keep
  // one vehicle.
  const std::shared_ptr<VehicleClass>& ActiveVehicle() const { return ActiveVehicle_; }
  // Each reload replaces the entries, so keep copied pointers rather than references into the
  // vector.
  const std::vector<std::shared_ptr<VehicleClass>>& Vehicles() const { return Vehicles_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Places the page controls on the first show, once the panel's layout is known.
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreatePages();
  QWidget* AddPage(const QString& caption);
  // Both make a control at a window-coordinate place on a page and record it in pageControls_;
  // PageField also hooks up the lost-focus callback.
  QLabel* PageLabel(QWidget* page, const QString& text, int left, int top, int width, Qt::Alignment alignment);
  QLineEdit* PageField(QWidget* page, int top, std::function<void()> lostFocus);
  // Acts only on its first call, guarded by pagesPlaced_.
  void PlacePageControls();
  void Open();
  void Close();
  void UpdateVehicleList();
  void UpdateGUI();
  void AddVehicle();
  void DeleteVehicle();
  // Stores the previously active vehicle when the new one is a different object, then redraws.
  void SelectVehicle(std::shared_ptr<VehicleClass> vehicle);
  void Store(const VehicleClass& vehicle);
  // The steps every value field shares on leaving it: read the number, hand
  // it to the setter, show every field again.
  void TakeNumber(const QLineEdit* field, const std::function<void(VehicleClass&, double)>& set);

  SQLiteConnection& DB;
  // Rebuilt on each reload; the entry whose row id matches the active vehicle is replaced by
  // ActiveVehicle_, so both point at one object.
  std::vector<std::shared_ptr<VehicleClass>> Vehicles_;
  // Null when nothing is selected, and the value handlers then change nothing.
  std::shared_ptr<VehicleClass> ActiveVehicle_;

  // Controls on the pages, with their places in window coordinates.
  std::vector<std::pair<QWidget*, QRect>> pageControls_;
  // Set by the first PlacePageControls, so the rectangles are translated only once.
  bool pagesPlaced_ = false;

  // Control pointers stay null until CreateControls and CreatePages run in the constructor; the {}
  // initialisers make every array entry null.
  QTabWidget* tpConfig_ = nullptr;
  QFrame* Separator1_ = nullptr;
  QPushButton* pbClose_ = nullptr;
  SetupListBox* lbVehicles_ = nullptr;
  QLineEdit* tfVehicleName_ = nullptr;
  QPushButton* pbNewVehicle_ = nullptr;
  QPushButton* pbDeleteVehicle_ = nullptr;
  QLabel* lVehicleName_ = nullptr;
  std::array<QLineEdit*, kPositionCount> tfWeightOffset_{};
  std::array<QLineEdit*, kPositionCount> tfRideHeightOffset_{};
  std::array<QLineEdit*, kPositionCount> tfCamberOffset_{};
  // Row captions, which Open sets to the position names.
  std::array<QLabel*, kPositionCount> lWeightOffset_{};
  std::array<QLabel*, kPositionCount> lRideHeightOffset_{};
  std::array<QLabel*, kPositionCount> lCamberOffset_{};
  // Unit captions, which Open sets to kg, mm and the degree sign.
  std::array<QLabel*, kPositionCount> lWeightOffsetUnit_{};
  std::array<QLabel*, kPositionCount> lRideHeightOffsetUnit_{};
  std::array<QLabel*, kPositionCount> lCamberOffsetUnit_{};
  std::array<QLineEdit*, kAxleCount> tfRimDiameter_{};
  QLineEdit* tfWheelBase_ = nullptr;
  QLabel* lWheelBase_ = nullptr;
  QLabel* lRimDiameterFront_ = nullptr;
  QLabel* lRimDiameterRear_ = nullptr;
  QLabel* lWheelBaseUnit_ = nullptr;
  QLabel* lRimDiameterFrontUnit_ = nullptr;
  QLabel* lRimDiameterRearUnit_ = nullptr;
  QLabel* lDecimalsCamber_ = nullptr;
  QLabel* lDecimalsWeight_ = nullptr;
  QLabel* lDecimalsHeight_ = nullptr;
  QLabel* lDecimalsToe_ = nullptr;
  QLineEdit* tfDecimalsCamber_ = nullptr;
  QLineEdit* tfDecimalsWeight_ = nullptr;
  QLineEdit* tfDecimalsHeight_ = nullptr;
  QLineEdit* tfDecimalsToe_ = nullptr;
};
