#include "commands/ManualLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ManualLookup, TheLanguageFirstThenEnglishThenNothing) {
  QTemporaryDir root;
  const QString work = QDir(root.path()).filePath("a b&c");
  ASSERT_TRUE(QDir().mkpath(work));
  EXPECT_FALSE(ManualLookup::Find(work, "EN").folderExists);

  const QDir manuals(QDir(work).filePath("manuals"));
  ASSERT_TRUE(QDir().mkpath(manuals.path()));
  EXPECT_TRUE(ManualLookup::Find(work, "EN").folderExists);
  EXPECT_TRUE(ManualLookup::Find(work, "EN").path.isEmpty());

  Touch(manuals.filePath("ManualQMAlignora_EN.pdf"));
  const QString english = manuals.absoluteFilePath("ManualQMAlignora_EN.pdf");
  EXPECT_EQ(ManualLookup::Find(work, "EN").path, english);
  EXPECT_EQ(ManualLookup::Find(work, "DE").path, english);
  Touch(manuals.filePath("ManualQMAlignora_DE.pdf"));
  EXPECT_EQ(ManualLookup::Find(work, "DE").path, manuals.absoluteFilePath("ManualQMAlignora_DE.pdf"));

  // A code that steps out of the folder names no file, even one that is there.
  Touch(QDir(work).filePath("ManualQMAlignora_x.pdf"));
  for (const char* code : {"../manuals/../x", "..", "a/b", "a\\b"}) {
    EXPECT_EQ(ManualLookup::Find(work, code).path, english) << code;
  }
}

TEST(ManualLookup, ADocumentGoesToTheInstalledOpenerAsOneWholePath) {
  QStringList opened;
  ManualLookup::SetDocumentOpener([&](const QString& path) { opened << path; });
  ManualLookup::OpenDocument("/tmp/a b&c/manuals/ManualQMAlignora_EN.pdf");
  ManualLookup::SetDocumentOpener(nullptr);
  EXPECT_EQ(opened, QStringList{"/tmp/a b&c/manuals/ManualQMAlignora_EN.pdf"});
}

}  // namespace
