/*
 * Checks the about box: the version text built from three numbers and a stage code, the window's
 * title, labels, picture and fixed size, and that only its OK button closes it. The StageCode
 * fixture puts the application's stage code back to 3 after each test that changes it.
 */
#include "dialogs/setup/winAbout.h"

#include "platform/ApplicationCore.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StageCode : public ::testing::Test {
 protected:
  void TearDown() override { App().SetStageCode(3); }
};

TEST(winAboutVersion, NumbersInFullAndTheDevelopmentPrefix) {
  // Stages 3, 2 and 1 all give the bare numbers, and only 0 adds the prefix. The last case shows
  // the numbers are neither padded nor cut.
  struct Case {
    int major, minor, bug, stage;
    const char* text;
  } cases[] = {
      {2, 5, 2, 3, "2.5.2"},
      {2, 5, 2, 2, "2.5.2"},
      {2, 5, 2, 1, "2.5.2"},
      {2, 5, 2, 0, "Betaversion: Zedize dev 2.5.2"},
      {10, 0, 12, 3, "10.0.12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winAbout::VersionText(c.major, c.minor, c.bug, c.stage), QString::fromLatin1(c.text)) << c.text;
  }
}

TEST_F(StageCode, TheBoxShowsTitleNameAndVersion) {
  App().SetStageCode(3);
  winAbout about(2, 5, 2);
  about.show();
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Alignora"));
  EXPECT_EQ(about.lName()->text(), QStringLiteral("QM Alignora"));
  EXPECT_EQ(about.lVersion()->text(), QStringLiteral("2.5.2"));
  EXPECT_EQ(about.pbClose()->text(), QStringLiteral("OK"));
  EXPECT_FALSE(about.Label1()->isEnabled());
  EXPECT_FALSE(about.Canvas1()->pixmap().isNull());
  EXPECT_EQ(about.size(), QSize(350, 400));

  App().SetStageCode(0);
  winAbout development(2, 5, 2);
  EXPECT_EQ(development.lVersion()->text(), QStringLiteral("Betaversion: Zedize dev 2.5.2"));
}

// Return, Enter and Escape reach the focused OK button yet leave the box open. Only a click hides
// it.
TEST_F(StageCode, ReturnAndEscapeLeaveItOpenOKClosesIt) {
  winAbout about(2, 5, 2);
  about.show();
  about.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
  // The button is the one control that takes the focus; the keys go to it.
  ASSERT_EQ(QApplication::focusWidget(), about.pbClose());
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  EXPECT_TRUE(about.isVisible());
  about.pbClose()->click();
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
