#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

// Takes the "file" URLs the program hands to the system's viewer, for as
// long as it lives, so a test sees the very call that opens a document.
class DocumentCatcher : public QObject {
  Q_OBJECT
 public:
  DocumentCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~DocumentCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  QList<QUrl> Opened;

 public slots:
  void Open(const QUrl& url) { Opened << url; }
};
