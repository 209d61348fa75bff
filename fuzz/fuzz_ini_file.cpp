// Arbitrary bytes as the settings file "base", which anyone can edit: read
// through the same file path as at start-up, then every getter for the keys
// the program asks and for names taken from the input itself. The getters
// must agree with HasAttribute and never fail on a damaged value.
#include "systems/IniFileClass.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <cmath>
#include <cstdlib>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Query(const IniFileClass& ini, const QString& section, const QString& key) {
  static const QString kMissing = QStringLiteral("\x01missing");
  const bool present = ini.HasAttribute(section, key);
  const QString text = ini.GetAttributeStr(section, key, kMissing);
  if (!present) {
    Check(text == kMissing);
    Check(ini.GetAttributeInt(section, key, -7) == -7);
    Check(ini.GetAttributeDouble(section, key, 2.5) == 2.5);
    Check(ini.GetAttributeBool(section, key, true));
    return;
  }
  // A stored value holds at least one character.
  Check(!text.isEmpty() && text != kMissing);
  const double number = ini.GetAttributeDouble(section, key, 2.5);
  Check(std::isfinite(number));
  Check(number == IniFileClass::TextToNumber(text));
  Check(ini.GetAttributeBool(section, key, false) == (number == 1.0));
  const std::int64_t whole = ini.GetAttributeInt(section, key, -7);
  Check(std::abs(number) >= 9.2e18 || std::abs(static_cast<double>(whole)) <= std::abs(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryFile file;
  if (!file.isOpen()) Check(file.open());
  Check(file.resize(0) && file.seek(0));
  Check(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size));
  Check(file.flush());

  IniFileClass ini;
  Check(ini.Open(file.fileName()));

  Query(ini, QStringLiteral("caster"), QStringLiteral("toe_angle"));
  Query(ini, QStringLiteral("height"), QStringLiteral("neg_height_front"));
  Query(ini, QStringLiteral("height"), QStringLiteral("neg_height_rear"));
  Query(ini, QStringLiteral("radio"), QStringLiteral("show_signal_strength"));

  // Names from the input, each tried as a section with every other as a key.
  static const QRegularExpression word(QStringLiteral("\\w+"));
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QStringList names;
  for (auto it = word.globalMatch(text); it.hasNext() && names.size() < 12;) names << it.next().captured(0);
  for (const QString& section : names) {
    for (const QString& key : names) Query(ini, section, key);
  }
  return 0;
}
