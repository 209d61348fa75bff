/*
 * Tests the main window's frame: its state on opening, its captions and tab titles, where each
 * control sits, what a menu bar changes, where log lines go, and how the single window instance
 * lives and ends. One table, kPlaced, drives the placement checks. InWindow measures where a
 * control actually is, and Grown works out where it should be after the window grows. Each fixture
 * holds a RecordingDialogs and a MainWindowGuard, so every test starts with a fresh, open main
 * window.
 */
#include "ShellTestSupport.h"

#include "overview/ccDataOverview.h"
#include "platform/ApplicationCore.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row per checked control. The accessor is a lambda, so the table can exist before any window
// does and is resolved against each test's own window.
struct Placed {
  const char* name;
  std::function<QWidget*(winMain&)> control;
  QRect rect;  // in window coordinates at the design size
  int tab;     // the page that must be shown first, -1 for none
};

// Positions are taken relative to the central widget, not the window frame. A menu bar above the
// content therefore leaves them unchanged, which the menu bar test depends on.
QRect InWindow(winMain& window, QWidget* control) {
  return QRect(control->mapTo(window.centralWidget(), QPoint(0, 0)), control->size());
}

const Placed kPlaced[] = {
    {"pmSystems", [](winMain& w) { return w.pmSystems(); }, {15, 15, 200, 30}, -1},
    {"pbStartSystemBT", [](winMain& w) { return w.pbStartSystemBT(); }, {445, 15, 100, 34}, -1},
    {"pbStopSystem", [](winMain& w) { return w.pbStopSystem(); }, {675, 15, 100, 34}, -1},
    {"Separator1", [](winMain& w) { return w.Separator1(); }, {15, 55, 970, 4}, -1},
    {"pmVehicles", [](winMain& w) { return w.pmVehicles(); }, {230, 15, 200, 30}, -1},
    {"pbStartSystemCAN", [](winMain& w) { return w.pbStartSystemCAN(); }, {560, 15, 100, 34}, -1},
    {"tbMainPanel", [](winMain& w) { return w.tbMainPanel(); }, {130, 70, 855, 565}, -1},
    {"tfLog", [](winMain& w) { return w.tfLog(); }, {140, 125, 835, 500}, 5},
    {"ccWeightDataOverview", [](winMain& w) { return w.ccWeightDataOverview(); }, {140, 125, 835, 500}, 1},
    {"ccInclinationDataOverview", [](winMain& w) { return w.ccInclinationDataOverview(); }, {140, 125, 835, 500}, 2},
    {"ccAllDataOverview", [](winMain& w) { return w.ccAllDataOverview(); }, {140, 125, 835, 500}, 0},
    {"gpTara", [](winMain& w) { return w.gpTara(); }, {15, 70, 100, 110}, -1},
    {"pbTaraClear", [](winMain& w) { return w.pbTaraClear(); }, {25, 135, 80, 34}, -1},
    {"pbTaraSet", [](winMain& w) { return w.pbTaraSet(); }, {25, 90, 80, 34}, -1},
    {"tfComment", [](winMain& w) { return w.tfComment(); }, {790, 15, 195, 34}, -1},
    {"pbSaveSetup", [](winMain& w) { return w.pbSaveSetup(); }, {15, 545, 100, 34}, -1},
    {"pbFullscreen", [](winMain& w) { return w.pbFullscreen(); }, {15, 595, 100, 34}, -1},
    {"gpLaser", [](winMain& w) { return w.gpLaser(); }, {15, 190, 100, 110}, -1},
    {"pbToeLaserOn", [](winMain& w) { return w.pbToeLaserOn(); }, {25, 210, 80, 34}, -1},
    {"pbToeLaserOff", [](winMain& w) { return w.pbToeLaserOff(); }, {25, 255, 80, 34}, -1},
    {"gpLaserTri", [](winMain& w) { return w.gpLaserTri(); }, {15, 310, 100, 110}, -1},
    {"pbTriLaserOn", [](winMain& w) { return w.pbTriLaserOn(); }, {25, 330, 80, 34}, -1},
    {"pbTriLaserOff", [](winMain& w) { return w.pbTriLaserOff(); }, {25, 375, 80, 34}, -1},
};

