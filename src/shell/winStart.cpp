/*
 * Builds the frameless 600 by 400 start window by hand: two buttons, a logo, a version label and a
 * wrapped warning, then fills in the version text. The window deletes itself when closed. Each
 * button acts on the main window's single instance before closing this one: Confirm shows it only
 * if it is still open, and Cancel closes it.
 */
#include "shell/winStart.h"

#include "shell/Alignora.h"
#include "resources/ProjectResources.h"
#include "shell/winMain.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// Works on a copy, so the widget's own font keeps everything but the pixel size.
QFont SizedFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(geometry);
  button->setFont(SizedFont(button->font(), 18));
  // A plain box, not a dialog: neither Return nor Escape presses a button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

winStart::winStart(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("winStart"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(600, 400);
  setWindowTitle(QString());
  CreateControls();
  // Runs after CreateControls because it writes into lSoftwareVersion_, which is null until then.
  Opening();
}

void winStart::CreateControls() {
  pbAccept_ = MakeButton(this, kCaptionConfirm(), QRect(20, 350, 150, 34));
  pbAccept_->setObjectName(QStringLiteral("pbAccept"));
  pbDecline_ = MakeButton(this, kCaptionCancel(), QRect(430, 350, 150, 34));
  pbDecline_->setObjectName(QStringLiteral("pbDecline"));
  setTabOrder(pbAccept_, pbDecline_);

  cLogo_ = new QLabel(this);
  cLogo_->setObjectName(QStringLiteral("cLogo"));
  cLogo_->setGeometry(330, 20, 250, 60);
  cLogo_->setFocusPolicy(Qt::NoFocus);
  // Without a logo image the label simply stays empty.
  if (const QImage* logo = QM_AboutLogo()) cLogo_->setPixmap(QPixmap::fromImage(*logo));

  lSoftwareVersion_ = new QLabel(QStringLiteral("-"), this);
  lSoftwareVersion_->setObjectName(QStringLiteral("lSoftwareVersion"));
  lSoftwareVersion_->setGeometry(20, 20, 100, 20);

  lWarning_ = new QLabel(kWarningText(), this);
  lWarning_->setObjectName(QStringLiteral("lWarning"));
  lWarning_->setGeometry(20, 100, 560, 220);
  lWarning_->setWordWrap(true);
  lWarning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lWarning_->setFont(SizedFont(lWarning_->font(), 30));

  connect(pbAccept_, &QPushButton::clicked, this, &winStart::pbAccept_Action);
  connect(pbDecline_, &QPushButton::clicked, this, &winStart::pbDecline_Action);
}

void winStart::Opening() { lSoftwareVersion_->setText(kVersion() + QLatin1Char(' ') + Alignora::VersionText()); }

void winStart::pbAccept_Action() {
  // A main window whose start-up failed has closed itself already; it is not
  // shown without its database.
  if (winMain* main = winMain::Instance(); main && main->IsOpen()) main->show();
  // close() comes last: with WA_DeleteOnClose this window is deleted once closed, so nothing of it
  // is used afterwards.
  close();
}

void winStart::pbDecline_Action() {
  if (winMain* main = winMain::Instance()) main->close();
  close();
}
