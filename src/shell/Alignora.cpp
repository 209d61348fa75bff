/*
 * Sets the Qt application's name, version and organization, registers the object for the
 * application services and opens them, and works out the resources folder, using a test override
 * when one is set.
 */
#include "shell/Alignora.h"

#include <QDir>

namespace {
QString& ResourcesFolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

Alignora::Alignora(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Alignora"));
  setApplicationVersion(VersionText());
  setOrganizationName(QStringLiteral("QMVeltrano"));
  SetStageCode(kStageCode);
  RegisterApplication(this);
  Open();
}

Alignora::~Alignora() { RegisterApplication(nullptr); }

QString Alignora::VersionText() {
  return QStringLiteral("%1.%2.%3").arg(kMajorVersion).arg(kMinorVersion).arg(kBugVersion);
}

QString Alignora::ResourcesFolder() {
  // An empty override counts as unset, so SetResourcesFolder with an empty string brings back the
  // folder beside the program.
  if (!ResourcesFolderOverride().isEmpty()) return ResourcesFolderOverride();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

void Alignora::SetResourcesFolder(const QString& folder) { ResourcesFolderOverride() = folder; }
