/*
 * Holds the program's one DialogOpeners, created on first call.
 */
#include "commands/DialogOpeners.h"

DialogOpeners& Openers() {
  static DialogOpeners openers;
  return openers;
}
