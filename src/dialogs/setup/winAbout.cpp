/*
 * Builds the fixed-size about box and fills it once, at construction. CreateControls places the
 * logo, the maker's details, the name and version labels and the OK button; Open then writes the
 * version text from the caller's numbers and the application's stage code. OK only closes the
 * dialog.
 */
#include "dialogs/setup/winAbout.h"

#include "platform/ApplicationCore.h"
#include "resources/ProjectResources.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using namespace SetupControls;

namespace {

const char* const kMakerDetails =
    "QM Veltrano Messtechnik GmbH\n"
    "Am Messpunkt 4\n"
    "12345 Musterstadt\n"
    "Germany\n"
    "\n"
    "support@qmveltrano.example\n"
    "www.qmveltrano.example";

}  // namespace

winAbout::winAbout(int majorVersion, int minorVersion, int bugVersion, QWidget* parent)
    : SetupDialog(parent, QSize(350, 400), {}) {
  setObjectName(QStringLiteral("winAbout"));
  setWindowTitle(kTitle());
  CreateControls();
  // The labels must exist before Open sets their texts.
  Open(majorVersion, minorVersion, bugVersion);
}

QString winAbout::VersionText(int majorVersion, int minorVersion, int bugVersion, int stageCode) {
  const QString numbers = QStringLiteral("%1.%2.%3").arg(majorVersion).arg(minorVersion).arg(bugVersion);
  // Example: 2, 5 and 2 with stage 0 give the numbers with the development prefix; any other stage
  // gives plain "2.5.2".
  return stageCode == 0 ? QStringLiteral("Betaversion: Zedize dev ") + numbers : numbers;
}

void winAbout::CreateControls() {
  pbClose_ = MakeButton(this, kCaptionOK(), QRect(125, 350, 100, 34));
  connect(pbClose_, &QPushButton::clicked, this, &winAbout::pbClose_Action);

  Canvas1_ = new QLabel(this);
  Canvas1_->setGeometry(50, 15, 250, 86);
  Canvas1_->setAlignment(Qt::AlignCenter);
  Canvas1_->setFocusPolicy(Qt::NoFocus);
  // Without a logo image the label stays empty but keeps its space.
  if (const QImage* logo = QM_AboutLogo()) Canvas1_->setPixmap(QPixmap::fromImage(*logo));

  // Labels use the dialog's own font size in pixels rather than a fixed one.
  const int labelPixels = QFontInfo(font()).pixelSize();
  Label1_ = MakeLabel(this, QString::fromUtf8(kMakerDetails), QRect(75, 180, 200, 160), labelPixels, Qt::AlignHCenter);
  // AlignTop replaces the vertical centring MakeLabel adds, so the several lines start at the top
  // of their 160-pixel box.
  Label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1_->setEnabled(false);
  // Wider than the other labels, still centred: a development build's version
  // with three-digit numbers ("Betaversion: Zedize dev 100.100.100") fits.
  lVersion_ = MakeLabel(this, QStringLiteral("-"), QRect(25, 140, 300, 20), labelPixels, Qt::AlignHCenter);
  // Both show a dash until Open fills them.
  lName_ = MakeLabel(this, QStringLiteral("-"), QRect(75, 115, 200, 20), labelPixels, Qt::AlignHCenter);
}

void winAbout::Open(int majorVersion, int minorVersion, int bugVersion) {
  lVersion_->setText(VersionText(majorVersion, minorVersion, bugVersion, App().StageCode()));
  lName_->setText(QStringLiteral("QM Alignora"));
}
