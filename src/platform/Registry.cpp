/*
 * Stores per-user integers through QSettings. Every call opens the store under the same
 * organization and application names and rejects names that would escape their subkey. Before
 * reading or writing, it checks that an existing store file is readable. ValuePath joins names
 * into QSettings paths, and writes sync at once and report the store's status afterwards.
 */
#include "platform/Registry.h"

#include <QFileInfo>
#include <QSettings>

namespace {

bool Refused(const QString& text) { return text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')); }

// Joins the parts with the QSettings group separator: ("GaugeCheck", "Limit") gives
// "GaugeCheck/Limit", and either part alone is used as it stands.
QString ValuePath(const QString& subkey, const QString& name) {
  if (subkey.isEmpty()) return name;
  return name.isEmpty() ? subkey : subkey + QLatin1Char('/') + name;
}

// A store that is there but no readable file (a folder in its place, no read
// right) must not pass for an empty one: what it holds would be overwritten.
bool StoreReadable(const QSettings& settings) {
  if (settings.status() != QSettings::NoError) return false;
  const QFileInfo file(settings.fileName());
  // An absent file counts as readable because it is an empty store that is still to be created.
  return !file.exists() || (file.isFile() && file.isReadable());
}

}  // namespace

namespace Registry {

ReadResult Read(const QString& subkey, const QString& name) {
  // Both parts empty would give an empty path, which names no value, so that case is refused too.
  if (Refused(subkey) || Refused(name) || (subkey.isEmpty() && name.isEmpty())) return {ReadStatus::Unreadable, 0};
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (!StoreReadable(settings)) return {ReadStatus::Unreadable, 0};
  const QVariant value = settings.value(ValuePath(subkey, name));
  if (!value.isValid()) return {ReadStatus::Missing, 0};
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  // The status separates Found from Missing; ok only decides whether the number or 0 is returned.
  return {ReadStatus::Found, ok ? number : 0};
}

std::optional<qint64> ReadInteger(const QString& subkey, const QString& name) {
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (Refused(subkey) || Refused(name) || !StoreReadable(settings)) return std::nullopt;
  bool ok = false;
  const qint64 number = settings.value(ValuePath(subkey, name)).toLongLong(&ok);
  // Missing, non-integer and unreadable values all give nothing, since toLongLong fails on an
  // invalid QVariant.
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool WriteInteger(const QString& subkey, const QString& name, qint64 value) {
  if (Refused(subkey) || Refused(name) || (subkey.isEmpty() && name.isEmpty())) return false;
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (!StoreReadable(settings) || !settings.isWritable()) return false;
  settings.setValue(ValuePath(subkey, name), value);
  settings.sync();
  // The status is read after sync so that a failed file write is reported.
  return settings.status() == QSettings::NoError;
}

std::vector<ReadResult> ReadAll(const QString& subkey, const QStringList& names) {
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  // The store and the subkey are checked once. Each name is then checked on its own, so a refused
  // name marks only its own slot Unreadable.
  const bool readable = StoreReadable(settings) && !Refused(subkey);
  std::vector<ReadResult> results;
  for (const QString& name : names) {
    if (!readable || Refused(name) || (subkey.isEmpty() && name.isEmpty())) {
      results.push_back({ReadStatus::Unreadable, 0});
      continue;
    }
    const QVariant value = settings.value(ValuePath(subkey, name));
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // A default ReadResult is Missing with 0.
    results.push_back(value.isValid() ? ReadResult{ReadStatus::Found, ok ? number : 0} : ReadResult{});
  }
  return results;
}

bool WriteAll(const QString& subkey, const std::vector<std::pair<QString, qint64>>& values) {
  if (Refused(subkey)) return false;
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (!StoreReadable(settings) || !settings.isWritable()) return false;
  bool all = true;
  for (const auto& [name, value] : values) {
    if (Refused(name) || (subkey.isEmpty() && name.isEmpty())) {
      all = false;
      continue;
    }
    settings.setValue(ValuePath(subkey, name), value);
  }
  settings.sync();
  // Refused names do not stop the others from being written, but they still make the result false.
  return all && settings.status() == QSettings::NoError;
}

QString StorePath() { return QSettings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor")).fileName(); }

}  // namespace Registry
