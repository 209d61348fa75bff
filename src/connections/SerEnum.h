#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QSerialPortInfo;

// The serial ports of the computer, for the choice of a gauge system's CAN
// adapter: the system manager keeps the ports for which IsFTDIDevice(0x6001)
// holds, shows their FriendlyName and stores their Name.
namespace SerEnum {

class SerPortInfo {
 public:
  // The name the port is opened by (handed to the CAN link as it stands).
  QString Name;
  // The text shown to the user.
  QString FriendlyName;
  // "FTDIBUS\COMPORT&VID_0403&PID_6001" for an FTDI converter,
  // "USB\VID_xxxx&PID_xxxx" for another USB device, empty for a port that
  // reports no vendor.
  QString HardwareID;

  // HardwareID is exactly the FTDI identifier with this product identifier
  // (four hexadecimal digits; letter case is not significant).
  bool IsFTDIDevice(std::uint16_t productID) const;
};

// What the system reports of one serial port.
struct PortDescription {
  QString PortName;
  QString Description;
  std::optional<std::uint16_t> VendorID;
  std::optional<std::uint16_t> ProductID;
};

PortDescription Describe(const QSerialPortInfo& port);
SerPortInfo MakePortInfo(const PortDescription& port);

// One entry per serial port present, in the system's order; empty when there
// is none.
std::vector<SerPortInfo> EnumerateSerialPorts();
std::vector<SerPortInfo> EnumerateSerialPorts(const std::vector<PortDescription>& ports);

}  // namespace SerEnum
