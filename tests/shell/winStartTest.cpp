/*
 * Checks the start window that comes before the main window: its texts, size and logo, that every
 * text fits its room, that keys alone press no button, and what Confirm and Cancel leave behind,
 * including the first-run folder and database and a database path that cannot be opened. Each test
 * gets a freshly shown window and recorded dialogs. Teardown closes the start window and any main
 * window, then deletes closed windows.
 */
#include "LayoutCheck.h"
#include "ShellTestSupport.h"

#include "shell/winStart.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StartWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    start = new winStart;
    start->show();
  }
  // Main windows are closed too, since Confirm may have opened one, so no window survives into the
  // next test.
  void TearDown() override {
    if (start) start->close();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<winMain*>(widget)) main->close();
    }
    DeleteClosedWindows();
  }

  // Counts only main windows that report themselves open, so a closed one still waiting for
  // deletion is not counted.
  static int OpenMainWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<winMain*>(widget); main && main->IsOpen()) ++count;
    }
    return count;
  }

  RecordingDialogs dialogs;
  // A guarded pointer, so tests can see that the window was deleted: it turns null once that
  // happens, and TearDown then skips closing it.
  QPointer<winStart> start;
};

TEST_F(StartWindow, ShowsVersionWarningAndLogo) {
  EXPECT_EQ(start->lSoftwareVersion()->text(), "Version 2.5.2");
  EXPECT_EQ(start->lWarning()->text(),
            "Read full instructions in manual before use! Press the Button \"Confirm\" to confirm you have read and "
            "applied the instructions.");
  EXPECT_EQ(start->pbAccept()->text(), "Confirm");
  EXPECT_EQ(start->pbDecline()->text(), "Cancel");
  EXPECT_EQ(start->size(), QSize(600, 400));
  EXPECT_TRUE(start->windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_FALSE(start->cLogo()->pixmap().isNull());
  EXPECT_EQ(start->cLogo()->pixmap().size(), QSize(250, 60));
  EXPECT_EQ(start->cLogo()->geometry(), QRect(330, 20, 250, 60));
}

TEST_F(StartWindow, EveryTextFitsItsRoom) {
  const QStringList faults = TextsWiderThanTheirRoom(*start);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST_F(StartWindow, ReturnAndEscapePressNoButton) {
  start->activateWindow();
  start->pbAccept()->setFocus();
  QTest::keyClick(start, Qt::Key_Return);
  QTest::keyClick(start, Qt::Key_Escape);
  EXPECT_TRUE(start->isVisible());
  EXPECT_EQ(OpenMainWindows(), 0);
}

TEST_F(StartWindow, ConfirmOpensOneMainWindowAndCloses) {
  start->pbAccept()->click();
  EXPECT_EQ(OpenMainWindows(), 1);
  EXPECT_TRUE(winMain::Instance()->isVisible());
  DeleteClosedWindows();
  EXPECT_FALSE(start);
}

TEST_F(StartWindow, CancelStillSetsUpTheFirstRunAndLeavesNoWindow) {
  start->pbDecline()->click();
  DeleteClosedWindows();
  EXPECT_FALSE(start);
  EXPECT_EQ(OpenMainWindows(), 0);
  EXPECT_TRUE(QFileInfo(IconFolder()).isDir());
  EXPECT_TRUE(QFileInfo(DatabasePath()).isFile());
}

TEST_F(StartWindow, ConfirmShowsNoMainWindowWithoutItsDatabase) {
  // With a folder at the database path, opening the database fails, so Confirm must report that
  // and open no main window.
  QDir().mkpath(DatabasePath());  // a folder where the file should be
  start->pbAccept()->click();
  EXPECT_EQ(dialogs.Messages, QStringList{"Error: Failed opening database file"});
  EXPECT_EQ(OpenMainWindows(), 0);
  DeleteClosedWindows();
  EXPECT_FALSE(start);
}

}  // namespace
