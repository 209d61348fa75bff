#pragma once

#include "platform/ApplicationCore.h"

#include <QApplication>

// The program's application object: the Qt application plus the log and
// command-line services every layer reaches through App().
class Alignora : public QApplication, public ApplicationCore {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "Alignora";
  static constexpr int kStageCode = 3;  // 0 development ... 3 final

  Alignora(int& argc, char** argv);
  ~Alignora() override;
};
