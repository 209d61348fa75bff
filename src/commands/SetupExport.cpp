/*
 * Turns the four wheels' readings into the rows of the Save Setup table and writes that table and
 * a picture to disk. Rows converts each value to the chosen display unit through
 * DataStoreOverviewClass. Each row holds name, unit and an empty Value cell, then one cell per
 * wheel, and rows no wheel could fill are left out. WriteTable passes the header and rows through
 * CSVLogWriter and writes them with QSaveFile; WritePicture writes the PNG the same way.
 */
#include "commands/SetupExport.h"

#include "systems/CSVLogWriter.h"
#include "systems/VehicleClass.h"

#include <QLocale>
#include <QPixmap>
#include <QSaveFile>

#include <cmath>

namespace {

using Store = DataStoreOverviewClass;
const QString kNone = QStringLiteral("-");
const QString kDegree = QStringLiteral("deg");

// Name, unit and the Value cell; a per-wheel row appends four cells after an empty Value, making
// seven.
QStringList Row(const QString& name, const QString& unit, const QString& value = QString()) {
  return {name, unit, value};
}

}  // namespace

namespace SetupExport {

QString Stamp(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMdd_HHmm")); }

QString DateAndTimeText(const QDateTime& now) {
  const QLocale locale;
  return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(now.time(), QLocale::LongFormat);
}

QString TableFileName(const QDateTime& now) { return QStringLiteral("dataset_") + Stamp(now) + QStringLiteral(".csv"); }

QString PictureFileName(const QDateTime& now) {
  return QStringLiteral("datapict_") + Stamp(now) + QStringLiteral(".png");
}

QStringList Columns() {
  return {QStringLiteral("Name"),
          QStringLiteral("Unit"),
          QStringLiteral("Value"),
          QStringLiteral("Value front-left"),
          QStringLiteral("Value front-right"),
          QStringLiteral("Value rear-left"),
          QStringLiteral("Value rear-right")};
}

QString NumberCell(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  // Ten significant digits: 482.5 stays "482.5", and 12345678901 becomes "1.23456789e+10".
  return QString::number(value, 'g', 10);
}

std::vector<QStringList> Rows(const Inputs& in) {
  // vehicle must be set, since it is dereferenced without a check.
  const VehicleClass& vehicle = *in.vehicle;
  const QString weightUnit = Store::GetWeightUnitStr(in.unitWeight);
  const QString heightUnit = Store::GetRideHeightUnitStr(in.unitRideHeight);
  QStringList weight = Row(QStringLiteral("Weight"), weightUnit);
  QStringList tare = Row(QStringLiteral("Weight Tare"), weightUnit);
  QStringList offset = Row(QStringLiteral("Wheel Offset"), weightUnit);
  QStringList camber = Row(QStringLiteral("Camber"), kDegree);
  QStringList caster = Row(QStringLiteral("Zedize"), kDegree);
  QStringList sai = Row(QStringLiteral("SAI"), kDegree);
  QStringList height = Row(QStringLiteral("Ride-height"), heightUnit);
  QStringList heightOffset = Row(QStringLiteral("Ride-height Offset"), heightUnit);
  QStringList toe = Row(QStringLiteral("Toe"), Store::GetToeUnitStr(in.unitToe));
  bool anyCaster = false;
  bool anyHeight = false;
  bool anyToe = false;

  for (int j = 0; j < 4; ++j) {
    const WheelGaugeDataClass& wheel = in.wheels[j];
    if (wheel.Scale_WeightIsValid) {
      // The weight adds the wheel's offset and takes off the tare before conversion: offset 2,
      // reading 500 and tare 20 give 482.
      weight << NumberCell(
          Store::CalcWeight(vehicle.WeightOffsets[j] + wheel.Scale_Weight - wheel.Scale_Tara, in.unitWeight));
      tare << NumberCell(Store::CalcWeight(wheel.Scale_Tara, in.unitWeight));
      offset << NumberCell(Store::CalcWeight(vehicle.WeightOffsets[j], in.unitWeight));
    } else {
      weight << kNone;
      tare << kNone;
      offset << kNone;
    }
    // Rounded to tenths, half away from zero: 1.25 becomes 1.3 and -0.05 becomes -0.1.
    camber << (wheel.Incl_XAxisIsValid ? NumberCell(std::round(wheel.Incl_XAxis * 10.0) / 10.0) : kNone);

    // Only the two front wheels have caster and SAI; the j < 2 test also keeps the index inside
    // the two-element array.
    const std::optional<Caster> measured = j < 2 ? in.caster[j] : std::nullopt;
    caster << (measured ? NumberCell(measured->caster) : kNone);
    sai << (measured ? NumberCell(measured->sai) : kNone);
    anyCaster = anyCaster || measured.has_value();

    if (wheel.RH_SensorConnected && wheel.RH_HeightValid) {
      height << NumberCell(Store::CalcRideHeight(vehicle.RideHeightOffset[j] + wheel.RH_Height, in.unitRideHeight));
      heightOffset << NumberCell(Store::CalcRideHeight(vehicle.RideHeightOffset[j], in.unitRideHeight));
      anyHeight = true;
    } else {
      height << kNone;
      heightOffset << kNone;
    }

    // Toe is measured across the axles: a wheel's value comes from the gauge
    // on its side of the other axle.
    const WheelGaugeDataClass& across = in.wheels[(j + 2) % 4];
    // (j + 2) % 4 pairs 0 with 2 and 1 with 3 in both directions. RimDiameter[j / 2] takes entry 0
    // for wheels 0 and 1 and entry 1 for wheels 2 and 3. anyToe is set even when a missing wheel
    // base turns every cell into "-", so the row then holds dashes only.
    if (across.Toe_SensorConnected && across.Toe_DisplacementValid) {
      anyToe = true;
      // Without a wheel base there is no angle; 0 would read as parallel toe.
      toe << (vehicle.WheelBase > 0.0 ? NumberCell(Store::CalcToe(across.Toe_Displacement, in.unitToe,
                                                                   vehicle.WheelBase, vehicle.RimDiameter[j / 2]))
                                      : kNone);
    } else {
      toe << kNone;
    }
  }

  const QStringList empty4{QString(), QString(), QString(), QString()};
  std::vector<QStringList> rows;
  // The date and comment rows carry their text in the Value cell, plus four empty cells to keep
  // seven columns.
  rows.push_back(Row(QStringLiteral("Date and Time"), QString(), in.dateAndTime) + empty4);
  if (!in.comment.isEmpty()) rows.push_back(Row(QStringLiteral("Comment"), QString(), in.comment) + empty4);
  // The weight, offset and camber rows are always written. Tare is written only with tareSet, and
  // the caster, ride-height and toe rows only when some wheel gave a value.
  rows.push_back(weight);
  if (in.tareSet) rows.push_back(tare);
  rows.push_back(offset);
  rows.push_back(camber);
  if (anyCaster) {
    rows.push_back(caster);
    rows.push_back(sai);
  }
  if (anyHeight) {
    rows.push_back(height);
    rows.push_back(heightOffset);
  }
  if (anyToe) rows.push_back(toe);
  return rows;
}

QString WithExtension(const QString& path, const QString& extension) {
  // An empty path stays empty. The test ignores case, so "a.CSV" is kept and "a.csvx" becomes
  // "a.csvx.csv".
  if (path.isEmpty() || path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) return path;
  return path + QLatin1Char('.') + extension;
}

// The file appears under its name only once all of it is on disk: a full
// disk or a failed row leaves an existing file as it was and no new one.
// Unbuffered, so that a failed write is seen before the commit and not only
// in a flush the commit does not check.
bool WriteTable(const QString& path, const std::vector<QStringList>& rows) {
  try {
    // All bytes are built before the QSaveFile exists, so a ParameterException from the writer
    // leaves the disk untouched.
    const CSVLogWriter writer(Columns());
    QByteArray bytes = writer.Header();
    for (const QStringList& row : rows) bytes += writer.Row(row);
    QSaveFile file(path);
    // The commit runs only after a full open and write. Otherwise the QSaveFile is destroyed
    // uncommitted and its temporary file is discarded.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
           file.commit();
  } catch (const ParameterException&) {
    return false;
  }
}

bool WritePicture(const QString& path, const QPixmap& picture) {
  // A null pixmap fails before any file is opened.
  if (picture.isNull()) return false;
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && picture.save(&file, "PNG") && file.commit();
}

}  // namespace SetupExport
