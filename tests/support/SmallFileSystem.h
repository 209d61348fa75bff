#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of a few pages that a test can fill up and free again: a
// tmpfs mounted for the guard's lifetime on a folder of the test's (which it
// hides) or on a temporary folder of its own. Mounting needs root (or
// CAP_SYS_ADMIN); where it is refused, Mounted() is false and Reason() says
// why, so the test can skip.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(int kibibytes = 64, const QString& mountPoint = QString());
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  QString Reason() const { return reason_; }
  QString Path() const { return path_; }
  QString FilePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

  // Takes every free byte with a filler file, so the next write fails.
  void Fill();
  // Removes the filler again.
  void Free();

 private:
  QTemporaryDir folder_;
  QString path_;
  bool mounted_ = false;
  QString reason_;
};
