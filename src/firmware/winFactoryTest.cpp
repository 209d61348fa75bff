/*
 * A non-modal window with a wheel-position list and eleven labels, captions and "-" values. The
 * constructor builds the controls, takes the system (which changes only the title), then fills the
 * list with the four wheel positions. Nothing is read from or sent to the system.
 */
#include "firmware/winFactoryTest.h"

#include "systems/GaugeSystemClass.h"

#include <QComboBox>
#include <QLabel>

// A resizable window with a minimize button, unlike the fixed-size firmware dialogs.
winFactoryTest::winFactoryTest(std::shared_ptr<GaugeSystemClass> system, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint) {
  setObjectName(QString::fromLatin1(kClassName));
  setWindowTitle(QStringLiteral("Factory Test"));
  resize(600, 400);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  CreateControls();
  // With a null system the title stays "Factory Test" and ActiveGaugeSystem stays empty.
  if (system) {
    ActiveGaugeSystem = std::move(system);
    setWindowTitle(QStringLiteral("Factory Test - ") + ActiveGaugeSystem->Name);
  }
  Startup();
}

void winFactoryTest::CreateControls() {
  pmWheelGauge_ = new QComboBox(this);
  pmWheelGauge_->setObjectName(QStringLiteral("pmWheelGauge"));
  pmWheelGauge_->setGeometry(20, 14, 230, 30);
  QFont font = pmWheelGauge_->font();
  font.setPixelSize(18);
  pmWheelGauge_->setFont(font);

  struct LabelDesign {
    const char* name;
    int left;
    int top;
    const char* text;
  };
  // Each caption is paired with a "-" value label on the same row, except the CAN ID caption,
  // which has none.
  const LabelDesign designs[] = {
      {"lbFirmware", 262, 23, "Firmware"},        {"lbFirmwareGauge", 374, 23, "-"},
      {"lbWeight", 20, 78, "Weight"},             {"lbWeightGauge", 150, 78, "-"},
      {"lbInclinometer", 262, 78, "Inclinometer"}, {"lbInclinometerGauge", 374, 78, "-"},
      {"lbBattery", 20, 122, "Battery"},          {"lbBatteryGauge", 150, 122, "-"},
      {"lbCharging", 262, 122, "Voltage"},        {"lbChargingGauge", 374, 122, "-"},
      {"lbCAN", 20, 154, "CAN ID"},
  };
  // Every label is 100 by 20 pixels in the default font; only the list is set to 18 pixels.
  for (const LabelDesign& d : designs) {
    auto* label = new QLabel(QLatin1String(d.text), this);
    label->setObjectName(QLatin1String(d.name));
    label->setGeometry(d.left, d.top, 100, 20);
    labels_.append(label);
  }
}

// The list indexes are 0 to 3 in this order.
void winFactoryTest::Startup() {
  for (const char* row : {"Front Left", "Front Right", "Rear Left", "Rear Right"})
    pmWheelGauge_->addItem(QLatin1String(row));
}
