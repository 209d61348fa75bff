#pragma once

#include "platform/TextConstants.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The first window of every run: logo, version and the warning to read the
// manual. "Confirm" opens the main window, "Cancel" ends the program (after
// the main window's start-up has run once, so a first run still sets up the
// document folder and database).
class winStart : public QWidget {
  Q_OBJECT
 public:
  static QString kCaptionConfirm() { return TextConstant("winStart.kCaptionConfirm", "Confirm"); }
  static QString kCaptionCancel() { return TextConstant("winStart.kCaptionCancel", "Cancel"); }
  static QString kVersion() { return TextConstant("winStart.kVersion", "Version"); }
  static QString kWarningText() {
    return TextConstant("winStart.kWarningText",
                        "Read full instructions in manual before use! Press the Button \"Confirm\" to confirm you "
                        "have read and applied the instructions.");
  }

  explicit winStart(QWidget* parent = nullptr);

  QPushButton* pbAccept() const { return pbAccept_; }
  QPushButton* pbDecline() const { return pbDecline_; }
  QLabel* cLogo() const { return cLogo_; }
  QLabel* lSoftwareVersion() const { return lSoftwareVersion_; }
  QLabel* lWarning() const { return lWarning_; }

  void pbAccept_Action();
  void pbDecline_Action();

 private:
  void CreateControls();
  void Opening();

  QPushButton* pbAccept_ = nullptr;
  QPushButton* pbDecline_ = nullptr;
  QLabel* cLogo_ = nullptr;
  QLabel* lSoftwareVersion_ = nullptr;
  QLabel* lWarning_ = nullptr;
};
