#pragma once

#include "RecordingDataConnection.h"
#include "gauge/WheelGaugeClass.h"
#include "platform/SQLiteConnection.h"
#include "systems/GaugeSystemClass.h"
#include "systems/VehicleClass.h"

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>

// A gauge system for panel tests and pictures: stored in a settings database
// of its own, started over a CAN adapter that is not there (so all four gauges
// are reachable), each gauge bound to a recording transport that the test
// feeds with the messages a real gauge would send. All four links report
// connected until a test sets otherwise.
class OverviewTestSystem {
 public:
  // The system named "Formel QM" shows fixed demonstration values.
  explicit OverviewTestSystem(const QString& name = QStringLiteral("Bench"));

  WheelGaugeClass& Gauge(int position) { return *gauges_[position]; }

  void SetWeight(int position, double kg);
  // Until the gauge's smoothing has settled on it.
  void SetCamber(int position, double degrees);
  // Sensor present and a reading, in mm as the panel is to see it.
  void SetToe(int position, double mm);
  void SetRideHeight(int position, double mm);
  void SetStatus(int position, std::uint16_t batteryMv, std::uint8_t chargeState = 0, std::uint16_t supplyMv = 0);
  void SetRSSI(int position, std::int8_t dbm);
  void SetVersions(int position, const std::array<std::uint8_t, 6>& bytes);
  void SetWeightLimit(int position, double kg);

  std::shared_ptr<VehicleClass> Vehicle = std::make_shared<VehicleClass>(1);
  std::shared_ptr<GaugeSystemClass> System;
  std::array<RecordingDataConnection, 4> Links;

 private:
  QTemporaryDir dir_;
  SQLiteConnection db_;
  std::array<WheelGaugeClass*, 4> gauges_{};
};
