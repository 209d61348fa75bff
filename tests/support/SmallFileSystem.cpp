#include "SmallFileSystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

SmallFileSystem::SmallFileSystem(int kibibytes, const QString& mountPoint)
    : path_(mountPoint.isEmpty() ? folder_.path() : mountPoint) {
  const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0700";
  if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options.constData()) == 0) {
    mounted_ = true;
  } else {
    reason_ = QStringLiteral("no tmpfs could be mounted for a full disk (%1); mounting needs root")
                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
  }
}

SmallFileSystem::~SmallFileSystem() {
  // Lazily: a file a failed test left open must not keep the mount.
  if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

void SmallFileSystem::Fill() {
  const int fd = ::open(QFile::encodeName(FilePath(QLatin1String(kFiller))).constData(),
                        O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  // Pages first, then single bytes into what is left of the last page.
  const QByteArray page(4096, 'x');
  while (::write(fd, page.constData(), page.size()) > 0) {
  }
  while (::write(fd, "x", 1) > 0) {
  }
  ::close(fd);
}

void SmallFileSystem::Free() { QFile::remove(FilePath(QLatin1String(kFiller))); }
