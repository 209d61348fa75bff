#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

// A small file system that is full: a tmpfs mounted on a folder of its own
// and filled to the last block. Mounting needs root; Available() is false
// otherwise and Reason() says why.
class FullFileSystem {
 public:
  FullFileSystem() {
    if (!outer_.isValid()) {
      reason_ = QStringLiteral("no temporary folder");
      return;
    }
    path_ = outer_.filePath(QStringLiteral("full"));
    QDir().mkpath(path_);
    if (mount("tmpfs", path_.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
      reason_ = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    mounted_ = true;
    QFile filler(QDir(path_).filePath(QStringLiteral("filler")));
    if (filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
      const QByteArray block(4096, 'x');
      while (filler.write(block) == block.size()) {
      }
    }
  }
  ~FullFileSystem() {
    if (mounted_) umount(path_.toLocal8Bit().constData());
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool Available() const { return mounted_; }
  QString Reason() const { return reason_; }
  QString FilePath(const QString& name) const { return QDir(path_).filePath(name); }
  // The names in it besides the filler.
  QStringList Entries() const {
    QStringList names = QDir(path_).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("filler"));
    return names;
  }

 private:
  QTemporaryDir outer_;
  QString path_;
  QString reason_;
  bool mounted_ = false;
};
