#pragma once

#include "connections/SerEnum.h"

#include <vector>

// Where the system manager gets the serial ports it offers. The computer's own
// list never holds pseudo-terminals, so tests install a list of their own.
class ISerialPortList {
 public:
  virtual ~ISerialPortList() = default;
  // The ports present now, in the system's order.
  virtual std::vector<SerEnum::SerPortInfo> Ports() = 0;
};

// The installed list: the computer's ports unless a test installed another.
ISerialPortList& SerialPortList();
// Installs a list; nullptr restores the computer's. The caller keeps ownership.
void SetSerialPortList(ISerialPortList* list);
