/*
 * Builds and runs the vehicle manager dialog. The constructor lays out a five-tab panel beside the
 * vehicle list and the name, New, Delete and OK controls: three per-position offset pages that
 * share one layout, a toe page and a decimals page. It then fills in the position labels and loads
 * the list. Choosing a row stores the vehicle that was active and shows the new one. Leaving a
 * value field parses it through TakeNumber into the active vehicle and redraws all fields. Page
 * controls are placed in window coordinates and moved into their pages on the first show; closing
 * takes typed text and stores the active vehicle.
 */
#include "dialogs/setup/winManageVehicles.h"

#include "platform/NumberFormat.h"
#include "platform/UserDialogs.h"
#include "systems/GaugeSystemClass.h"
#include "systems/VehicleClass.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

using namespace SetupControls;

namespace {

// Tops of the four rows in window coordinates, 40 px apart; PlacePageControls later turns them
// into page coordinates.
constexpr int kRowTops[] = {105, 145, 185, 225};
constexpr int kLabelLeft = 230;
constexpr int kLabelWidth = 190;
constexpr int kFieldLeft = 430;
// Wide enough for a weight offset of four integer digits and its sign
// ("-1000.00") in our font; the unit labels move aside by as much.
constexpr int kFieldWidth = 90;
// Fields end at 430 + 90 = 520, leaving a 10 px gap before the unit column.
constexpr int kUnitLeft = 530;
constexpr int kUnitWidth = 70;
constexpr int kRowHeight = 30;

// Clamps a length below zero to zero: -3 gives 0, while 0 and 250 pass unchanged.
double NotBelowZero(double value) { return value < 0 ? 0.0 : value; }

}  // namespace

winManageVehicles::winManageVehicles(SQLiteConnection& db, QWidget* parent)
    : SetupDialog(parent, QSize(700, 390), {}), DB(db) {
  setObjectName(QStringLiteral("winManageVehicles"));
  setWindowTitle(kTitle());
  // CreateControls has to come first, because Open writes into the labels it creates.
  CreateControls();
  Open();
}

winManageVehicles::~winManageVehicles() = default;

int winManageVehicles::LimitDecimals(double value) {
  // trunc cuts toward zero, then !(whole > 0) sends zero, negatives and NaN to 0. Worked: 1.9
  // gives 1, 3.7 gives 2, -0.5 gives 0.
  const double whole = std::trunc(value);
  if (!(whole > 0)) return 0;
  return whole > 2 ? 2 : static_cast<int>(whole);
}

QWidget* winManageVehicles::AddPage(const QString& caption) {
  auto* page = new QWidget;
  // addTab reparents the page into the tab panel's page stack, which is the grandparent
  // PlacePageControls measures from.
  tpConfig_->addTab(page, caption);
  return page;
}

QLabel* winManageVehicles::PageLabel(QWidget* page, const QString& text, int left, int top, int width,
                                     Qt::Alignment alignment) {
  // The rectangle is in window coordinates and wrong for the page until PlacePageControls moves
  // it, so the pair is recorded for that.
  QLabel* label = MakeLabel(page, text, QRect(left, top, width, kRowHeight), 14, alignment);
  pageControls_.emplace_back(label, label->geometry());
  return label;
}

QLineEdit* winManageVehicles::PageField(QWidget* page, int top, std::function<void()> lostFocus) {
  QLineEdit* field = MakeField(page, QRect(kFieldLeft, top, kFieldWidth, kRowHeight));
  pageControls_.emplace_back(field, field->geometry());
  // The lost-focus callback goes to WatchField, which is how an edit in this field reaches its
  // setter.
  WatchField(field, std::move(lostFocus));
  return field;
}

