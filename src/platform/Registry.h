#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Per-user integer values under the program's key ("QMVeltrano", "QMAlignor";
// HKEY_CURRENT_USER\SOFTWARE\QMVeltrano\QMAlignor on Windows, an INI file under
// ~/.config elsewhere). subkey is "" for the key itself or a subkey such as
// "GaugeCheck"; the empty name is the subkey's own value. Names and subkeys
// holding "/" or "\" would reach into other keys and are refused.
namespace Registry {

enum class ReadStatus {
  Found,       // the value is there; a text that is no integer reads as 0
  Missing,     // no such value: callers take 0
  Unreadable,  // the store cannot be read, or the name is refused
};

struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  qint64 value = 0;
};

ReadResult Read(const QString& subkey, const QString& name);
// The stored value; nothing when it is missing, not an integer or unreadable.
std::optional<qint64> ReadInteger(const QString& subkey, const QString& name);
// False when the value could not be stored.
bool WriteInteger(const QString& subkey, const QString& name, qint64 value);

// Several values of one subkey in one pass over the store: each stored file
// write costs milliseconds, too much for a display tick taken one at a time.
std::vector<ReadResult> ReadAll(const QString& subkey, const QStringList& names);
// False when any value could not be stored; refused names are skipped.
bool WriteAll(const QString& subkey, const std::vector<std::pair<QString, qint64>>& values);
// Where the store lies (tests take it away or make it unreadable).
QString StorePath();

}  // namespace Registry
