/*
 * Keeps one process-wide table from key to text, filled by a translation through SetTextConstant.
 * TextConstant returns the installed text for a key, or else the UTF-8 English default.
 */
#include "platform/TextConstants.h"

#include <QHash>

namespace {
QHash<QString, QString>& Table() {
  static QHash<QString, QString> table;
  return table;
}
}  // namespace

QString TextConstant(const char* key, const char* english) {
  const auto& table = Table();
  // The lookup is skipped while nothing is installed.
  if (!table.isEmpty()) {
    auto it = table.constFind(QString::fromLatin1(key));
    if (it != table.constEnd()) return *it;
  }
  return QString::fromUtf8(english);
}

void SetTextConstant(const QString& key, const QString& text) { Table().insert(key, text); }

void ClearTextConstants() { Table().clear(); }
