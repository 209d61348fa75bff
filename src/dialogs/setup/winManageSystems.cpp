/*
 * Edits the gauge systems stored in the database: a list of systems, and for the selected one a
 * Bluetooth device per gauge position, a CAN identifier and a CAN serial interface. Bluetooth
 * devices and CAN adapters are enumerated once at construction, and the popups are rebuilt from
 * those lists whenever the controls are refreshed. Edits go into the active GaugeSystemClass
 * object and reach the database through Store when another system is selected or the dialog
 * closes. Creating and deleting reload the list through UpdateSystemList, which keeps the active
 * object in place of its fresh copy.
 */
#include "dialogs/setup/winManageSystems.h"

#include "connections/SerialPortList.h"
#include "platform/NumberFormat.h"
#include "platform/UserDialogs.h"
#include "systems/GaugeSystemClass.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

using namespace SetupControls;

namespace {

// Serial ports count as CAN adapters only when they are FTDI devices with this product ID.
constexpr std::uint16_t kCanAdapterProductID = 0x6001;
constexpr Qt::Alignment kRight = Qt::AlignRight;
// Our font is wider than the one the window was drawn for: a size smaller,
// and popups that take from their captions' room what those never need, show
// an adapter's name ("FT232R USB UART (ttyUSB0)") or a port with its
// "<Not connected>" whole.
constexpr int kPopupPixels = 15;
// Captions start at x 225 and are 100 wide; values start at 335, which leaves a 10-pixel gap.
constexpr int kCaptionWidth = 100;
constexpr int kValueLeft = 335;
constexpr int kPopupWidth = 280;

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Controls inside a group box are laid out in window coordinates.
QRect Inside(const QGroupBox* group, int left, int top, int width, int height) {
  // Example: a group at (210, 60) and a popup at window point (335, 85) give (125, 25) inside the
  // group.
  return QRect(left - group->x(), top - group->y(), width, height);
}

QGroupBox* MakeGroup(QWidget* parent, const QString& caption, const QRect& geometry) {
  auto* group = new QGroupBox(caption, parent);
  group->setGeometry(geometry);
  group->setFont(PixelFont(group->font(), 14));
  return group;
}

}  // namespace

winManageSystems::winManageSystems(SQLiteConnection& db, QWidget* parent)
    : SetupDialog(parent, QSize(640, 420), Qt::WindowMinimizeButtonHint), DB(db) {
  setObjectName(QStringLiteral("winManageSystems"));
  setWindowTitle(kTitle());
  CreateControls();
  // Enumeration runs before Open, since UpdateGUI builds the popups from these device lists.
  EnumerateSPPDevices();
  EnumerateCANInterfaces();
  Open();
}

winManageSystems::~winManageSystems() = default;

