#pragma once

#include <QString>

#include <optional>

// Per-user integer values under the program's key ("QMVeltrano", "QMAlignor";
// HKEY_CURRENT_USER\SOFTWARE\QMVeltrano\QMAlignor on Windows, an INI file under
// ~/.config elsewhere). subkey is "" for the key itself or a subkey such as
// "GaugeCheck".
namespace Registry {

// The stored value; nothing when it is missing, not an integer or unreadable.
std::optional<qint64> ReadInteger(const QString& subkey, const QString& name);
// False when the value could not be stored.
bool WriteInteger(const QString& subkey, const QString& name, qint64 value);

}  // namespace Registry