void winManageVehicles::CreatePages() {
  tpConfig_ = new QTabWidget(this);
  tpConfig_->setGeometry(210, 60, 475, 250);
  // Our font is wider than the one the window was drawn for: the five
  // captions fit side by side a size smaller.
  tpConfig_->setFont(PixelFont(tpConfig_->font(), 12));
  tpConfig_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
  // With scroll buttons off, all five tabs must fit side by side within the panel's 475 px width.
  tpConfig_->tabBar()->setUsesScrollButtons(false);

  // Its array members are references to the dialog's own arrays, so assigning through them fills
  // the members directly.
  struct OffsetPage {
    QString caption;
    std::array<QLabel*, kPositionCount>& labels;
    std::array<QLineEdit*, kPositionCount>& fields;
    std::array<QLabel*, kPositionCount>& units;
    Qt::Alignment labelAlignment;
    std::function<void(int)> lostFocus;
  };
  // The three offset pages differ only in caption, target arrays, label alignment and handler;
  // camber labels are left-aligned, the other two right-aligned.
  const OffsetPage offsetPages[] = {
      {kPanelWeightOffset(), lWeightOffset_, tfWeightOffset_, lWeightOffsetUnit_, Qt::AlignRight,
       [this](int i) { tfWeightOffset_LostFocus(i); }},
      {kPanelRideHeightOffset(), lRideHeightOffset_, tfRideHeightOffset_, lRideHeightOffsetUnit_, Qt::AlignRight,
       [this](int i) { tfRideHeightOffset_LostFocus(i); }},
      {kPanelCamberOffset(), lCamberOffset_, tfCamberOffset_, lCamberOffsetUnit_, Qt::AlignLeft,
       [this](int i) { tfCamberOffset_LostFocus(i); }},
  };
  for (const OffsetPage& offsets : offsetPages) {
    QWidget* page = AddPage(offsets.caption);
    for (int i = 0; i < kPositionCount; ++i) {
      const int top = kRowTops[i];
      // The "-" captions are placeholders; Open writes the position names and units into them.
      offsets.labels[i] = PageLabel(page, QStringLiteral("-"), kLabelLeft, top, kLabelWidth, offsets.labelAlignment);
      // lostFocus and i are captured by value because i changes on each pass and offsetPages dies
      // when this function returns, while the callback runs much later.
      offsets.fields[i] = PageField(page, top, [lostFocus = offsets.lostFocus, i] { lostFocus(i); });
      offsets.units[i] = PageLabel(page, QStringLiteral("-"), kUnitLeft, top, kUnitWidth, Qt::AlignLeft);
    }
    for (int i = 1; i < kPositionCount; ++i) setTabOrder(offsets.fields[i - 1], offsets.fields[i]);
  }

  QWidget* toe = AddPage(kPanelToeMeasurement());
  const QString mm = QStringLiteral("mm");
  lWheelBase_ = PageLabel(toe, kWheelBase(), kLabelLeft, kRowTops[0], kLabelWidth, Qt::AlignRight);
  tfWheelBase_ = PageField(toe, kRowTops[0], [this] { tfWheelBase_LostFocus(); });
  lWheelBaseUnit_ = PageLabel(toe, mm, kUnitLeft, kRowTops[0], kUnitWidth, Qt::AlignLeft);
  lRimDiameterFront_ = PageLabel(toe, kRimDiameterFront(), kLabelLeft, kRowTops[1], kLabelWidth, Qt::AlignRight);
  // Index 0 of tfRimDiameter_ is the front axle and index 1 the rear, matching kAxleCount.
  tfRimDiameter_[0] = PageField(toe, kRowTops[1], [this] { tfRimDiameter_LostFocus(0); });
  lRimDiameterFrontUnit_ = PageLabel(toe, mm, kUnitLeft, kRowTops[1], kUnitWidth, Qt::AlignLeft);
  lRimDiameterRear_ = PageLabel(toe, kRimDiameterRear(), kLabelLeft, kRowTops[2], kLabelWidth, Qt::AlignRight);
  tfRimDiameter_[1] = PageField(toe, kRowTops[2], [this] { tfRimDiameter_LostFocus(1); });
  lRimDiameterRearUnit_ = PageLabel(toe, mm, kUnitLeft, kRowTops[2], kUnitWidth, Qt::AlignLeft);
  // The top row's field comes last in the keyboard order.
  setTabOrder(tfRimDiameter_[0], tfRimDiameter_[1]);
  setTabOrder(tfRimDiameter_[1], tfWheelBase_);

  QWidget* decimals = AddPage(kPanelDecimals());
  lDecimalsCamber_ = PageLabel(decimals, kCamber(), kLabelLeft, kRowTops[0], kLabelWidth, Qt::AlignRight);
  tfDecimalsCamber_ = PageField(decimals, kRowTops[0], [this] { tfDecimalsCamber_LostFocus(); });
  lDecimalsWeight_ = PageLabel(decimals, kWeight(), kLabelLeft, kRowTops[1], kLabelWidth, Qt::AlignRight);
  tfDecimalsWeight_ = PageField(decimals, kRowTops[1], [this] { tfDecimalsWeight_LostFocus(); });
  lDecimalsHeight_ = PageLabel(decimals, kHeight(), kLabelLeft, kRowTops[2], kLabelWidth, Qt::AlignRight);
  tfDecimalsHeight_ = PageField(decimals, kRowTops[2], [this] { tfDecimalsHeight_LostFocus(); });
  lDecimalsToe_ = PageLabel(decimals, kToe(), kLabelLeft, kRowTops[3], kLabelWidth, Qt::AlignRight);
  tfDecimalsToe_ = PageField(decimals, kRowTops[3], [this] { tfDecimalsToe_LostFocus(); });
  setTabOrder(tfDecimalsCamber_, tfDecimalsWeight_);
  setTabOrder(tfDecimalsWeight_, tfDecimalsHeight_);
  setTabOrder(tfDecimalsHeight_, tfDecimalsToe_);
  tpConfig_->setCurrentIndex(0);
}