void winManageSystems::CreateControls() {
  lbSystems_ = new SetupListBox(this, kName());
  lbSystems_->setGeometry(15, 60, 180, 280);
  lbSystems_->setFont(PixelFont(lbSystems_->font(), 14));
  pbDelete_ = MakeButton(this, kCaptionDelete(), QRect(135, 13, 100, 34));
  pbNew_ = MakeButton(this, kCaptionNew(), QRect(15, 13, 100, 34));
  tfSystemName_ = MakeField(this, QRect(320, 15, 300, 30));
  pbClose_ = MakeButton(this, kCaptionOK(), QRect(525, 370, 100, 34));

  gpGaugeSelection_ = MakeGroup(this, kBTGaugeSelection(), QRect(210, 60, 420, 170));
  for (int i = 0; i < kPositionCount; ++i) {
    // Rows are 35 pixels apart from y 85; position i's caption and popup share a row.
    const int top = 85 + 35 * i;
    pmGauges_[i] =
        MakePopup(gpGaugeSelection_, Inside(gpGaugeSelection_, kValueLeft, top, kPopupWidth, 30), kPopupPixels);
    pmGauges_[i]->setObjectName(QStringLiteral("pmGauges%1").arg(i));
    lbGaugePosition_[i] = MakeLabel(gpGaugeSelection_, QStringLiteral("-"),
                                    Inside(gpGaugeSelection_, 225, top, kCaptionWidth, 30), 14, kRight);
  }
  Separator1_ = MakeSeparator(this, QRect(15, 350, 610, 4));

  gpCanConfiguration_ = MakeGroup(this, kCANConfig(), QRect(210, 240, 420, 100));
  lCANSysID_ =
      MakeLabel(gpCanConfiguration_, kCANSysID(), Inside(gpCanConfiguration_, 225, 265, kCaptionWidth, 30), 14, kRight);
  tfCanSysID_ = MakeField(gpCanConfiguration_, Inside(gpCanConfiguration_, kValueLeft, 265, 80, 30));
  Label2_ = MakeLabel(gpCanConfiguration_, QStringLiteral("Interface"),
                      Inside(gpCanConfiguration_, 225, 300, kCaptionWidth, 30), 14, kRight);
  pmCanInterface_ =
      MakePopup(gpCanConfiguration_, Inside(gpCanConfiguration_, kValueLeft, 300, kPopupWidth, 30), kPopupPixels);
  pmCanInterface_->setObjectName(QStringLiteral("pmCanInterface"));
  Label1_ = MakeLabel(this, kName(), QRect(250, 15, 60, 30), 14, kRight);

  setTabOrder(lbSystems_, pbDelete_);
  setTabOrder(pbDelete_, pbNew_);
  setTabOrder(pbNew_, tfSystemName_);
  setTabOrder(tfSystemName_, pbClose_);
  setTabOrder(pbClose_, pmGauges_[0]);
  for (int i = 1; i < kPositionCount; ++i) setTabOrder(pmGauges_[i - 1], pmGauges_[i]);
  setTabOrder(pmGauges_[kPositionCount - 1], tfCanSysID_);
  setTabOrder(tfCanSysID_, pmCanInterface_);

  // Popups act on the user's choice only: rebuilding one raises nothing.
  connect(lbSystems_, &QTreeWidget::itemSelectionChanged, this, &winManageSystems::lbSystems_Change);
  for (int i = 0; i < kPositionCount; ++i) {
    connect(pmGauges_[i], &QComboBox::activated, this, [this, i] { pmGauges_Change(i); });
  }
  connect(pbClose_, &QPushButton::clicked, this, &winManageSystems::pbClose_Action);
  connect(pbDelete_, &QPushButton::clicked, this, &winManageSystems::pbDelete_Action);
  connect(pbNew_, &QPushButton::clicked, this, &winManageSystems::pbNew_Action);
  WatchField(tfCanSysID_, [this] { tfCanSysID_LostFocus(); });
  connect(pmCanInterface_, &QComboBox::activated, this, &winManageSystems::pmCanInterface_Change);
}

void winManageSystems::Open() {
  for (int i = 0; i < kPositionCount; ++i) lbGaugePosition_[i]->setText(GaugeSystemClass::Position2Str(i));
  UpdateSystemList();
}

void winManageSystems::closeEvent(QCloseEvent* event) {
  // Only a visible dialog hands over typed text and stores.
  if (isVisible()) {
    // Handing over first means a CAN identifier typed but not yet left reaches the object before
    // it is stored.
    TakeTypedValues();
    Close();
  }
  SetupDialog::closeEvent(event);
}

void winManageSystems::Close() {
  if (ActiveGaugeSystem_ && CheckSystemSelection(ActiveGaugeSystem_.get())) Store(*ActiveGaugeSystem_);
}

void winManageSystems::UpdateSystemList() {
  // Replaces every object; without the swap below, the list would point at fresh copies and the
  // active system's unsaved edits would be lost on reselection.
  GaugeSystems_ = GaugeSystemClass::GetSystemsFromDatabase(DB);
  // The active system's edits live in its object: its row keeps pointing at
  // that object, so selecting it again neither shows nor writes stale values.
  if (ActiveGaugeSystem_) {
    for (auto& system : GaugeSystems_) {
      if (system->GetRowID() == ActiveGaugeSystem_->GetRowID()) system = ActiveGaugeSystem_;
    }
  }
  // Row tags are indexes into GaugeSystems_, so the rows must be rebuilt whenever the vector is.
  lbSystems_->RemoveAllRows();
  for (std::size_t i = 0; i < GaugeSystems_.size(); ++i) lbSystems_->AddRow(GaugeSystems_[i]->Name, int(i));
  // No row is selected after the rebuild, but an active system stays active and shown.
  UpdateGUI();
}

