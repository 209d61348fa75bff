#include "overview/winFull.h"

#include "overview/SoftGuiSurface.h"
#include "overview/ccDataOverview.h"

#include "OverviewTestSystem.h"
#include "RecordingGraphics.h"
#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The full-screen window as the main window makes it: a dark copy of a
// panel, flagged as full screen, shown on its own.
class winFullTest : public ::testing::Test {
 protected:
  void SetUp() override {
    copy = new ccDataOverview;
    copy->SetAssocGaugeSystem(rig.System);
    copy->SetColors(0x404040, 0x606060, 0xFFFFFF);
    copy->SetFullscreen(true);
    window.AddContainerControl(copy);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return copy->width() > 0 && copy->width() == window.width(); }));
  }

  // The exit button: the square soft button of the last paint.
  QPoint ExitButtonCentre() {
    RecordingGraphics g(copy->width(), copy->height());
    copy->RenderSoftGUI(g);
    for (const auto& op : g.OfKind(RecordingGraphics::Kind::FillRect))
      if (op.color == 0x2D94BF && op.w == op.h && op.w > 0) return QPoint(op.x + op.w / 2, op.y + op.h / 2);
    ADD_FAILURE() << "no exit button drawn";
    return {};
  }

  OverviewTestSystem rig;
  winFull window;
  QPointer<ccDataOverview> copy;
};

TEST_F(winFullTest, FillsTheScreenWithTheViewItOwns) {
  EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(window.GetContainer(), copy.data());
  EXPECT_EQ(copy->parentWidget(), &window);
  EXPECT_EQ(copy->size(), window.size());
}

TEST_F(winFullTest, EscapeClosesAndOtherKeysPassThrough) {
  for (const int key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_FALSE(press.isAccepted()) << key;
  }
  EXPECT_TRUE(window.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &escape);
  EXPECT_FALSE(escape.isAccepted());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(winFullTest, ExitButtonClosesOnceThePressIsHandled) {
  const QPoint exit = ExitButtonCentre();
  QTest::mousePress(copy->cvMainDisplay(), Qt::LeftButton, {}, exit);
  EXPECT_TRUE(window.isVisible());  // the surface is still routing the press
  ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
  QTest::mouseRelease(copy->cvMainDisplay(), Qt::LeftButton, {}, exit);
  EXPECT_FALSE(copy.isNull());  // the window still owns its view until it goes
}

TEST_F(winFullTest, LosingTheActivationCloses) {
  window.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
}

}  // namespace
