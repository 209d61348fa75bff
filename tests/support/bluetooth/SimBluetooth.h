#pragma once

#include "FakeDeviceCatalogue.h"
#include "SimBluetoothLEKit.h"
#include "SimRfcommSocket.h"

#include <QCoreApplication>

// The whole simulated Bluetooth of a test: the LE kit, the RFCOMM network and
// the device catalogue, installed for the object's lifetime. Create it before
// the gauges and links that use it, so that it goes after them.
class SimBluetooth {
 public:
  SimBluetooth() {
    SetBluetoothLEKit(&LE);
    SetBluetoothDeviceCatalogue(&Catalogue);
  }
  ~SimBluetooth() {
    SetBluetoothLEKit(nullptr);
    SetBluetoothDeviceCatalogue(nullptr);
  }
  SimBluetooth(const SimBluetooth&) = delete;
  SimBluetooth& operator=(const SimBluetooth&) = delete;

  // Lets posted completions, notifications and the gauges' answers arrive.
  static void Deliver(int rounds = 12) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  SimBluetoothLEKit LE;
  SimRfcommNetwork Rfcomm;
  FakeDeviceCatalogue Catalogue;
};