// Where each control is after the window grew by (dw, dh): anchored right
// and left it widens, anchored on all four it grows both ways, anchored at the
// bottom it moves down; the rest stays.
QRect Grown(const Placed& placed, int dw, int dh) {
  // Worked examples for a growth of 300x150: tfComment {790,15,195,34} becomes {790,15,495,34},
  // tbMainPanel {130,70,855,565} becomes {130,70,1155,715}, and pbSaveSetup moves from y 545 to y
  // 695.
  const QString name = QLatin1String(placed.name);
  QRect rect = placed.rect;
  if (name == "Separator1" || name == "tfComment") rect.setWidth(rect.width() + dw);
  // Every control on a tab page (tab >= 0) grows in both directions, just as the tab widget that
  // holds it does.
  if (name == "tbMainPanel" || placed.tab >= 0) rect.setSize(rect.size() + QSize(dw, dh));
  if (name == "pbSaveSetup" || name == "pbFullscreen") rect.translate(0, dh);
  return rect;
}

class MainWindowFrame : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dialogs exists before the window opens and outlives
  // it when the fixture is torn down.
  RecordingDialogs dialogs;
  MainWindowGuard window;
};

TEST_F(MainWindowFrame, OpensAsDesigned) {
  ASSERT_TRUE(window->IsOpen());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Alignora");
  // The content keeps its design size below the menu bar.
  window->layout()->activate();
  EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 650));
  // The window's height is the 650-pixel content plus the menu bar, whatever that bar measures.
  // Setting the minimum to this size keeps the window from shrinking below its design.
  EXPECT_EQ(window->size(), QSize(1000, 650 + window->menuBar()->height()));
  EXPECT_EQ(window->minimumSize(), window->size());
  EXPECT_EQ(window->tbMainPanel()->currentIndex(), 0);
  EXPECT_FALSE(window->gpLaser()->isVisible());
  EXPECT_FALSE(window->gpLaserTri()->isVisible());
  EXPECT_TRUE(window->tfLog()->toPlainText().isEmpty());
  EXPECT_FALSE(window->tfLog()->isReadOnly());
  EXPECT_TRUE(window->GUIUpdateTimer()->isActive());
  EXPECT_EQ(window->GUIUpdateTimer()->interval(), 50);
  EXPECT_TRUE(window->DebugLogTimer()->isActive());
  EXPECT_EQ(window->DebugLogTimer()->interval(), 5000);
}

