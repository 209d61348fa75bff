#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The yearly service of the gauges: how near each gauge's due date is, the
// level each gauge had at its last check (kept per user under "GaugeCheck"),
// and the texts of the reminder and of the reset question.
namespace ServiceReminder {

constexpr qint64 kServiceIntervalSeconds = 31536000;  // 365 days
constexpr double kWeekSeconds = 604800.0;

struct Gauge {
  QString Name;
  QString UniqueID;                    // its value's name under "GaugeCheck" (LevelName)
  std::optional<QDateTime> Revision;  // the last service, once reported
};

// 0 six weeks or more left (also not a number), 1 three weeks or more,
// 2 none or more, 3 overdue.
int Level(double remainingWeeks);
QDateTime DueDate(const QDateTime& revision);
// The date alone, in the user's short format.
QString ShortDate(const QDateTime& date);

// The name a gauge's level is kept under: a gauge with a Bluetooth address
// keeps its UniqueID; one without (on the CAN adapter) is named by its system
// and wheel position, which stay the same from run to run.
QString LevelName(const QString& uniqueID, qint64 systemRowID, int position);

// Every gauge has reported its last service.
bool Ready(const std::vector<Gauge>& gauges);
struct LevelCheck {
  bool remind = false;  // a level rose since the last check, or a gauge is overdue
  std::vector<std::pair<QString, qint64>> changed;  // the levels to store
};
// Each gauge's level of now against the one stored at its last check. A
// store that cannot be read costs the gauges their stored levels, and then
// nothing is to be stored.
LevelCheck CheckLevels(const std::vector<Gauge>& gauges, const QDateTime& now);
// Writing the store takes milliseconds: the caller picks its moment.
void StoreLevels(const LevelCheck& check);
// Both in one.
bool UpdateLevels(const std::vector<Gauge>& gauges, const QDateTime& now);
// header ": ", then "<name> -> <due date>" and a line end per gauge.
QString ReminderText(const QString& header, const std::vector<Gauge>& gauges);

struct ResetTexts {
  QString CurrentDateIs;
  QString ResetServiceIntervalFor;
  QString LastService;
  QString NextService;
};
// The question of the reset, listing every gauge.
QString ResetQuestion(const ResetTexts& texts, const std::vector<Gauge>& gauges, const QDateTime& now);

}  // namespace ServiceReminder