void winManageSystems::lbSystems_Change() {
  // Typed text goes to the system being left, so it is stored with that system.
  TakeTypedValues();
  const int tag = lbSystems_->SelectedTag();
  // A missing or out-of-range tag leaves no system active.
  if (tag >= 0 && tag < int(GaugeSystems_.size())) SelectSystem(GaugeSystems_[tag]);
  else SelectSystem(nullptr);
}

void winManageSystems::SelectSystem(std::shared_ptr<GaugeSystemClass> system) {
  // Selecting the same object again stores nothing; switching to another or to none stores the old
  // one first.
  if (ActiveGaugeSystem_ && ActiveGaugeSystem_ != system && CheckSystemSelection(ActiveGaugeSystem_.get())) {
    Store(*ActiveGaugeSystem_);
  }
  ActiveGaugeSystem_ = std::move(system);
  UpdateGUI();
}

void winManageSystems::Store(const GaugeSystemClass& system) {
  // A failure is only reported; the object keeps its edits and stays active.
  if (!system.StoreConfigToDatabase(DB)) Dialogs().ShowMessage(kErrStoreFailed());
}

void winManageSystems::UpdateGUI() {
  const bool active = ActiveGaugeSystem_ != nullptr;
  pbDelete_->setEnabled(active);
  gpGaugeSelection_->setEnabled(active);
  gpCanConfiguration_->setEnabled(active);
  if (active) {
    tfCanSysID_->setText(QString::number(ActiveGaugeSystem_->CanID));
    UpdateCanInterfacePopupMenu(ActiveGaugeSystem_->CanPort);
    for (int i = 0; i < kPositionCount; ++i) UpdateGaugePopupMenu(i, ActiveGaugeSystem_->BTAddresses[i]);
  } else {
    tfCanSysID_->clear();
    UpdateCanInterfacePopupMenu(QString());
    for (int i = 0; i < kPositionCount; ++i) UpdateGaugePopupMenu(i, QString());
  }
}

void winManageSystems::pbNew_Action() { AddSystem(); }

// Whatever the outcome, the field is cleared and the list reloaded; a non-empty name goes to the
// database as typed.
void winManageSystems::AddSystem() {
  // Taken as typed: a name of blanks is a name.
  const QString name = tfSystemName_->text();
  if (name.isEmpty()) {
    Dialogs().ShowMessage(kPleaseEnterName());
    return;
  }
  const int code = GaugeSystemClass::CreateNewSystemInDatabase(DB, name);
  // Code 19 gets the name-not-unique message, any other non-zero code the general failure.
  if (code == 19) Dialogs().ShowMessage(kErrSystemNameNotUnique());
  else if (code != 0) Dialogs().ShowMessage(kErrCreateFailed());
  tfSystemName_->clear();
  UpdateSystemList();
}

void winManageSystems::pbDelete_Action() { DeleteSystem(); }

void winManageSystems::DeleteSystem() {
  if (!ActiveGaugeSystem_) return;
  // A system that stays stays active, with its edits.
  if (!ActiveGaugeSystem_->DeleteFromDatabase(DB)) {
    Dialogs().ShowMessage(kErrDeleteFailed());
    return;
  }
  // Reset before reloading, so UpdateSystemList has no object to keep and the controls clear.
  ActiveGaugeSystem_.reset();
  UpdateSystemList();
}

void winManageSystems::tfCanSysID_LostFocus() {
  if (!ActiveGaugeSystem_) return;
  // Text that is not wholly a number keeps the identifier; the field shows it
  // again.
  if (const std::optional<double> number = ParseFieldNumber(tfCanSysID_->text())) {
    // Example: 12.9 is cut to 12, -4 becomes 0 and 300 becomes 255.
    const double whole = std::trunc(*number);
    ActiveGaugeSystem_->CanID = whole < 0 ? 0 : whole > 255 ? 255 : static_cast<std::int64_t>(whole);
  }
  // Always rewrites the field from the object, and rebuilds the popups too.
  UpdateGUI();
}

void winManageSystems::pbClose_Action() {
  if (CheckSystemSelection(ActiveGaugeSystem_.get())) close();
  else Dialogs().ShowMessage(kMsgNoCorrectSystem());
}

