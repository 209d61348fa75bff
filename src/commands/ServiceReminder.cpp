#include "commands/ServiceReminder.h"

#include "platform/Registry.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kLineEnd = QStringLiteral("\n");
const QString kSubkey = QStringLiteral("GaugeCheck");

}  // namespace

namespace ServiceReminder {

int Level(double remainingWeeks) {
  if (std::isnan(remainingWeeks) || remainingWeeks >= 6.0) return 0;
  if (remainingWeeks >= 3.0) return 1;
  if (remainingWeeks >= 0.0) return 2;
  return 3;
}

QDateTime DueDate(const QDateTime& revision) { return revision.addSecs(kServiceIntervalSeconds); }

QString ShortDate(const QDateTime& date) { return QLocale().toString(date.date(), QLocale::ShortFormat); }

bool Ready(const std::vector<Gauge>& gauges) {
  for (const Gauge& gauge : gauges) {
    if (!gauge.Revision) return false;
  }
  return true;
}

bool UpdateLevels(const std::vector<Gauge>& gauges, const QDateTime& now) {
  bool remind = false;
  const double nowSeconds = static_cast<double>(now.toSecsSinceEpoch());
  for (const Gauge& gauge : gauges) {
    if (!gauge.Revision) continue;
    const double due = static_cast<double>(gauge.Revision->toSecsSinceEpoch() + kServiceIntervalSeconds);
    const int level = Level((due - nowSeconds) / kWeekSeconds);
    const Registry::ReadResult stored = Registry::Read(kSubkey, gauge.UniqueID);
    if (stored.status != Registry::ReadStatus::Unreadable) Registry::WriteInteger(kSubkey, gauge.UniqueID, level);
    const qint64 previous = stored.status == Registry::ReadStatus::Found ? stored.value : 0;
    if (previous < level || level == 3) remind = true;
  }
  return remind;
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