void winManageVehicles::CreateControls() {
  CreatePages();
  Separator1_ = MakeSeparator(this, QRect(15, 325, 670, 4));
  pbClose_ = MakeButton(this, kCaptionOK(), QRect(585, 340, 100, 34));
  lbVehicles_ = new SetupListBox(this, kColumnName());
  lbVehicles_->setGeometry(15, 60, 180, 250);
  lbVehicles_->setFont(PixelFont(lbVehicles_->font(), 14));
  tfVehicleName_ = MakeField(this, QRect(320, 15, 365, 30));
  pbNewVehicle_ = MakeButton(this, kCaptionNew(), QRect(15, 13, 100, 34));
  pbDeleteVehicle_ = MakeButton(this, kCaptionDelete(), QRect(135, 13, 100, 34));
  lVehicleName_ = MakeLabel(this, kCaptionName(), QRect(250, 15, 60, 30), 14, Qt::AlignRight);

  connect(pbClose_, &QPushButton::clicked, this, &winManageVehicles::pbClose_Action);
  connect(lbVehicles_, &QTreeWidget::itemSelectionChanged, this, &winManageVehicles::lbVehicles_Change);
  connect(pbNewVehicle_, &QPushButton::clicked, this, &winManageVehicles::pbNewVehicle_Action);
  connect(pbDeleteVehicle_, &QPushButton::clicked, this, &winManageVehicles::pbDeleteVehicle_Action);
}

void winManageVehicles::showEvent(QShowEvent* event) {
  // The base runs first. Placing is attempted on every show but acts only the first time.
  SetupDialog::showEvent(event);
  PlacePageControls();
}

// The page controls' places are given in window coordinates; where a page
// lies in the window is known once the tab panel has been laid out.
void winManageVehicles::PlacePageControls() {
  // Placing runs once: later shows would compute the same rectangles from the stored window
  // places.
  if (pagesPlaced_) return;
  pagesPlaced_ = true;
  for (const auto& [control, place] : pageControls_) {
    // Every page fills the panel's page area, shown or not.
    const QPoint origin = control->parentWidget()->parentWidget()->mapTo(this, QPoint(0, 0));
    control->setGeometry(place.translated(-origin));
  }
}

void winManageVehicles::Open() {
  for (int i = 0; i < kPositionCount; ++i) {
    // Position2Str names wheel position i on all three offset pages; the units are kilograms,
    // millimetres and degrees.
    const QString position = GaugeSystemClass::Position2Str(i);
    lWeightOffset_[i]->setText(position);
    lRideHeightOffset_[i]->setText(position);
    lCamberOffset_[i]->setText(position);
    lWeightOffsetUnit_[i]->setText(QStringLiteral("kg"));
    lRideHeightOffsetUnit_[i]->setText(QStringLiteral("mm"));
    lCamberOffsetUnit_[i]->setText(QStringLiteral("\u00B0"));
  }
  UpdateVehicleList();
}

