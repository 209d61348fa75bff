/*
 * Finds the manual PDF in the working directory's manuals folder, preferring the given language
 * over English, and opens a file with the desktop's handler.
 */
#include "commands/ManualLookup.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool Readable(const QFileInfo& file) { return file.isFile() && file.isReadable(); }

// Rejects codes that could reach outside the manuals folder; a rejected code only drops the
// language candidate.
bool SafeCode(const QString& language) {
  return !language.isEmpty() && !language.contains(QLatin1Char('/')) && !language.contains(QLatin1Char('\\')) &&
         !language.contains(QStringLiteral("..")) && !language.contains(QChar(0));
}

}  // namespace

namespace ManualLookup {

Found Find(const QString& workingDirectory, const QString& language) {
  const QFileInfo folder(QDir(workingDirectory).filePath(QStringLiteral("manuals")));
  if (!folder.isDir()) return {};
  const QDir manuals(folder.absoluteFilePath());
  QStringList candidates;
  if (SafeCode(language)) candidates << QStringLiteral("ManualQMAlignora_%1.pdf").arg(language);
  candidates << QStringLiteral("ManualQMAlignora_EN.pdf");
  // With language "DE", tries ManualQMAlignora_DE.pdf first, then ManualQMAlignora_EN.pdf.
  for (const QString& name : candidates) {
    const QFileInfo file(manuals.filePath(name));
    if (Readable(file)) return {true, file.absoluteFilePath()};
  }
  // The folder exists but no candidate is readable, so the path stays empty.
  return {true, QString()};
}

void OpenDocument(const QString& absolutePath) { QDesktopServices::openUrl(QUrl::fromLocalFile(absolutePath)); }

}  // namespace ManualLookup
