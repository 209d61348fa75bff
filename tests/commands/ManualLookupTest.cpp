/*
 * Tests ManualLookup. Find reports whether a "manuals" folder exists under the work folder and
 * picks the language's PDF, falling back to the English one. OpenDocument hands a path to the
 * viewer as a local-file URL, which DocumentCatcher records.
 */
#include "commands/ManualLookup.h"

#include "DocumentCatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An empty file is enough for the lookups. An ASSERT failure inside this void helper leaves only
// Touch, not the test.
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
  // "DE" falls back to the English file until a DE file exists.
  EXPECT_EQ(ManualLookup::Find(work, "DE").path, english);
  Touch(manuals.filePath("ManualQMAlignora_DE.pdf"));
  EXPECT_EQ(ManualLookup::Find(work, "DE").path, manuals.absoluteFilePath("ManualQMAlignora_DE.pdf"));

  // A code that steps out of the folder names no file, even one that is there.
  Touch(QDir(work).filePath("ManualQMAlignora_x.pdf"));
  // Each code either leaves the folder or names a subfolder, so Find falls back to English and
  // never returns the file made one level up.
  for (const char* code : {"../manuals/../x", "..", "a/b", "a\\b"}) {
    EXPECT_EQ(ManualLookup::Find(work, code).path, english) << code;
  }
}

// "#" and "?" in a folder name would cut a URL built from text.
TEST(ManualLookup, ADocumentGoesToTheViewerAsOneWholeFileUrl) {
  DocumentCatcher catcher;
  const QString path = "/tmp/a b&c #2?x/manuals/ManualQMAlignora_EN.pdf";
  ManualLookup::OpenDocument(path);
  // Exactly one URL must be caught, and it must map back to the whole path, with nothing split off
  // at "#".
  ASSERT_EQ(catcher.Opened.size(), 1);
  EXPECT_TRUE(catcher.Opened[0].isLocalFile());
  EXPECT_EQ(catcher.Opened[0].toLocalFile(), path);
  EXPECT_TRUE(catcher.Opened[0].fragment().isEmpty());
}

}  // namespace
