#pragma once

#include <QString>

// The manual: "ManualQMAlignora_<language>.pdf" in the folder "manuals" of a
// working directory, else the English one.
namespace ManualLookup {

struct Found {
  bool folderExists = false;  // without the folder there is nothing to report
  QString path;               // absolute; empty when neither file is readable
};

// A language code that could step out of the folder names no file.
Found Find(const QString& workingDirectory, const QString& language);

// Hands a document to the viewer the system associates with its type. The
// path goes as one whole file URL, never through a command interpreter.
void OpenDocument(const QString& absolutePath);

}  // namespace ManualLookup
