#include "shell/winMain.h"

#include "commands/DialogOpeners.h"
#include "gauge/WheelGaugeClass.h"
#include "overview/IDataView.h"
#include "overview/ccDataOverview.h"
#include "platform/ApplicationCore.h"
#include "platform/SQLiteConnection.h"
#include "systems/CSVLogWriter.h"
#include "systems/VehicleClass.h"
#include "views/ccCasterView.h"
#include "views/ccDebugDataView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <initializer_list>
#include <limits>

namespace {

winMain* openWindow = nullptr;

QFont SizedFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

// A caption wider than its button (a wide face, a long translation) is set
// smaller rather than cut at the button's edges.
QFont FittedFont(const QFont& base, int pixels, const QString& caption, int width) {
  constexpr int kMargin = 10;  // the button's own frame and a little air
  constexpr int kSmallest = 10;
  QFont font = SizedFont(base, pixels);
  while (font.pixelSize() > kSmallest && QFontMetrics(font).horizontalAdvance(caption) > width - kMargin) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

// Buttons that stand together show their captions at one size, the one the
// widest of them fits at.
void ShareCaptionSize(std::initializer_list<QPushButton*> buttons) {
  int pixels = std::numeric_limits<int>::max();
  for (const QPushButton* button : buttons) pixels = std::min(pixels, button->font().pixelSize());
  for (QPushButton* button : buttons) button->setFont(SizedFont(button->font(), pixels));
}

// Controls are placed in window coordinates; a child of a group box or tab
// page gets its parent's offset taken off.
QRect InParent(QWidget* parent, QWidget* window, const QRect& windowRect) {
  return windowRect.translated(-parent->mapTo(window, QPoint(0, 0)));
}

// A tab page holding one control, which sits 10 pixels inside the panel's
// left, right and bottom edges and 55 pixels below its top, under the tabs.
// Where the page itself begins depends on the style's tab bar; the content
// keeps its place in the panel whatever the style.
class TabPage : public QWidget {
 public:
  TabPage(QTabWidget* panel, QWidget* content) : panel_(panel), content_(content) {
    if (content_) content_->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Place(); }
  void moveEvent(QMoveEvent*) override { Place(); }

 private:
  static constexpr int kInset = 10;
  static constexpr int kTop = 55;

  void Place() {
    if (!content_) return;
    const QRect inPanel(kInset, kTop, panel_->width() - 2 * kInset, panel_->height() - kTop - kInset);
    content_->setGeometry(inPanel.translated(-mapTo(panel_, QPoint(0, 0))));
  }

  QTabWidget* panel_;
  QWidget* content_;
};

}  // namespace

winMain* winMain::Instance() {
  if (openWindow) return openWindow;
  auto* window = new winMain;
  if (window->IsOpen()) window->show();
  return window;
}

winMain::winMain(QWidget* parent) : QMainWindow(parent) {
  openWindow = this;
  setObjectName(QStringLiteral("winMain"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Alignora"));
  // The design size is that of the content, below a menu bar: the window
  // grows by the bar's height when one is attached, and never shrinks below.
  setCentralWidget(new QWidget(this));
  centralWidget()->setMinimumSize(kWidth, kHeight);
  centralWidget()->installEventFilter(this);
  MainMenu_ = new menuMain(Openers(), this);
  setMenuBar(MainMenu_);
  AddMenuHandlers();
  resize(kWidth, kHeight);
  setMaximumSize(32000, 32000);
  CreateControls();
  App().AttachLogSink([this](const QString& line) { LogMessage(line); });
  Startup();
}

winMain::~winMain() {
  if (!Closed) CloseWindow();
}

void winMain::CreateControls() {
  QWidget* window = centralWidget();
  auto button = [&](QWidget* parent, const QString& caption, const QRect& rect, void (winMain::*handler)()) {
    auto* pb = new QPushButton(caption, parent);
    pb->setGeometry(InParent(parent, window, rect));
    pb->setFont(FittedFont(pb->font(), 18, caption, rect.width()));
    pb->setAutoDefault(false);
    if (handler) connect(pb, &QPushButton::clicked, this, handler);
    return pb;
  };
  auto popup = [&](const QRect& rect, void (winMain::*handler)()) {
    auto* pm = new QComboBox(window);
    pm->setGeometry(rect);
    pm->setFont(SizedFont(pm->font(), 18));
    connect(pm, &QComboBox::currentIndexChanged, this, handler);
    return pm;
  };
  auto group = [&](const QString& caption, const QRect& rect) {
    auto* gp = new QGroupBox(caption, window);
    gp->setGeometry(rect);
    gp->setFont(SizedFont(gp->font(), 14));
    return gp;
  };

  GUIUpdateTimer_ = new QTimer(this);
  GUIUpdateTimer_->setInterval(50);
  connect(GUIUpdateTimer_, &QTimer::timeout, this, &winMain::GUIUpdateTimer_Action);
  pmSystems_ = popup(QRect(15, 15, 200, 30), &winMain::pmSystems_Change);
  pbStartSystemBT_ = button(window, kCaptionStartBT(), QRect(445, 15, 100, 34), &winMain::pbStartSystemBT_Action);
  pbStopSystem_ = button(window, kCaptionStop(), QRect(675, 15, 100, 34), &winMain::pbStopSystem_Action);
  Separator1_ = new QFrame(window);
  Separator1_->setFrameShape(QFrame::HLine);
  Separator1_->setFrameShadow(QFrame::Sunken);
  Separator1_->setGeometry(15, 55, 970, 4);
  Anchor(Separator1_, true, false, true);
  pmVehicles_ = popup(QRect(230, 15, 200, 30), &winMain::pmVehicles_Change);
  DebugLogTimer_ = new QTimer(this);
  DebugLogTimer_->setInterval(5000);
  connect(DebugLogTimer_, &QTimer::timeout, this, &winMain::DebugLogTimer_Action);
  pbStartSystemCAN_ = button(window, kCaptionStartCAN(), QRect(560, 15, 100, 34), &winMain::pbStartSystemCAN_Action);
  CreateTabPages();

  gpTara_ = group(kCaptionTara(), QRect(15, 70, 100, 110));
  pbTaraClear_ = button(gpTara_, kCaptionTaraClear(), QRect(25, 135, 80, 34), &winMain::pbTaraClear_Action);
  pbTaraSet_ = button(gpTara_, kCaptionTaraSet(), QRect(25, 90, 80, 34), &winMain::pbTaraSet_Action);
  tfComment_ = new QLineEdit(window);
  tfComment_->setGeometry(790, 15, 195, 34);
  tfComment_->setFont(SizedFont(tfComment_->font(), 18));
  Anchor(tfComment_, true, false, true);
  pbSaveSetup_ = button(window, kCaptionSaveSetup(), QRect(15, 545, 100, 34), &winMain::pbSaveSetup_Action);
  Anchor(pbSaveSetup_, false, true, false);
  pbFullscreen_ = button(window, kCaptionFullScreen(), QRect(15, 595, 100, 34), &winMain::pbFullscreen_Action);
  Anchor(pbFullscreen_, false, true, false);
  gpLaser_ = group(kCaptionLaser(), QRect(15, 190, 100, 110));
  gpLaser_->hide();
  pbToeLaserOn_ = button(gpLaser_, kCaptionLaserOn(), QRect(25, 210, 80, 34), &winMain::pbToeLaserOn_Action);
  pbToeLaserOff_ = button(gpLaser_, kCaptionLaserOff(), QRect(25, 255, 80, 34), &winMain::pbToeLaserOff_Action);
  gpLaserTri_ = group(kCaptionLaserTri(), QRect(15, 310, 100, 110));
  gpLaserTri_->hide();
  pbTriLaserOn_ = button(gpLaserTri_, kCaptionLaserOn(), QRect(25, 330, 80, 34), &winMain::pbTriLaserOn_Action);
  pbTriLaserOff_ = button(gpLaserTri_, kCaptionLaserOff(), QRect(25, 375, 80, 34), &winMain::pbTriLaserOff_Action);

  ShareCaptionSize({pbStartSystemBT_, pbStartSystemCAN_, pbStopSystem_});
  ShareCaptionSize({pbTaraSet_, pbTaraClear_});
  ShareCaptionSize({pbSaveSetup_, pbFullscreen_});
  ShareCaptionSize({pbToeLaserOn_, pbToeLaserOff_, pbTriLaserOn_, pbTriLaserOff_});

  QWidget* order[] = {pmSystems_,  pmVehicles_,  pbStartSystemBT_, pbStartSystemCAN_, pbStopSystem_,
                      tfComment_,  pbTaraSet_,   pbTaraClear_,     pbSaveSetup_,      pbFullscreen_,
                      tbMainPanel_, pbToeLaserOn_, pbToeLaserOff_, pbTriLaserOn_,     pbTriLaserOff_};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  GUIUpdateTimer_->start();
  DebugLogTimer_->start();
}

void winMain::CreateTabPages() {
  QWidget* window = centralWidget();
  tbMainPanel_ = new QTabWidget(window);
  tbMainPanel_->setGeometry(130, 70, 855, 565);
  tbMainPanel_->tabBar()->setFont(SizedFont(tbMainPanel_->font(), 20));
  Anchor(tbMainPanel_, true, true, true);

  ccAllDataOverview_ = new ccDataOverview;
  ccWeightDataOverview_ = new ccDataOverview;
  ccInclinationDataOverview_ = new ccDataOverview;
  ccCasterView1_ = new ccCasterView;
  ccDebugDataView1_ = new ccDebugDataView;
  tfLog_ = new QPlainTextEdit;
  tfLog_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  tfLog_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tfLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tfLog_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; }"));
  const std::pair<QString, QWidget*> pages[] = {
      {kPanelAllData(), ccAllDataOverview_},
      {kPanelWeightAndRideHeight(), ccWeightDataOverview_},
      {kPanelCamberAndToeAngle(), ccInclinationDataOverview_},
      {kPanelCaster(), ccCasterView1_},
      {kPanelStatus(), ccDebugDataView1_},
      {kPanelLog(), tfLog_},
  };
  for (const auto& [caption, content] : pages) tbMainPanel_->addTab(new TabPage(tbMainPanel_, content), caption);
  tbMainPanel_->setCurrentIndex(0);
}

void winMain::Anchor(QWidget* widget, bool right, bool bottom, bool stretch) {
  AnchoredControls.push_back({widget, widget->geometry(), right, bottom, stretch});
}

bool winMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) LayoutControls();
  return QMainWindow::eventFilter(watched, event);
}