TEST_F(MainWindowFrame, CaptionsAndTabs) {
  EXPECT_EQ(window->pbStartSystemBT()->text(), QStringLiteral("Start (BT)\r"));
  EXPECT_EQ(window->pbStartSystemCAN()->text(), "Start (CAN)");
  EXPECT_EQ(window->pbStopSystem()->text(), "Stop");
  EXPECT_EQ(window->gpTara()->title(), "Zero Adjust");
  EXPECT_EQ(window->pbTaraSet()->text(), "Set");
  EXPECT_EQ(window->pbTaraClear()->text(), "Clear");
  EXPECT_EQ(window->pbSaveSetup()->text(), "Save Setup");
  EXPECT_EQ(window->pbFullscreen()->text(), "Fullscreen");
  EXPECT_EQ(window->gpLaser()->title(), "Laser");
  EXPECT_EQ(window->gpLaserTri()->title(), "Laser Height");
  for (QPushButton* on : {window->pbToeLaserOn(), window->pbTriLaserOn()}) EXPECT_EQ(on->text(), "On");
  for (QPushButton* off : {window->pbToeLaserOff(), window->pbTriLaserOff()}) EXPECT_EQ(off->text(), "Off");

  // "&&" shows as one ampersand on the tab.
  const QStringList tabs{"All data", "Weight && Ride Height", "Camber && Toe Angle", "Zedize", "Status", "Log"};
  // The count is asserted first so that the loop never asks tabText for an index the widget lacks.
  ASSERT_EQ(window->tbMainPanel()->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(window->tbMainPanel()->tabText(i), tabs[i]) << i;
}

TEST_F(MainWindowFrame, ControlsSitWhereDesignedAndFollowTheirAnchors) {
  const QSize design = window->minimumSize();
  // The first pass checks the design size. The second pass checks the anchors after the window
  // grows by 300x150.
  for (const QSize grow : {QSize(0, 0), QSize(300, 150)}) {
    window->resize(design + grow);
    for (const Placed& placed : kPlaced) {
      // The page named in the row is made current before its control is measured.
      if (placed.tab >= 0) window->tbMainPanel()->setCurrentIndex(placed.tab);
      QWidget* control = placed.control(*window.get());
      EXPECT_EQ(InWindow(*window.get(), control), Grown(placed, grow.width(), grow.height()))
          << placed.name << " grown by " << grow.width() << "x" << grow.height();
    }
  }
  // A size below the minimum is raised back to it, so asking for 800x500 leaves the design size.
  window->resize(800, 500);
  EXPECT_EQ(window->size(), design);
}

TEST_F(MainWindowFrame, AMenuBarAddsToTheWindowAndTakesNothingFromTheContent) {
  // setMenuBar hands ownership of the bar to the window, so the test never deletes it.
  auto* bar = new QMenuBar;
  bar->addMenu(QStringLiteral("&File"));
  window->setMenuBar(bar);
  bar->show();
  window->layout()->activate();
  EXPECT_EQ(window->centralWidget()->size(), QSize(1000, 650));
  EXPECT_GT(window->height(), 650);
  for (const Placed& placed : kPlaced) {
    // Rows on tab pages are skipped, because this test never switches pages.
    if (placed.tab >= 0) continue;
    EXPECT_EQ(InWindow(*window.get(), placed.control(*window.get())), placed.rect) << placed.name;
  }
}

TEST_F(MainWindowFrame, LogLinesLandOnTheLogPage) {
  window->LogMessage(QStringLiteral("first"));
  App().LogMessage(window.get(), QStringLiteral("second"), 3);
  const QStringList lines = window->tfLog()->toPlainText().split(QLatin1Char('\n'));
  // Two lines, each ending in an end of line, split into three parts, the last of them empty.
  ASSERT_EQ(lines.size(), 3);  // each line ends with an end of line
  EXPECT_EQ(lines[0], "first");
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": winMain.winMain: second"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].isEmpty());
}

// A line from before the window waits for its log page; one from after the
// window has closed goes nowhere and opens no window.
TEST(MainWindowLog, LinesBeforeTheWindowLandOnItsPageAndLinesAfterItOpenNone) {
  // No fixture is used here, because the early line must be logged before any main window exists.
  RecordingDialogs dialogs;
  App().LogMessage(winMain::kClassName, QStringLiteral("early"), 0);
  // The QPointer turns null once the window is deleted, and the check at the end relies on that.
  QPointer<winMain> window(winMain::Instance());
  EXPECT_TRUE(window->tfLog()->toPlainText().contains(QStringLiteral(": winMain.winMain: early")));
  window->close();
  App().LogMessage(winMain::kClassName, QStringLiteral("late"), 0);
  // No open main window may appear among the top-level widgets, which shows the late line did not
  // reopen one.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const auto* main = qobject_cast<winMain*>(widget);
    EXPECT_TRUE(!main || !main->IsOpen());
  }
  DeleteClosedWindows();
  EXPECT_FALSE(window);
}

TEST_F(MainWindowFrame, InstanceIsTheOneOpenWindowUntilItCloses) {
  EXPECT_EQ(winMain::Instance(), window.get());
  // A second call returns the same window rather than creating another.
  EXPECT_EQ(winMain::Instance(), window.get());
  window->close();
  EXPECT_FALSE(window->IsOpen());
  // Once the first window has closed, a new guard gets a window that is open again.
  MainWindowGuard next;
  EXPECT_NE(next.get(), nullptr);
  EXPECT_TRUE(next->IsOpen());
}

}  // namespace
