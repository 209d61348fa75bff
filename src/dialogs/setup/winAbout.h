#pragma once

#include "dialogs/setup/SetupControls.h"
#include "platform/TextConstants.h"

class QLabel;
class QPushButton;

// The about box: logo, product name, version and the maker's details.
class winAbout : public SetupDialog {
  Q_OBJECT
 public:
  static QString kTitle() { return TextConstant("winAbout.kTitle", "About Alignora"); }
  static QString kCaptionOK() { return TextConstant("winAbout.kCaptionOK", "OK"); }

  // The program's version numbers come from the caller, which owns them.
  winAbout(int majorVersion, int minorVersion, int bugVersion, QWidget* parent = nullptr);

  // "2.5.2"; a development build (stage 0) says so in front.
  static QString VersionText(int majorVersion, int minorVersion, int bugVersion, int stageCode);

  QPushButton* pbClose() const { return pbClose_; }
  QLabel* Canvas1() const { return Canvas1_; }
  QLabel* Label1() const { return Label1_; }
  QLabel* lVersion() const { return lVersion_; }
  QLabel* lName() const { return lName_; }

  void pbClose_Action() { close(); }

 private:
  void CreateControls();
  void Open(int majorVersion, int minorVersion, int bugVersion);

  QPushButton* pbClose_ = nullptr;
  QLabel* Canvas1_ = nullptr;
  QLabel* Label1_ = nullptr;
  QLabel* lVersion_ = nullptr;
  QLabel* lName_ = nullptr;
};
