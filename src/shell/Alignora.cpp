#include "shell/Alignora.h"

Alignora::Alignora(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Alignora"));
  setApplicationVersion(QStringLiteral("2.5.2"));
  setOrganizationName(QStringLiteral("QMVeltrano"));
  RegisterApplication(this);
  Open();
}

Alignora::~Alignora() { RegisterApplication(nullptr); }
