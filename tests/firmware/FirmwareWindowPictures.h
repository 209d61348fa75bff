#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Pictures of the windows for a look by eye: written only when
// ALIGNORA_PICTURE_DIR names a folder.
inline QString PictureFolder() { return qEnvironmentVariable("ALIGNORA_PICTURE_DIR"); }

inline bool SavePicture(QWidget& window, const QString& name) {
  window.show();
  return window.grab().save(QDir(PictureFolder()).filePath(name));
}
