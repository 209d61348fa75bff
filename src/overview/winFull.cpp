#include "overview/winFull.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QVBoxLayout>

winFull::winFull(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setWindowTitle(QStringLiteral("Alignora"));
  setMinimumSize(600, 480);
  resize(700, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

void winFull::AddContainerControl(QWidget* cc) {
  if (!cc) return;
  MyContainer = cc;
  cc->setParent(this);
  cc->setGeometry(0, 0, width(), height());
  layout()->addWidget(cc);
  setWindowState(windowState() | Qt::WindowFullScreen);
}

// Escape closes; every key is passed on as not handled.
void winFull::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) close();
  event->ignore();
}

// Whatever takes the activation away (another program, a message box of the
// main window) ends full screen. The close waits until the activation change
// has been dealt with.
void winFull::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    WasActive = true;
  } else if (WasActive) {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}
