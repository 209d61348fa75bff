#include "platform/Registry.h"

#include <QSettings>

namespace {

QString ValuePath(const QString& subkey, const QString& name) {
  return subkey.isEmpty() ? name : subkey + QLatin1Char('/') + name;
}

}  // namespace

namespace Registry {

std::optional<qint64> ReadInteger(const QString& subkey, const QString& name) {
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (settings.status() != QSettings::NoError) return std::nullopt;
  const QVariant value = settings.value(ValuePath(subkey, name));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return number;
}

bool WriteInteger(const QString& subkey, const QString& name, qint64 value) {
  QSettings settings(QStringLiteral("QMVeltrano"), QStringLiteral("QMAlignor"));
  if (settings.status() != QSettings::NoError || !settings.isWritable()) return false;
  settings.setValue(ValuePath(subkey, name), value);
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace Registry
