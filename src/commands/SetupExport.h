#pragma once

#include "gauge/WheelGaugeDataClass.h"
#include "overview/DataStoreOverviewClass.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QPixmap;
class VehicleClass;

// "Save Setup": the table of the current readings of the four wheels, in the
// display units, and the names the two files are offered under.
namespace SetupExport {

// "yyyyMMdd_HHmm", shared by both file names of one export.
QString Stamp(const QDateTime& now);
// The date in the user's short format, a blank, the time in the long one.
QString DateAndTimeText(const QDateTime& now);
QString TableFileName(const QDateTime& now);    // "dataset_<stamp>.csv"
QString PictureFileName(const QDateTime& now);  // "datapict_<stamp>.png"
QStringList Columns();
// A number as every cell writes it; "NaN" for no number.
QString NumberCell(double value);

struct Caster {
  double caster;  // degrees
  double sai;     // degrees
};

struct Inputs {
  std::array<WheelGaugeDataClass, 4> wheels;  // by position
  const VehicleClass* vehicle = nullptr;
  bool tareSet = false;
  std::array<std::optional<Caster>, 2> caster;  // front left, front right: once measured
  DataStoreOverviewClass::eUnitWeight unitWeight = DataStoreOverviewClass::eUnitWeight::Kilogram;
  DataStoreOverviewClass::eUnitRideHeight unitRideHeight =
      DataStoreOverviewClass::eUnitRideHeight::RideHeightMillimetre;
  DataStoreOverviewClass::eUnitToe unitToe = DataStoreOverviewClass::eUnitToe::ArcMinute;
  QString comment;
  QString dateAndTime;
};

// The rows after the header, seven cells each, in the order they are written.
std::vector<QStringList> Rows(const Inputs& inputs);
// The path with ".<extension>" added when it does not end in it already.
QString WithExtension(const QString& path, const QString& extension);
// Creates or replaces the file with the header and the rows, whole or not at
// all; false when it could not be written (an existing file then stays).
bool WriteTable(const QString& path, const std::vector<QStringList>& rows);
// The picture as a PNG file, whole or not at all; false when not written.
bool WritePicture(const QString& path, const QPixmap& picture);

}  // namespace SetupExport
