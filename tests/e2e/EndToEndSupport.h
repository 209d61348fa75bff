#pragma once

#include "ShellTestSupport.h"
#include "SimGauge.h"
#include "TestSupport.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

// What the end-to-end tests share: known values per wheel, the debug log read
// back as cells, the six requests a gauge gets when its link comes up.

// The debug log's first row, as its readers expect it.
inline const QStringList kDebugLogTitles{
    "DeltaTime",
    "BT Status vl", "Temperature vl", "Camber X vl", "Weight vl", "Voltage vl",
    "BT Status vr", "Temperature vr", "Camber X vr", "Weight vr", "Voltage vr",
    "BT Status hl", "Temperature hl", "Camber X hl", "Weight hl", "Voltage hl",
    "BT Status hr", "Temperature hr", "Camber X hr", "Weight hr", "Voltage hr"};

// Real time for the links and timers, with the calendar set to a known
// moment, so that the names of dated files are known.
class FixedDateClock final : public Clock {
 public:
  explicit FixedDateClock(QDateTime start) : start_(std::move(start)) { elapsed_.start(); }
  double Microseconds() const override { return static_cast<double>(elapsed_.nsecsElapsed()) / 1000.0 + 1.0e6; }
  QDateTime Now() const override { return start_.addMSecs(elapsed_.elapsed()); }

 private:
  QDateTime start_;
  QElapsedTimer elapsed_;
};

inline void SetKnownValues(SimGauge& gauge, int position) {
  SimGaugeValues& v = gauge.Values();
  v.Weight = 200.0 + 10.0 * position;
  v.WeightRaw = v.Weight;
  v.InclX = 1.0 + 0.25 * position;
  v.Temperature = 20.5 + position;
  v.BatteryVoltage = static_cast<std::uint16_t>(3900 + 10 * position);
  // Serviced today: no service reminder interrupts a run.
  v.RevisionSeconds = static_cast<std::uint64_t>(QDateTime::currentSecsSinceEpoch());
}

// The debug log's rows, each split into its cells.
inline std::vector<QStringList> DebugLogRows(const QString& path) {
  QFile file(path);
  std::vector<QStringList> rows;
  if (!file.open(QIODevice::ReadOnly)) return rows;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    QString row = line.trimmed();
    rows.push_back(row.mid(1, row.size() - 2).split(QStringLiteral("\",\"")));
  }
  return rows;
}

// The five cells of a wheel carry its link state and the known values.
inline void ExpectWheelCells(const QStringList& row, int position, const char* what) {
  const int first = 1 + 5 * position;
  EXPECT_EQ(row.value(first), "3") << what << " wheel " << position << ": connected";
  EXPECT_EQ(row.value(first + 1).toDouble(), 20.5 + position) << what << " wheel " << position;
  // The host reads the camber with the opposite sign.
  EXPECT_NEAR(row.value(first + 2).toDouble(), -(1.0 + 0.25 * position), 0.01) << what << " wheel " << position;
  EXPECT_NEAR(row.value(first + 3).toDouble(), 200.0 + 10.0 * position, 0.05) << what << " wheel " << position;
  EXPECT_EQ(row.value(first + 4).toDouble(), (3900 + 10 * position) / 1000.0) << what << " wheel " << position;
}

inline bool AskedForBasicInfo(const SimGauge& gauge) {
  for (std::uint8_t id : {0x91, 0xF1, 0x83, 0xD6, 0xF2, 0x93}) {
    if (gauge.CommandCount(id) < 1) return false;
  }
  return true;
}

inline bool LogPageHoldsTheSteeringAngle(winMain& window) {
  return window.tfLog()->toPlainText().contains(QStringLiteral(": winMain.winMain: Toe-angle for caster measurement: 15"));
}