// The content never shrinks below its design size; what it grows by goes to
// the controls anchored on the right or bottom edge.
void winMain::LayoutControls() {
  const QSize grown = centralWidget()->size() - QSize(kWidth, kHeight);
  const int dw = std::max(0, grown.width());
  const int dh = std::max(0, grown.height());
  for (const Anchored& control : AnchoredControls) {
    QRect rect = control.designRect;
    if (control.right) control.stretch ? rect.setWidth(rect.width() + dw) : rect.moveLeft(rect.left() + dw);
    if (control.bottom) control.stretch ? rect.setHeight(rect.height() + dh) : rect.moveTop(rect.top() + dh);
    control.widget->setGeometry(rect);
  }
}

void winMain::LogMessage(const QString& msg) {
  QScrollBar* bar = tfLog_->verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  QTextCursor cursor(tfLog_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(msg + QLatin1Char('\n'));
  if (atEnd) bar->setValue(bar->maximum());
}

void winMain::closeEvent(QCloseEvent* event) {
  CloseWindow();
  QMainWindow::closeEvent(event);
}

void winMain::CloseWindow() {
  if (Closed) return;
  Closed = true;
  StopMeasurement();
  DB.reset();
  App().DetachLogSink();
  if (openWindow == this) openWindow = nullptr;
}

// --- Selection and enabled states ---------------------------------------------

namespace {

// The rows are replaced without a Change event; selecting the first row then
// raises one, as a choice of it would.
template <class Item>
void Refill(QComboBox* popup, const std::vector<std::shared_ptr<Item>>& items) {
  {
    QSignalBlocker blocker(popup);
    popup->clear();
    for (const auto& item : items) popup->addItem(item->Name);
    popup->setCurrentIndex(-1);
  }
  if (!items.empty()) popup->setCurrentIndex(0);
}

// The entry of the popup's selected row; none without a selected row.
template <class Item>
std::shared_ptr<Item> Selected(const QComboBox* popup, const std::vector<std::shared_ptr<Item>>& items) {
  const int index = popup->currentIndex();
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index] : nullptr;
}

}  // namespace

