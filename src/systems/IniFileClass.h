#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

class QTextStream;

// Reads a settings file in INI form into memory and answers typed queries for
// a key of a section, each with a default for a missing section or key. Any
// section and key can be asked for; the reader never writes.
//
// Syntax: a ";" in the first column starts a comment line; "[name]" (word
// characters, then only white space) starts or continues a section; "key =
// value" from the first column sets a key of the current section, the value
// running to the end of the line. Key lines before the first section and lines
// of any other form are dropped without notice. Section and key names match
// whatever the case of their letters, as settings files written by hand
// expect.
class IniFileClass {
 public:
  // Reads the whole file; false, and nothing changed, when it cannot be opened.
  bool Open(const QString& path);

  bool HasAttribute(const QString& section, const QString& key) const;
  QString GetAttributeStr(const QString& section, const QString& key, const QString& defaultValue) const;
  // The number the value begins with, truncated toward zero (0 when it begins
  // with none).
  std::int64_t GetAttributeInt(const QString& section, const QString& key, std::int64_t defaultValue) const;
  // True exactly when the value begins with the number 1 ("1", "1.0").
  bool GetAttributeBool(const QString& section, const QString& key, bool defaultValue) const;
  double GetAttributeDouble(const QString& section, const QString& key, double defaultValue) const;

  // The number a text begins with, as the reader converts values: optional
  // leading white space and sign, digits with an optional fraction and
  // exponent; 0 when the text begins with no number.
  static double TextToNumber(const QString& text);

 private:
  void ParseStream(QTextStream& stream);

  // Names in lower case.
  QHash<QString, QHash<QString, QString>> Sections;
};
