/*
 * Loads a settings file in INI form into a two-level hash keyed by lower-cased section and key
 * names, then answers typed lookups from it. Open reads the file and hands the text to
 * ParseStream, which fills Sections one line at a time. Every getter first asks HasAttribute, so a
 * missing section or key returns the caller's default. The numeric getters then convert the stored
 * text through TextToNumber.
 */
#include "systems/IniFileClass.h"

#include "platform/NumberFormat.h"
#include "systems/TruncatedInteger.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <limits>

bool IniFileClass::Open(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream stream(&file);
  // Clearing happens only after the open has succeeded, so a file that cannot be read leaves the
  // earlier contents in place. A second successful Open replaces the contents rather than merging
  // with them.
  Sections.clear();
  ParseStream(stream);
  return true;
}

void IniFileClass::ParseStream(QTextStream& stream) {
  static const QRegularExpression comment(QStringLiteral("^;.*$"));
  static const QRegularExpression blank(QStringLiteral("^\\s*$"));
  static const QRegularExpression section(QStringLiteral("^\\[(\\w+)\\]\\s*$"));
  static const QRegularExpression keyLine(QStringLiteral("^(\\w+)\\s*=\\s*(.+)\\s*$"));

  QString current;
  bool inSection = false;
  QString line;
  while (stream.readLineInto(&line)) {
    if (comment.match(line).hasMatch() || blank.match(line).hasMatch()) continue;
    if (const auto header = section.match(line); header.hasMatch()) {
      current = header.captured(1).toLower();
      inSection = true;
      Sections[current];  // a repeated header goes on with the section read before
      continue;
    }
    // A key line seen before any header fails on inSection and is dropped. A key repeated within
    // one section replaces the earlier value, so the last line wins.
    if (const auto key = keyLine.match(line); key.hasMatch() && inSection) {
      Sections[current].insert(key.captured(1).toLower(), key.captured(2));
    }
  }
}

bool IniFileClass::HasAttribute(const QString& section, const QString& key) const {
  const auto it = Sections.constFind(section.toLower());
  return it != Sections.constEnd() && it->contains(key.toLower());
}

QString IniFileClass::GetAttributeStr(const QString& section, const QString& key, const QString& defaultValue) const {
  if (!HasAttribute(section, key)) return defaultValue;
  return Sections.value(section.toLower()).value(key.toLower());
}

std::int64_t IniFileClass::GetAttributeInt(const QString& section, const QString& key,
                                           std::int64_t defaultValue) const {
  if (!HasAttribute(section, key)) return defaultValue;
  // The value is truncated toward zero: "2.9" gives 2, "-2.9" gives -2, and "1e30" stays at the
  // int64 maximum.
  return TruncatedInteger(TextToNumber(GetAttributeStr(section, key, QString())));
}

bool IniFileClass::GetAttributeBool(const QString& section, const QString& key, bool defaultValue) const {
  if (!HasAttribute(section, key)) return defaultValue;
  // The comparison is exact: "1" and "1.0" give true, while "2", "0.99" and "yes" (which reads as
  // 0) give false.
  return TextToNumber(GetAttributeStr(section, key, QString())) == 1.0;
}

double IniFileClass::GetAttributeDouble(const QString& section, const QString& key, double defaultValue) const {
  if (!HasAttribute(section, key)) return defaultValue;
  return TextToNumber(GetAttributeStr(section, key, QString()));
}

// When ParseNumber finds no number at the start of the text, value_or turns the empty result into
// 0.
double IniFileClass::TextToNumber(const QString& text) { return ParseNumber(text).value_or(0.0); }
