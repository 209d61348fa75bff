/*
 * Computes each gauge's reminder level from its last service date and compares it with the level
 * kept for it under "GaugeCheck" through Registry. CheckLevels reads every stored level in one
 * call and works out whether to remind and which levels changed. StoreLevels then writes only
 * those, and UpdateLevels runs both in that order. Gauges without a Revision are skipped by the
 * checks and the reminder text, but the reset question still names them.
 */
#include "commands/ServiceReminder.h"

#include "platform/Registry.h"

#include <QLocale>

#include <cmath>
#include <map>

namespace {

const QString kLineEnd = QStringLiteral("\n");
const QString kSubkey = QStringLiteral("GaugeCheck");

}  // namespace

namespace ServiceReminder {

int Level(double remainingWeeks) {
  // NaN fails every comparison below, so without this test it would fall through to 3; here it
  // reads as 0.
  if (std::isnan(remainingWeeks) || remainingWeeks >= 6.0) return 0;
  if (remainingWeeks >= 3.0) return 1;
  if (remainingWeeks >= 0.0) return 2;
  return 3;
}

QDateTime DueDate(const QDateTime& revision) { return revision.addSecs(kServiceIntervalSeconds); }

QString ShortDate(const QDateTime& date) { return QLocale().toString(date.date(), QLocale::ShortFormat); }

QString LevelName(const QString& uniqueID, qint64 systemRowID, int position) {
  // With no uniqueID, system row 3 and position 1 give "SYSTEM_3_POSITION_1".
  if (!uniqueID.isEmpty()) return uniqueID;
  return QStringLiteral("SYSTEM_%1_POSITION_%2").arg(systemRowID).arg(position);
}

bool Ready(const std::vector<Gauge>& gauges) {
  for (const Gauge& gauge : gauges) {
    if (!gauge.Revision) return false;
  }
  // An empty list is ready.
  return true;
}

// All levels are read in one pass; a gauge that shares its name with one
// before it (one address configured twice) sees what that one left.
LevelCheck CheckLevels(const std::vector<Gauge>& gauges, const QDateTime& now) {
  QStringList names;
  for (const Gauge& gauge : gauges) {
    if (gauge.Revision) names << gauge.UniqueID;
  }
  const std::vector<Registry::ReadResult> stored = Registry::ReadAll(kSubkey, names);
  struct Value {
    std::optional<qint64> before;  // in the store before this check
    qint64 after = 0;
  };
  std::map<QString, Value> values;
  LevelCheck check;
  const double nowSeconds = static_cast<double>(now.toSecsSinceEpoch());
  std::size_t index = 0;
  for (const Gauge& gauge : gauges) {
    if (!gauge.Revision) continue;
    // stored follows names, which hold only the gauges with a Revision, in this same order, so the
    // index advances only past those.
    const Registry::ReadResult& read = stored[index++];
    const double due = static_cast<double>(gauge.Revision->toSecsSinceEpoch() + kServiceIntervalSeconds);
    // A service 360 days ago leaves 5 days, 432000 s, about 0.71 weeks: level 2.
    const int level = Level((due - nowSeconds) / kWeekSeconds);
    // A level not found, or one that could not be read, counts as 0, so any level above 0 reminds
    // at the first check.
    qint64 previous = read.status == Registry::ReadStatus::Found ? read.value : 0;
    if (read.status != Registry::ReadStatus::Unreadable) {
      auto [value, first] = values.try_emplace(gauge.UniqueID);
      if (first && read.status == Registry::ReadStatus::Found) value->second.before = read.value;
      // A repeated name compares with the level the earlier gauge of that name just set, and its
      // own level then replaces it.
      if (!first) previous = value->second.after;
      value->second.after = level;
    }
    if (previous < level || level == 3) check.remind = true;
  }
  // A level the store already holds is not written again.
  for (const auto& [name, value] : values) {
    // An empty optional compares unequal to any value, so a name with nothing stored before is
    // written even when its level is 0.
    if (value.before != value.after) check.changed.emplace_back(name, value.after);
  }
  return check;
}

void StoreLevels(const LevelCheck& check) {
  if (!check.changed.empty()) Registry::WriteAll(kSubkey, check.changed);
}

bool UpdateLevels(const std::vector<Gauge>& gauges, const QDateTime& now) {
  const LevelCheck check = CheckLevels(gauges, now);
  StoreLevels(check);
  return check.remind;
}

QString ReminderText(const QString& header, const std::vector<Gauge>& gauges) {
  QString text = header + QStringLiteral(": ");
  for (const Gauge& gauge : gauges) {
    if (gauge.Revision) text += gauge.Name + QStringLiteral(" -> ") + ShortDate(DueDate(*gauge.Revision)) + kLineEnd;
  }
  return text;
}

QString ResetQuestion(const ResetTexts& texts, const std::vector<Gauge>& gauges, const QDateTime& now) {
  QString text = texts.CurrentDateIs + QStringLiteral(": ") + ShortDate(now) + kLineEnd +
                 texts.ResetServiceIntervalFor + kLineEnd + kLineEnd;
  for (const Gauge& gauge : gauges) {
    if (!gauge.Revision) {
      text += gauge.Name + kLineEnd + kLineEnd;
      continue;
    }
    text += gauge.Name + kLineEnd + texts.LastService + QStringLiteral(": ") + ShortDate(*gauge.Revision) +
            QStringLiteral(" ") + texts.NextService + QStringLiteral(" ") + ShortDate(DueDate(*gauge.Revision)) +
            kLineEnd + kLineEnd;
  }
  return text;
}

}  // namespace ServiceReminder
