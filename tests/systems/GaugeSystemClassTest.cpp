/*
 * Tests GaugeSystemClass in three settings: static helpers for position texts, Bluetooth types and
 * MAC addresses; a system never loaded from the database; and systems loaded through
 * GaugeSystemTest with a recording link and gauge per position. Marked fills a snapshot with 7 and
 * true everywhere, so a test can see which fields a call wrote, cleared or left alone.
 */
#include "systems/GaugeSystemClass.h"

#include "GaugeSystemTestSupport.h"
#include "platform/Clock.h"
#include "platform/TextConstants.h"
#include "systems/VehicleClass.h"

namespace {

using Kind = GaugeSystemClass::eConnType;
using BTType = GaugeSystemClass::eBluetoothType;

// A snapshot with every field set, so a test sees which ones a call touched.
WheelGaugeDataClass Marked() {
  WheelGaugeDataClass d;
  d.Scale_Weight = d.Incl_XAxis = d.Scale_Tara = d.Incl_YAxis = d.RH_Height = d.Toe_Displacement = 7.0;
  d.Scale_Weightlimit = 7.0;
  d.RH_RawValue = 7;
  d.Incl_XAxisIsValid = d.Scale_WeightIsValid = d.Incl_YAxisIsValid = d.RH_HeightValid = true;
  d.Toe_DisplacementValid = d.Toe_SensorConnected = d.RH_SensorConnected = true;
  return d;
}

// This is what a system without a live gauge does to a snapshot: every validity flag becomes
// false, while the sensor-connected flags and the values keep their marks.
void ExpectOnlyValidityCleared(const WheelGaugeDataClass& d) {
  EXPECT_FALSE(d.Incl_XAxisIsValid);
  EXPECT_FALSE(d.Incl_YAxisIsValid);
  EXPECT_FALSE(d.Scale_WeightIsValid);
  EXPECT_FALSE(d.Toe_DisplacementValid);
  EXPECT_FALSE(d.RH_HeightValid);
  EXPECT_TRUE(d.Toe_SensorConnected);
  EXPECT_TRUE(d.RH_SensorConnected);
  EXPECT_EQ(d.Scale_Weight, 7.0);
  EXPECT_EQ(d.Incl_XAxis, 7.0);
  EXPECT_EQ(d.RH_RawValue, 7);
}

TEST(GaugeSystemClassNames, PositionTextsAreLookedUpAtEveryCall) {
  const std::pair<int, const char*> cases[] = {
      {0, "front left"}, {1, "front right"}, {2, "rear left"}, {3, "rear right"}, {4, "invalid"}, {-1, "invalid"}};
  for (const auto& [position, text] : cases) EXPECT_EQ(GaugeSystemClass::Position2Str(position), text);
  SetTextConstant("GaugeSystemClass.kPositionFront", "vorne");
  SetTextConstant("GaugeSystemClass.kPositionRight", "rechts");
  // The texts are read on every call, so overriding two constants changes the result at once; the
  // front/rear word comes before the side.
  EXPECT_EQ(GaugeSystemClass::Position2Str(1), "vorne rechts");
  // Cleared so the override does not leak into later tests.
  ClearTextConstants();
}

TEST(GaugeSystemClassNames, BluetoothTypeByAddressPrefix) {
  // Only the first three groups decide the type: 00:06:66 is classic and 00:18:DA is low energy,
  // in either letter case; a shorter prefix, an empty string, a leading space or any other prefix
  // is unknown.
  const std::pair<const char*, BTType> cases[] = {
      {"00:06:66:12:34:56", BTType::Classic}, {"00:18:DA:12:34:56", BTType::LowEnergy},
      {"00:18:DA", BTType::LowEnergy},        {"00:18:da:12:34:56", BTType::LowEnergy},
      {"00:18:D", BTType::Unknown},           {"", BTType::Unknown},
      {" 00:18:DA:12:34:56", BTType::Unknown}, {"00:11:22:33:44:55", BTType::Unknown},
  };
  for (const auto& [address, type] : cases) EXPECT_EQ(GaugeSystemClass::DifferentiateBluetoothType(address), type) << address;
}

TEST(GaugeSystemClassNames, MacAddressesNeedSixHexadecimalGroupsOfAtMost255) {
  // Exactly six colon-separated groups are needed, each non-empty, hex digits only and worth at
  // most 255. Leading zeros are allowed in any number, so the long group worth 1 passes while one
  // worth far more fails.
  const std::pair<const char*, bool> cases[] = {
      {"00:18:DA:12:34:56", true},  {"00:18:da:ff:0:1", true},  {"00:18:DA:12:34:0FF", true},
      {"00:18:DA:12:34", false},    {"00:18:DA:12:34:56:78", false},
      {"00:18:DA:12:34:100", false}, {"00:18:DA::34:56", false}, {"00:18:DA:12:34:", false},
      {"00:18:DA:GG:34:56", false}, {"00:18:DA:-1:34:56", false}, {"00:18:DA: 12:34:56", false},
      {"00:18:DA:+1:34:56", false}, {"00:18:DA:12:34:00000000000000000001", true},
      {"00:18:DA:12:34:10000000000000000000", false}, {"", false},
  };
  for (const auto& [address, valid] : cases) EXPECT_EQ(GaugeSystemClass::IsMacValid(address), valid) << address;
}

TEST(GaugeSystemClassUnloaded, OffersNothingAndKeepsTheRequestedKind) {
  // Never loaded, so it has no links and no gauges.
  GaugeSystemClass system(42);
  EXPECT_FALSE(system.IsBTReady());
  EXPECT_FALSE(system.IsCANReady());
  for (int p = -1; p <= 4; ++p) EXPECT_EQ(system.GetWheelGauge(p), nullptr);
  WheelGaugeDataClass data = Marked();
  system.GetWheelGaugeData(0, &data);
  ExpectOnlyValidityCleared(data);
  system.GetWheelGaugeData(0, nullptr);
  system.TaraSet();
  EXPECT_TRUE(system.TaraIsSet());
  system.ToeLaserEnabled(true);
  for (const Kind kind : {Kind::Bluetooth, Kind::CAN, Kind::None}) {
    auto vehicle = std::make_shared<VehicleClass>(1);
    // Each Start fails for lack of links yet records the requested kind and vehicle; Stop later
    // resets the kind to None.
    EXPECT_FALSE(system.Start(kind, vehicle));
    EXPECT_EQ(system.GetConnType(), kind);
    EXPECT_EQ(system.Vehicle, vehicle);
  }
  system.Stop();
  EXPECT_EQ(system.GetConnType(), Kind::None);
  EXPECT_NE(system.Vehicle, nullptr);  // stays after Stop
}

class GaugeSystemRuntimeTest : public GaugeSystemTest {
 protected:
  ManualClock clock;
  ScopedClock scopedClock{clock};
};

TEST_F(GaugeSystemRuntimeTest, SnapshotsComeFromTheGaugeOrFromTheDemonstrationTable) {
  auto system = RecordingSystem();
  // Feed hands position 2's gauge a weight message; the snapshot turns invalid as soon as that
  // link is disconnected.
  links[2].Feed(gauge_messages::Weight(321.5, 320.0));
  WheelGaugeDataClass data;
  system->GetWheelGaugeData(2, &data);
  EXPECT_TRUE(data.Scale_WeightIsValid);
  EXPECT_DOUBLE_EQ(data.Scale_Weight, 321.5);
  links[2].SetState(eConnState::Disconnected);
  system->GetWheelGaugeData(2, &data);
  EXPECT_FALSE(data.Scale_WeightIsValid);

  // The demonstration system shows fixed values whatever its gauges do.
  auto demo = RecordingSystem("Formel QM");
  links[0].SetState(eConnState::Disconnected);
  struct Expected {
    double x, weight, limit, toe, height;
  };
  // Fixed values per position of the demonstration system. The Y angle equals the X angle and the
  // tare is 0, while RH_RawValue is not written and keeps its mark.
  const Expected expected[] = {{4.53, 499.9, 500.0, -5.03, 20.34},
                               {4.26, 500.0, 500.0, -5.12, 19.98},
                               {3.91, 750.0, 750.0, -7.34, 20.76},
                               {3.75, 749.9, 750.0, -7.68, 19.62}};
  for (int p = 0; p < 4; ++p) {
    WheelGaugeDataClass d = Marked();
    d.Incl_XAxisIsValid = d.Toe_SensorConnected = false;
    demo->GetWheelGaugeData(p, &d);
    EXPECT_DOUBLE_EQ(d.Incl_XAxis, expected[p].x);
    EXPECT_DOUBLE_EQ(d.Incl_YAxis, expected[p].x);
    EXPECT_DOUBLE_EQ(d.Scale_Weight, expected[p].weight);
    EXPECT_DOUBLE_EQ(d.Scale_Weightlimit, expected[p].limit);
    EXPECT_DOUBLE_EQ(d.Toe_Displacement, expected[p].toe);
    EXPECT_DOUBLE_EQ(d.RH_Height, expected[p].height);
    EXPECT_EQ(d.Scale_Tara, 0.0);
    EXPECT_TRUE(d.Incl_XAxisIsValid && d.Incl_YAxisIsValid && d.Scale_WeightIsValid && d.Toe_DisplacementValid &&
                d.Toe_SensorConnected && d.RH_HeightValid && d.RH_SensorConnected);
    EXPECT_EQ(d.RH_RawValue, 7);
  }
}

TEST_F(GaugeSystemRuntimeTest, TareTakesTheWeightOfConnectedGaugesOnly) {
  auto system = RecordingSystem();
  // Gauge p reads 100 + p kg, so only the two connected gauges take tares, 100 and 101.
  for (int p = 0; p < 4; ++p) links[p].Feed(gauge_messages::Weight(100.0 + p, 0.0));
  links[2].SetState(eConnState::Connecting);
  links[3].SetState(eConnState::Disconnected);
  system->TaraSet();
  EXPECT_TRUE(system->TaraIsSet());
  EXPECT_DOUBLE_EQ(gauges[0]->Scale_Tara(), 100.0);
  EXPECT_DOUBLE_EQ(gauges[1]->Scale_Tara(), 101.0);
  EXPECT_EQ(gauges[2]->Scale_Tara(), 0.0);
  EXPECT_EQ(gauges[3]->Scale_Tara(), 0.0);
  EXPECT_TRUE(links[0].Sent().empty());  // nothing goes to a gauge

  // TaraClear zeroes every gauge's tare, including gauges whose link is down.
  links[0].SetState(eConnState::Disconnected);
  system->TaraClear();
  EXPECT_FALSE(system->TaraIsSet());
  for (WheelGaugeClass* gauge : gauges) EXPECT_EQ(gauge->Scale_Tara(), 0.0);
}

TEST_F(GaugeSystemRuntimeTest, LasersSwitchOnEveryGaugeWithATransport) {
  auto system = RecordingSystem();
  gauges[1]->ConnectTo(nullptr);
  links[3].SetState(eConnState::Disconnected);  // the link state is not asked
  system->ToeLaserEnabled(true);
  system->TriLaserEnabled(false);
  for (int p : {0, 2, 3}) {
    ASSERT_EQ(links[p].Sent().size(), 2u) << p;
    // Identifier, then a four-byte little-endian value: 0x8E carries 1 to switch its laser on, and
    // 0x9E carries 0 to switch its laser off.
    EXPECT_EQ(links[p].Sent()[0], (ByteBuffer{0x8E, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(links[p].Sent()[1], (ByteBuffer{0x9E, 0x00, 0x00, 0x00, 0x00}));
  }
  EXPECT_TRUE(links[1].Sent().empty());
}

TEST_F(GaugeSystemRuntimeTest, SetupCANSendsTheAddressInBluetoothKindOnly) {
  auto system = RecordingSystem();
  links[1].SetState(eConnState::Failed);
  EXPECT_FALSE(system->SetupCAN(7));  // no measurement
  system->Start(Kind::CAN, nullptr);
  // A CAN measurement refuses too, and no link has sent anything.
  EXPECT_FALSE(system->SetupCAN(7));
  for (auto& link : links) EXPECT_TRUE(link.Sent().empty());

  system->Start(Kind::Bluetooth, nullptr);  // no Bluetooth transports: the gauges keep theirs
  EXPECT_TRUE(system->SetupCAN(7));
  for (int p : {0, 2, 3}) {
    ASSERT_EQ(links[p].Sent().size(), 1u) << p;
    // The value is 7 × 65536 + p × 256, little-endian; for p = 2 it is 0x00070200, sent as 00 02
    // 07 00. Unlike the laser commands, the failed link at position 1 gets nothing.
    EXPECT_EQ(links[p].Sent()[0], (ByteBuffer{0xD2, 0x00, static_cast<std::uint8_t>(p), 0x07, 0x00}));
  }
  EXPECT_TRUE(links[1].Sent().empty());
}

TEST_F(GaugeSystemRuntimeTest, GaugesAreReachableByKind) {
  const QString le = "00:18:DA:00:00:02";
  // Only the rear left position has an address, and it is a low-energy one.
  auto system = Load(InsertSystem("Mixed", {"", "", le, ""}, dir.filePath("no-such-port")));
  // No measurement and Bluetooth kind: only the position with a Bluetooth link.
  EXPECT_EQ(system->GetWheelGauge(0), nullptr);
  ASSERT_NE(system->GetWheelGauge(2), nullptr);
  // The gauge is identified by its Bluetooth address and named by the system name and the position
  // text.
  EXPECT_EQ(system->GetWheelGauge(2)->UniqueID, "BTMAC_" + le);
  EXPECT_EQ(system->GetWheelGauge(2)->Name, "Mixed / rear left");
  system->Start(Kind::CAN, nullptr);
  // In CAN kind every position has a gauge even though the port is missing; positions outside 0 to
  // 3 still give none.
  for (int p = 0; p < 4; ++p) EXPECT_NE(system->GetWheelGauge(p), nullptr);
  EXPECT_EQ(system->GetWheelGauge(-1), nullptr);
  EXPECT_EQ(system->GetWheelGauge(4), nullptr);
  system->Stop();
  EXPECT_EQ(system->GetWheelGauge(0), nullptr);
}

}  // namespace
