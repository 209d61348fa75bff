#pragma once

#include "RecordingDataConnection.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/ByteBuffer.h"
#include "platform/Clock.h"
#include "platform/SQLiteConnection.h"
#include "resources/ProjectResources.h"
#include "systems/GaugeSystemClass.h"

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

// A transport that also notes when each message was queued, by TheClock().
class TimedConnection : public RecordingDataConnection {
 public:
  using RecordingDataConnection::RecordingDataConnection;
  void QueueFrame(const ByteBuffer& message) override {
    RecordingDataConnection::QueueFrame(message);
    times_.push_back(Microseconds());
  }
  const std::vector<double>& Times() const { return times_; }

 private:
  std::vector<double> times_;
};

// The made-up activation word of these tests.
constexpr std::uint32_t kTestGuardWord = 0x11223344;

// An image of size bytes, byte i = i & 0xFF.
inline std::shared_ptr<const ByteBuffer> CountingImage(std::size_t size) {
  auto image = std::make_shared<ByteBuffer>(size);
  for (std::size_t i = 0; i < size; ++i) image->SetUInt8Value(i, static_cast<std::uint8_t>(i & 0xFF));
  return image;
}

// A gauge system of classic Bluetooth gauges at the positions that get an
// address, loaded from a database of its own. Not started: the test binds
// each gauge to a recording transport and feeds it what a gauge reports.
class FirmwareTestSystem {
 public:
  explicit FirmwareTestSystem(std::array<const char*, 4> addresses = {"00:06:66:00:00:01", "00:06:66:00:00:02",
                                                                       "00:06:66:00:00:03", ""},
                              const QString& name = QStringLiteral("Bench")) {
    if (!dir_.isValid() || !db_.Open(dir_.filePath(QStringLiteral("data_v2.sqlite")), true) ||
        !db_.ExecuteSQL(QString::fromUtf8(database_schema())))
      throw std::runtime_error("no settings database for the test system");
    auto insert = db_.Prepare(QStringLiteral(
        "INSERT INTO systems (name, gauge_0, gauge_1, gauge_2, gauge_3) VALUES (?1, ?2, ?3, ?4, ?5)"));
    insert->BindText(1, name);
    for (int p = 0; p < 4; ++p) insert->BindText(2 + p, QString::fromLatin1(addresses[p]));
    if (!insert->Execute()) throw std::runtime_error("test system not stored");
    System = std::make_shared<GaugeSystemClass>(db_.LastRowID());
    System->LoadConfigFromDatabase(db_);
  }

  // The system's gauge at the position bound to its recording transport.
  WheelGaugeClass& Bind(int position) {
    WheelGaugeClass* gauge = System->GetWheelGauge(position);
    if (!gauge) throw std::runtime_error("no gauge at that position");
    gauge->ConnectTo(&Links[position]);
    Links[position].Associate(gauge);
    return *gauge;
  }

  // A reporting gauge: version, microcontroller and battery.
  WheelGaugeClass& Report(int position, std::uint8_t major, std::uint8_t minor, std::uint8_t patch,
                          std::uint16_t deviceId = 0x415, std::uint16_t batteryMv = 4000) {
    WheelGaugeClass& gauge = Bind(position);
    Links[position].Feed({0x71, 0, 0, 0, major, minor, patch});
    ByteBuffer mcu(10);
    mcu.SetUInt8Value(0, 0x72);
    mcu.SetUInt16Value(6, deviceId);
    Links[position].Feed(mcu);
    ByteBuffer status(8);
    status.SetUInt8Value(0, 0x30);
    status.SetUInt16Value(2, batteryMv);
    Links[position].Feed(status);
    return gauge;
  }

  std::shared_ptr<GaugeSystemClass> System;
  std::array<TimedConnection, 4> Links;

 private:
  QTemporaryDir dir_;
  SQLiteConnection db_;
};
