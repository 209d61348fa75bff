#pragma once

#include "platform/ApplicationCore.h"

#include <QApplication>
#include <QString>

// The program's application object: the Qt application plus the log and
// command-line services every layer reaches through App().
class Alignora : public QApplication, public ApplicationCore {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "Alignora";
  static constexpr int kMajorVersion = 2;
  static constexpr int kMinorVersion = 5;
  static constexpr int kBugVersion = 2;
  static constexpr int kStageCode = 3;  // 0 development ... 3 final

  Alignora(int& argc, char** argv);
  ~Alignora() override;

  // "2.5.2"
  static QString VersionText();

  // The application's resources folder: "resources" beside the program, where
  // the settings file "base" lies. Tests point it elsewhere; empty restores it.
  static QString ResourcesFolder();
  static void SetResourcesFolder(const QString& folder);
};