void winMain::UpdateSystemList() {
  GaugeSystems = DB && DB->IsOpen() ? GaugeSystemClass::GetSystemsFromDatabase(*DB)
                                    : std::vector<std::shared_ptr<GaugeSystemClass>>{};
  Refill(pmSystems_, GaugeSystems);
}

void winMain::UpdateVehicleList() {
  Vehicles = DB && DB->IsOpen() ? VehicleClass::GetVehiclesFromDatabase(*DB)
                                : std::vector<std::shared_ptr<VehicleClass>>{};
  Refill(pmVehicles_, Vehicles);
}

std::shared_ptr<GaugeSystemClass> winMain::SelectedSystem() const { return Selected(pmSystems_, GaugeSystems); }

void winMain::pmSystems_Change() {
  if (const auto system = SelectedSystem()) SelectSystem(system);
}

void winMain::pmVehicles_Change() {
  if (const auto vehicle = Selected(pmVehicles_, Vehicles)) SelectVehicle(vehicle);
}

// The chosen system is the selected row itself; nothing else is kept of it.
void winMain::SelectSystem(const std::shared_ptr<GaugeSystemClass>&) { UpdateGUIEnableState(); }

void winMain::UpdateGUIEnableState() {
  const std::shared_ptr<GaugeSystemClass> selected = SelectedSystem();
  const bool idle = !ActiveGaugeSystem;
  const bool ready = idle && pmSystems_->count() > 0 && pmVehicles_->count() > 0;
  const std::pair<QWidget*, bool> states[] = {
      {pmSystems_, idle && pmSystems_->count() > 0},
      {pmVehicles_, idle && pmVehicles_->count() > 0},
      {pbStartSystemBT_, ready && selected && selected->IsBTReady()},
      {pbStartSystemCAN_, ready && selected && selected->IsCANReady()},
      {pbStopSystem_, !idle},
      {pbSaveSetup_, !idle},
      {gpTara_, !idle},
      {gpLaser_, !idle},
      {gpLaserTri_, !idle},
      {pbFullscreen_, !idle},
  };
  // What comes into use first: a focused control that goes out of use hands
  // the focus on to the next one in use (the pressed start button to the stop
  // button), not past it to the comment field.
  for (const auto& [control, enabled] : states)
    if (enabled) control->setEnabled(true);
  for (const auto& [control, enabled] : states)
    if (!enabled) control->setEnabled(false);
}

// Any gauge of the running system counts; none runs, none counts.
bool winMain::AnyGaugeReports(bool (WheelGaugeClass::*sensorConnected)() const) const {
  bool present = false;
  for (int position = 0; ActiveGaugeSystem && position < GaugeSystemClass::kPositionCount; ++position) {
    const WheelGaugeClass* gauge = ActiveGaugeSystem->GetWheelGauge(position);
    if (gauge && (gauge->*sensorConnected)()) present = true;
  }
  return present;
}

void winMain::CheckToeSensorPresence() { gpLaser_->setVisible(AnyGaugeReports(&WheelGaugeClass::ToeIsSensorConnected)); }

void winMain::CheckRHSensorPresence() { gpLaserTri_->setVisible(AnyGaugeReports(&WheelGaugeClass::RHIsSensorConnected)); }
