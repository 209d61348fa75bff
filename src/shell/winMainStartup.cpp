// The main window's start-up: data views, document folder, the settings file
// "base" and the settings database.
#include "shell/winMain.h"

#include "firmware/winFirmwareUpdate.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/ccDataOverview.h"
#include "platform/UserDialogs.h"
#include "shell/Alignora.h"
#include "resources/ProjectResources.h"
#include "shell/SettingsDatabase.h"
#include "systems/IniFileClass.h"
#include "systems/VehicleClass.h"
#include "views/ccCasterView.h"
#include "views/ccDebugDataView.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr const char* kDatabaseFileName = "data_v2.sqlite";

// The blocks each overview page shows.
constexpr std::int64_t kAllDataVisibility = 0x3F;
constexpr std::int64_t kAllDataWithSignalVisibility = 0xBF;
constexpr std::int64_t kWeightVisibility = 0x1E;
constexpr std::int64_t kInclinationVisibility = 0x61;

// A guard word of a gauge command, when "base" gives one: decimal, or
// hexadecimal after "0x".
std::optional<std::uint32_t> GuardWord(const IniFileClass& ini, const char* key) {
  const QString text = ini.GetAttributeStr(QStringLiteral("gauge"), QLatin1String(key), QString()).trimmed();
  bool ok = false;
  const bool hex = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
  const uint word = hex ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
  return ok ? std::optional<std::uint32_t>(word) : std::nullopt;
}

}  // namespace

void winMain::Startup() {
  winFirmwareUpdate::SetFirmware(winFirmwareUpdate::ImageFromResource(F3CL()), winFirmwareUpdate::ImageFromResource(L4CL()),
                                 winFirmwareUpdate::ImageFromResource(L4LE()), 0, 5, 2, 1, 1, 3);
  MainMenu_->SetUpForSwitches(App().HasCmdLineArg(QStringLiteral("service")),
                              App().HasCmdLineArg(QStringLiteral("develop")), PerWheelOpeners());
  DataViews = {ccAllDataOverview_, ccWeightDataOverview_, ccInclinationDataOverview_, ccCasterView1_,
               ccDebugDataView1_};
  ccAllDataOverview_->SetVisibility(kAllDataVisibility);
  ccWeightDataOverview_->SetVisibility(kWeightVisibility);
  ccInclinationDataOverview_->SetVisibility(kInclinationVisibility);

  CreateDocumentFolder();

  const QFileInfo settings(QDir(Alignora::ResourcesFolder()).filePath(QStringLiteral("base")));
  if (settings.exists() && settings.isReadable()) {
    IniFileClass ini;
    if (ini.Open(settings.filePath())) LoadConfigFromIniFile(&ini);
  }
  if (ShowSignalStrength) ccAllDataOverview_->SetVisibility(kAllDataWithSignalVisibility);

  // Without its database the window has closed itself; nothing more is done.
  if (!OpenDatabase()) return;
  UpdateVehicleList();
  UpdateSystemList();
  UpdateGUIEnableState();
  SetInitialMeasurementUnits();
  if (GaugeSystems.empty()) Dialogs().ShowMessage(kMsgPleaseConfigureGaugeSystems());
}

// Documents/QMVeltrano/QMAlignor with its "car_images"; what exists stays.
void winMain::CreateDocumentFolder() {
  QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  DocFolder = documents.filePath(QStringLiteral("QMVeltrano/QMAlignor"));
  IconFolder = QDir(DocFolder).filePath(QStringLiteral("car_images"));
  QDir().mkpath(IconFolder);
}

void winMain::LoadConfigFromIniFile(const IniFileClass* ini) {
  if (!ini) return;
  CasterToeAngle = ini->GetAttributeDouble(QStringLiteral("caster"), QStringLiteral("toe_angle"), 15.0);
  NegativeHeightMeasurementFront =
      ini->GetAttributeBool(QStringLiteral("height"), QStringLiteral("neg_height_front"), false);
  NegativeHeightMeasurementRear =
      ini->GetAttributeBool(QStringLiteral("height"), QStringLiteral("neg_height_rear"), false);
  ShowSignalStrength = ini->GetAttributeBool(QStringLiteral("radio"), QStringLiteral("show_signal_strength"), false);
  WheelGaugeClass::SetGuardWords(GuardWord(*ini, "GuardDelLinkKeys"), GuardWord(*ini, "GuardBootActivate"));
}

// Opens "data_v2.sqlite", building it first when it is missing or empty.
// False (with the message shown, the window closed and the program's exit
// status set) when there is no usable database.
bool winMain::OpenDatabase() {
  constexpr int kStartupFailed = 1;
  const QString path = QDir(DocFolder).filePath(QLatin1String(kDatabaseFileName));
  // One fault, one message: a database that could not be built is not opened.
  if (!SettingsDatabaseIsEmpty(path) || CreateDatabase(path)) {
    DB = OpenSettingsDatabase(path);
    if (!DB) Dialogs().ShowMessage(kErrFailedToOpenDatabase());
  } else {
    Dialogs().ShowMessage(kErrFailedToCreateDatabase());
  }
  if (DB) return true;
  close();
  App().SetExitStatus(kStartupFailed);
  return false;
}

bool winMain::CreateDatabase(const QString& path) {
  return CreateSettingsDatabase(path, database_schema(), database_defaultdata());
}

// The vehicle's own picture, then "default_car.png", both only from
// "car_images".
QStringList winMain::VehiclePictureCandidates(const VehicleClass& vehicle) const {
  const QDir folder(IconFolder);
  QStringList candidates;
  // A name that could step out of "car_images" names no picture of its own.
  const QString& name = vehicle.Name;
  if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
      !name.contains(QChar(0))) {
    candidates << folder.filePath(name + QStringLiteral(".png"));
  }
  candidates << folder.filePath(QStringLiteral("default_car.png"));
  return candidates;
}

void winMain::SelectVehicle(const std::shared_ptr<VehicleClass>& vehicle) {
  ActiveVehicle = vehicle;
  if (!vehicle) return;
  QImage picture;
  for (const QString& path : VehiclePictureCandidates(*vehicle)) {
    // A file that is there but no picture counts as not there.
    if (QFileInfo(path).isFile() && picture.load(path)) break;
  }
  if (picture.isNull() && formula_QM_2048()) picture = *formula_QM_2048();
  VehiclePicture = picture;
  for (IDataView* view : DataViews) view->SetBackgroundPicture(VehiclePicture);
}