void winManageVehicles::closeEvent(QCloseEvent* event) {
  // Only a visible dialog takes typed text and stores; for a hidden one the event goes straight to
  // the base.
  if (isVisible()) {
    // TakeTypedValues comes before Close so text still in the focused field can reach the vehicle
    // before it is stored.
    TakeTypedValues();
    Close();
  }
  SetupDialog::closeEvent(event);
}

void winManageVehicles::Close() {
  // Only the active vehicle is written here, because the others were written when the selection
  // left them; with nothing selected nothing is stored.
  if (ActiveVehicle_) Store(*ActiveVehicle_);
}

void winManageVehicles::Store(const VehicleClass& vehicle) {
  // A failed write only shows a message; the edits stay in the object and the dialog carries on.
  if (!vehicle.StoreConfigToDatabase(DB)) Dialogs().ShowMessage(kErrStoreFailed());
}

void winManageVehicles::UpdateVehicleList() {
  // Every reload replaces all objects with fresh ones read from the database.
  Vehicles_ = VehicleClass::GetVehiclesFromDatabase(DB);
  // The active vehicle's edits live in its object: its row keeps pointing at
  // that object, so selecting it again neither shows nor writes stale values.
  if (ActiveVehicle_) {
    for (auto& vehicle : Vehicles_) {
      if (vehicle->GetRowID() == ActiveVehicle_->GetRowID()) vehicle = ActiveVehicle_;
    }
  }
  lbVehicles_->RemoveAllRows();
  // Each row's tag is its index in Vehicles_, which lbVehicles_Change uses to find the object, so
  // the rows must be rebuilt whenever the vector is.
  for (std::size_t i = 0; i < Vehicles_.size(); ++i) lbVehicles_->AddRow(Vehicles_[i]->Name, int(i));
  UpdateGUI();
}

void winManageVehicles::lbVehicles_Change() {
  // Typed text is taken while the old vehicle is still active, so it lands in that vehicle before
  // SelectVehicle stores it.
  TakeTypedValues();
  const int tag = lbVehicles_->SelectedTag();
  // A tag outside 0..size-1, as with no row selected, clears the selection; the old vehicle is
  // still stored on the way.
  if (tag >= 0 && tag < int(Vehicles_.size())) SelectVehicle(Vehicles_[tag]);
  else SelectVehicle(nullptr);
}

void winManageVehicles::SelectVehicle(std::shared_ptr<VehicleClass> vehicle) {
  // Writes only when the selection moves to a different object; reselecting the same vehicle, or
  // starting from none, writes nothing.
  if (ActiveVehicle_ && ActiveVehicle_ != vehicle) Store(*ActiveVehicle_);
  ActiveVehicle_ = std::move(vehicle);
  UpdateGUI();
}

void winManageVehicles::UpdateGUI() {
  pbDeleteVehicle_->setEnabled(ActiveVehicle_ != nullptr);
  const VehicleClass* v = ActiveVehicle_.get();
  // With no vehicle each field is emptied and the passed value, 0, is ignored.
  const auto show = [v](QLineEdit* field, double value, const char* pattern) {
    ShowInField(field, v ? FormatNumber(value, QLatin1String(pattern)) : QString());
  };
  for (int i = 0; i < kPositionCount; ++i) {
    show(tfWeightOffset_[i], v ? v->WeightOffsets[i] : 0, kOffsetPattern);
    show(tfRideHeightOffset_[i], v ? v->RideHeightOffset[i] : 0, kRideHeightPattern);
    show(tfCamberOffset_[i], v ? v->CamberOffset[i] : 0, kOffsetPattern);
  }
  // Rim diameters, wheelbase and decimal counts use the whole-number pattern; the integer decimal
  // counts are converted to double for it.
  for (int i = 0; i < kAxleCount; ++i) show(tfRimDiameter_[i], v ? v->RimDiameter[i] : 0, kWholePattern);
  show(tfWheelBase_, v ? v->WheelBase : 0, kWholePattern);
  show(tfDecimalsCamber_, v ? double(v->DecimalsCamber) : 0, kWholePattern);
  show(tfDecimalsWeight_, v ? double(v->DecimalsWeight) : 0, kWholePattern);
  show(tfDecimalsHeight_, v ? double(v->DecimalsHeight) : 0, kWholePattern);
  show(tfDecimalsToe_, v ? double(v->DecimalsToe) : 0, kWholePattern);
}

