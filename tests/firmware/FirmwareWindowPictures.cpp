// The firmware and factory windows filled with the widest texts they can
// show: every text must fit the room it is drawn in, and the pictures are
// there for a look by eye.
#include "firmware/winFactory.h"
#include "firmware/winFactoryTest.h"
#include "firmware/winFirmwareUpdate.h"

#include "FirmwareTestSystem.h"
#include "FirmwareWindowPictures.h"
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::uint16_t kGood = 4000;  // mV
constexpr std::uint16_t kCritical = 2000;

// What one gauge reports; none: the gauge is bound but has reported nothing.
struct Reported {
  std::uint8_t major, minor, patch;
  std::uint16_t deviceId;
  std::uint16_t batteryMv;
};

// A version table: the shipped versions, whether the images are there, and
// the four rows (a missing address: no gauge at that position).
struct Table {
  const char* picture;
  std::array<std::uint8_t, 3> shippedCL, shippedLE;
  bool images;
  std::array<const char*, 4> addresses;
  std::array<std::optional<Reported>, 4> rows;
  std::array<const char*, 4> captions;  // what the rows then read
};

constexpr std::array<const char*, 4> kFourGauges{"00:06:66:00:00:01", "00:06:66:00:00:02", "00:06:66:00:00:03",
                                                 "00:06:66:00:00:04"};
constexpr std::array<const char*, 4> kThreeGauges{"00:06:66:00:00:01", "00:06:66:00:00:02", "00:06:66:00:00:03", ""};

// Three-digit version parts in every caption the table can write.
const Table kWidestTables[] = {
    {"firmware-table.png",
     {0, 5, 2},
     {1, 1, 3},
     true,
     kFourGauges,
     {Reported{1, 0, 200, 0x415, kCritical}, Reported{1, 0, 200, 0, kGood}, Reported{0, 4, 200, 0, kGood},
      std::nullopt},
     {"1.0.200_LE (battery to low)", "unknown", "0.4.200_CL", "unknown"}},
    {"firmware-table-wide-shipped.png",
     {255, 255, 255},
     {255, 255, 255},
     true,
     kFourGauges,
     {Reported{1, 255, 254, 0x415, kGood}, Reported{0, 255, 254, 0x422, kCritical},
      Reported{1, 255, 254, 0x422, kGood}, Reported{255, 255, 255, 0, kGood}},
     {"1.255.254_LE", "0.255.254_CL (battery to low)", "1.255.254_LE (wrong MCU ID)", "255.255.255_CL (up to date)"}},
    {"firmware-table-no-images.png",
     {255, 255, 255},
     {255, 0, 0},
     false,
     kThreeGauges,
     {Reported{0, 255, 254, 0x415, kGood}, Reported{1, 255, 255, 0x415, kGood}, Reported{255, 255, 255, 0, kGood},
      std::nullopt},
     {"0.255.254_CL (no firmware image)", "1.255.255_LE (not updateable)", "255.255.255_CL (not updateable)",
      "not connected"}},
};

class FirmwareWindowLayout : public ::testing::Test {
 protected:
  void TearDown() override { winFirmwareUpdate::SetFirmware(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0); }

  static void Show(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
  }
  static void ExpectEveryTextFits(QWidget& window) {
    const QStringList faults = TextsWiderThanTheirRoom(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  }
  static void SavePictureIfAsked(QWidget& window, const char* name) {
    if (!PictureFolder().isEmpty()) {
      EXPECT_TRUE(SavePicture(window, QString::fromLatin1(name)));
    }
  }
};

TEST_F(FirmwareWindowLayout, EveryVersionTableCaptionFitsBesideItsBar) {
  for (const Table& t : kWidestTables) {
    SCOPED_TRACE(t.picture);
    auto image = t.images ? CountingImage(64) : nullptr;
    winFirmwareUpdate::SetFirmware(image, image, image, t.shippedCL[0], t.shippedCL[1], t.shippedCL[2],
                                   t.shippedLE[0], t.shippedLE[1], t.shippedLE[2]);
    FirmwareTestSystem bench(t.addresses);
    for (int p = 0; p < 4; ++p) {
      if (const auto& r = t.rows[p])
        bench.Report(p, r->major, r->minor, r->patch, r->deviceId, r->batteryMv);
      else if (bench.System->GetWheelGauge(p))
        bench.Bind(p);
    }
    winFirmwareUpdate window(bench.System);
    Show(window);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(window.cbUpdate(p)->text(), t.captions[p]) << p;
    ExpectEveryTextFits(window);
    SavePictureIfAsked(window, t.picture);
  }
}

TEST_F(FirmwareWindowLayout, FactoryWindowsShowEveryValueWhole) {
  FirmwareTestSystem bench(kFourGauges, QStringLiteral("Team car with a long name / front left"));
  auto gauge = std::shared_ptr<WheelGaugeClass>(bench.System, &bench.Bind(0));
  ByteBuffer limit(7);  // 749.99 kg: "Unknown"; the widest inverse sensitivity
  limit.SetUInt8Value(0, 0x13);
  limit.SetInt32Value(1, 74999);
  limit.SetUInt16Value(5, 65535);
  bench.Links[0].Feed(limit);

  winFactory factory(gauge);
  Show(factory);
  ExpectEveryTextFits(factory);  // what it is about to send
  factory.PollTimer_Action();
  EXPECT_EQ(factory.tfWeightLimit()->text(), "Unknown");
  EXPECT_EQ(factory.tfInvSensitivity()->text(), "65535");
  ExpectEveryTextFits(factory);
  SavePictureIfAsked(factory, "factory.png");

  winFactoryTest test(bench.System);
  Show(test);
  ExpectEveryTextFits(test);
  SavePictureIfAsked(test, "factory-test.png");
}

}  // namespace
