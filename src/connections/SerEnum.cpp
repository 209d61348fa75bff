/*
 * Turns the system's serial port list into entries with a display name and a hardware identifier
 * string built from the USB vendor and product numbers, so that FTDI converters can be picked out
 * by IsFTDIDevice.
 */
#include "connections/SerEnum.h"

#include <QSerialPortInfo>

namespace SerEnum {

namespace {
constexpr std::uint16_t kFtdiVendor = 0x0403;

// Four upper-case hexadecimal digits, zero-padded: 0xABC gives "0ABC".
QString Hex4(std::uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

// The hardware identifier as Windows gives it for the port's USB device: the
// FTDI driver's own bus for FTDI converters, the USB bus for the others.
QString HardwareIdOf(const PortDescription& port) {
  if (!port.VendorID) return {};
  // A vendor without a product identifier yields product "0000".
  const QString product = Hex4(port.ProductID.value_or(0));
  if (*port.VendorID == kFtdiVendor) return QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_") + product;
  return QStringLiteral("USB\\VID_%1&PID_%2").arg(Hex4(*port.VendorID), product);
}
}  // namespace

bool SerPortInfo::IsFTDIDevice(std::uint16_t productID) const {
  const QString expected = QStringLiteral("FTDIBUS\\COMPORT&VID_0403&PID_") + Hex4(productID);
  // Case is ignored, so a lower-case identifier still matches.
  return HardwareID.compare(expected, Qt::CaseInsensitive) == 0;
}

PortDescription Describe(const QSerialPortInfo& port) {
  PortDescription d{port.portName(), port.description(), std::nullopt, std::nullopt};
  if (port.hasVendorIdentifier()) d.VendorID = port.vendorIdentifier();
  if (port.hasProductIdentifier()) d.ProductID = port.productIdentifier();
  return d;
}

SerPortInfo MakePortInfo(const PortDescription& port) {
  SerPortInfo info;
  info.Name = port.PortName;
  // Description "Adapter" on port "COM3" gives "Adapter (COM3)"; with no description the name is
  // just "COM3".
  info.FriendlyName = port.Description.isEmpty() ? port.PortName
                                                 : QStringLiteral("%1 (%2)").arg(port.Description, port.PortName);
  info.HardwareID = HardwareIdOf(port);
  return info;
}

// Builds entries from given descriptions without touching the hardware; the other overload feeds
// it the live list.
std::vector<SerPortInfo> EnumerateSerialPorts(const std::vector<PortDescription>& ports) {
  std::vector<SerPortInfo> list;
  list.reserve(ports.size());
  for (const PortDescription& port : ports) list.push_back(MakePortInfo(port));
  return list;
}

std::vector<SerPortInfo> EnumerateSerialPorts() {
  std::vector<PortDescription> ports;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) ports.push_back(Describe(port));
  return EnumerateSerialPorts(ports);
}

}  // namespace SerEnum
