// The port list on injected port descriptions: pseudo-terminals report no
// vendor, and the machines that run the tests have no USB serial adapter.
#include "SimCanAdapter.h"
#include "TestSupport.h"
#include "connections/CanLowLevelConnClass.h"
#include "connections/SerEnum.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using SerEnum::PortDescription;
using SerEnum::SerPortInfo;

// One port description, with the friendly name, hardware identifier and FTDI check result
// MakePortInfo should give for it.
struct PortCase {
  const char* name;
  PortDescription port;
  QString friendlyName;
  QString hardwareID;
  bool adapter;  // IsFTDIDevice(0x6001)
};

// The friendly name is the description followed by the port name in brackets, or the bare port
// name when the description is empty. Vendor 0x0403 gives the FTDIBUS form, other vendors the USB
// form, and no vendor an empty identifier. 0x0EA6 shows the product is written as four hex digits,
// keeping its leading zero.
TEST(SerEnumTest, DerivesTheHardwareIdentifierFromVendorAndProduct) {
  const std::vector<PortCase> cases = {
      {"the adapter", {"ttyUSB0", "FT232R USB UART", 0x0403, 0x6001},
       "FT232R USB UART (ttyUSB0)", "FTDIBUS\\COMPORT&VID_0403&PID_6001", true},
      {"another FTDI product", {"ttyUSB1", "FT231X USB UART", 0x0403, 0x6015},
       "FT231X USB UART (ttyUSB1)", "FTDIBUS\\COMPORT&VID_0403&PID_6015", false},
      {"another vendor", {"ttyUSB2", "USB-Serial Controller", 0x067B, 0x2303},
       "USB-Serial Controller (ttyUSB2)", "USB\\VID_067B&PID_2303", false},
      {"a product number of three digits", {"ttyUSB3", "", 0x10C4, 0x0EA6},
       "ttyUSB3", "USB\\VID_10C4&PID_0EA6", false},
      {"a port without a vendor", {"ttyS0", "", std::nullopt, std::nullopt}, "ttyS0", "", false},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SerPortInfo info = SerEnum::MakePortInfo(c.port);
    EXPECT_EQ(info.Name, c.port.PortName);
    EXPECT_EQ(info.FriendlyName, c.friendlyName);
    EXPECT_EQ(info.HardwareID, c.hardwareID);
    EXPECT_EQ(info.IsFTDIDevice(0x6001), c.adapter);
  }
}

// The match ignores case but needs the whole string. A trailing suffix, another product number, or
// the USB form with the same vendor all fail, as does an empty identifier.
TEST(SerEnumTest, IsFTDIDeviceWantsExactlyTheFTDIIdentifier) {
  struct IdCase {
    QString hardwareID;
    std::uint16_t product;
    bool expected;
  };
  const std::vector<IdCase> cases = {
      {"FTDIBUS\\COMPORT&VID_0403&PID_6001", 0x6001, true},
      {"ftdibus\\comport&vid_0403&pid_6001", 0x6001, true},
      {"FTDIBUS\\COMPORT&VID_0403&PID_6001\\0000", 0x6001, false},
      {"FTDIBUS\\COMPORT&VID_0403&PID_6001", 0x6015, false},
      {"FTDIBUS\\COMPORT&VID_0403&PID_0ABC", 0x0ABC, true},
      {"USB\\VID_0403&PID_6001", 0x6001, false},
      {"", 0x6001, false},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.hardwareID.toStdString());
    SerPortInfo info;
    info.HardwareID = c.hardwareID;
    EXPECT_EQ(info.IsFTDIDevice(c.product), c.expected);
  }
}

// An empty description list gives an empty list; otherwise entries keep the order they came in.
TEST(SerEnumTest, ListsEveryPortInTheSystemsOrder) {
  EXPECT_TRUE(SerEnum::EnumerateSerialPorts(std::vector<PortDescription>{}).empty());
  const std::vector<SerPortInfo> list = SerEnum::EnumerateSerialPorts(
      {{"ttyS0", "", std::nullopt, std::nullopt}, {"ttyUSB0", "FT232R USB UART", 0x0403, 0x6001}});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "ttyS0");
  EXPECT_EQ(list[1].Name, "ttyUSB0");
}

// Qt names a port by its path below /dev; the CAN link opens that very name.
TEST(SerEnumTest, TheListedNameIsTheNameTheLinkOpens) {
  SimCanAdapter adapter;
  ASSERT_TRUE(adapter.Open());
  ASSERT_TRUE(adapter.PortName().startsWith("/dev/"));
  // mid(5) drops the five characters of "/dev/", giving the short name a port list carries. The
  // link must open the name MakePortInfo passes on.
  const QString shortName = adapter.PortName().mid(5);
  const SerPortInfo info = SerEnum::MakePortInfo({shortName, "", std::nullopt, std::nullopt});

  CanLowLevelConnClass link(info.Name);
  EXPECT_TRUE(link.ConnectionOpen());
  link.ConnectionClose();
}

}  // namespace