void winManageVehicles::AddVehicle() {
  // Taken as typed: the database alone decides whether a name will do.
  const QString name = tfVehicleName_->text();
  if (name.isEmpty()) {
    Dialogs().ShowMessage(kPleaseEnterName());
    return;
  }
  const int code = VehicleClass::CreateNewVehicleInDatabase(DB, name, QLatin1String(kNewVehicleImage));
  // A result of 19 is reported as a duplicate name, any other non-zero result as a failed
  // creation, and 0 shows nothing.
  if (code == 19) Dialogs().ShowMessage(kErrVehicleNameNotUnique());
  else if (code != 0) Dialogs().ShowMessage(kErrCreateFailed());
  // The name field is cleared and the list reloaded in all three cases; the new vehicle is not
  // selected.
  tfVehicleName_->clear();
  UpdateVehicleList();
}

void winManageVehicles::DeleteVehicle() {
  if (!ActiveVehicle_) return;
  // A vehicle that stays stays active, with its edits.
  if (!ActiveVehicle_->DeleteFromDatabase(DB)) {
    Dialogs().ShowMessage(kErrDeleteFailed());
    return;
  }
  // After a successful delete the object is dropped without Store, so the deleted vehicle is not
  // written back; the reload then shows the list without it.
  ActiveVehicle_.reset();
  UpdateVehicleList();
}

void winManageVehicles::TakeNumber(const QLineEdit* field, const std::function<void(VehicleClass&, double)>& set) {
  // With no vehicle the typed text stays until the next refresh.
  if (!ActiveVehicle_) return;
  // Text that is not wholly a number keeps the setting; the field shows it
  // again.
  if (const std::optional<double> number = ParseFieldNumber(field->text())) set(*ActiveVehicle_, *number);
  // Every field is redrawn from the active vehicle: a rejected entry shows the old value again,
  // and an accepted one appears in its display pattern.
  UpdateGUI();
}

void winManageVehicles::tfWeightOffset_LostFocus(int index) {
  // Indexes outside 0..3 are ignored rather than reaching the array.
  if (index < 0 || index >= kPositionCount) return;
  TakeNumber(tfWeightOffset_[index], [index](VehicleClass& v, double x) { v.WeightOffsets[index] = x; });
}

void winManageVehicles::tfRideHeightOffset_LostFocus(int index) {
  if (index < 0 || index >= kPositionCount) return;
  TakeNumber(tfRideHeightOffset_[index], [index](VehicleClass& v, double x) { v.RideHeightOffset[index] = x; });
}

void winManageVehicles::tfCamberOffset_LostFocus(int index) {
  if (index < 0 || index >= kPositionCount) return;
  TakeNumber(tfCamberOffset_[index], [index](VehicleClass& v, double x) { v.CamberOffset[index] = x; });
}

void winManageVehicles::tfRimDiameter_LostFocus(int index) {
  if (index < 0 || index >= kAxleCount) return;
  // A negative diameter is stored as 0, and the redraw then shows 0 in the field.
  TakeNumber(tfRimDiameter_[index], [index](VehicleClass& v, double x) { v.RimDiameter[index] = NotBelowZero(x); });
}

void winManageVehicles::tfWheelBase_LostFocus() {
  TakeNumber(tfWheelBase_, [](VehicleClass& v, double x) { v.WheelBase = NotBelowZero(x); });
}

void winManageVehicles::tfDecimalsCamber_LostFocus() {
  // The typed number becomes a count in 0..2 before it is stored: 2.9 gives 2, 5 gives 2, -1 gives
  // 0.
  TakeNumber(tfDecimalsCamber_, [](VehicleClass& v, double x) { v.DecimalsCamber = LimitDecimals(x); });
}

void winManageVehicles::tfDecimalsWeight_LostFocus() {
  TakeNumber(tfDecimalsWeight_, [](VehicleClass& v, double x) { v.DecimalsWeight = LimitDecimals(x); });
}

void winManageVehicles::tfDecimalsHeight_LostFocus() {
  TakeNumber(tfDecimalsHeight_, [](VehicleClass& v, double x) { v.DecimalsHeight = LimitDecimals(x); });
}

void winManageVehicles::tfDecimalsToe_LostFocus() {
  TakeNumber(tfDecimalsToe_, [](VehicleClass& v, double x) { v.DecimalsToe = LimitDecimals(x); });
}