void winManageSystems::EnumerateSPPDevices() {
  // Both lists are emptied first, so a repeated call does not double the entries.
  BTLEDevices.clear();
  BTCLDevices.clear();
  IBluetoothDeviceCatalogue& catalogue = BluetoothDeviceCatalogue();
  for (const QString& path : catalogue.DevicePathsForClassGUID(BTLE::kGaugeServiceUuid)) {
    BTLEDevices.push_back(BTLE::DeviceInfoFromDevicePath(path));
  }
  BTCLDevices = catalogue.Devices(true, true);
}

void winManageSystems::EnumerateCANInterfaces() {
  CanInterfaces.clear();
  for (const SerEnum::SerPortInfo& port : SerialPortList().Ports()) {
    if (port.IsFTDIDevice(kCanAdapterProductID)) CanInterfaces.push_back(port);
  }
}

void winManageSystems::UpdateGaugePopupMenu(int index, const QString& address) {
  if (index < 0 || index >= kPositionCount) return;
  QComboBox* popup = pmGauges_[index];
  popup->clear();
  // Row 0 is always the "none" row with an empty tag.
  AddPopupRow(popup, kDeviceNone(), QString(), QString());
  int selected = 0;
  bool found = false;
  const auto add = [&](const QString& name, const QString& suffix, const QString& tag) {
    AddPopupRow(popup, name, suffix, tag);
    if (!address.isEmpty() && SameText(address, tag)) {
      // Every match sets selected, so with duplicate addresses the last match wins.
      selected = popup->count() - 1;
      found = true;
    }
  };
  for (const BTLE::DEVICE_INFO& device : BTLEDevices) add(device.Name.Text(), QStringLiteral("_LE"), device.MacAddress);
  for (const auto& device : BTCLDevices) add(device.Name, QStringLiteral("_CL"), device.Address);
  // An address that matches no found device still gets a row, marked unknown, so it is shown and
  // kept rather than lost.
  if (!address.isEmpty() && !found) {
    AddPopupRow(popup, address, QLatin1Char(' ') + kDeviceUnknown(), address);
    selected = popup->count() - 1;
  }
  // setCurrentIndex does not raise activated, so rebuilding changes no stored value; only the
  // tooltip follows.
  popup->setCurrentIndex(selected);
}

void winManageSystems::UpdateCanInterfacePopupMenu(const QString& port) {
  pmCanInterface_->clear();
  AddPopupRow(pmCanInterface_, kDeviceNone(), QString());
  int selected = 0;
  bool found = false;
  for (const SerEnum::SerPortInfo& candidate : CanInterfaces) {
    AddPopupRow(pmCanInterface_, candidate.FriendlyName, QString(), candidate.Name);
    if (!port.isEmpty() && SameText(candidate.Name, port)) {
      selected = pmCanInterface_->count() - 1;
      found = true;
    }
  }
  // A stored port that is not among the adapters found gets a row marked not connected, and that
  // row is chosen.
  if (!port.isEmpty() && !found) {
    AddPopupRow(pmCanInterface_, port, QLatin1Char(' ') + kDeviceNotConnected(), port);
    selected = pmCanInterface_->count() - 1;
  }
  pmCanInterface_->setCurrentIndex(selected);
}

void winManageSystems::pmGauges_Change(int index) {
  if (index < 0 || index >= kPositionCount) return;
  QComboBox* popup = pmGauges_[index];
  // An index of -1 means the popup is empty.
  if (popup->currentIndex() < 0 || !ActiveGaugeSystem_) return;
  const QString tag = popup->currentData().toString();
  // One device serves one position: the position that held it gives it up.
  if (!tag.isEmpty()) {
    for (int i = 0; i < kPositionCount; ++i) {
      if (i == index || !SameText(pmGauges_[i]->currentData().toString(), tag)) continue;
      ActiveGaugeSystem_->BTAddresses[i].clear();
      UpdateGaugePopupMenu(i, QString());
    }
  }
  // The "none" row's empty tag clears this position.
  ActiveGaugeSystem_->BTAddresses[index] = tag;
}

void winManageSystems::pmCanInterface_Change() {
  if (pmCanInterface_->currentIndex() < 0 || !ActiveGaugeSystem_) return;
  // The row's tag is the port name; the "none" row gives an empty port.
  ActiveGaugeSystem_->CanPort = pmCanInterface_->currentData().toString();
}

bool winManageSystems::CheckSystemSelection(const GaugeSystemClass*) const { return true; }
