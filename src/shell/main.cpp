#include "shell/Alignora.h"

#include <QTextStream>

int main(int argc, char** argv) {
  Alignora app(argc, argv);
  QTextStream(stdout) << "Alignora " << Alignora::applicationVersion() << '\n';
  return 0;
}
