#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Return, Enter and Escape as the user types them: to the widget that has the
// focus, with every control of the window that takes the focus focused in
// turn. The window is shown and made active first.
inline ::testing::AssertionResult PressReturnEnterEscapeOnEveryControl(QWidget& window) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) return ::testing::AssertionFailure() << "the window did not become active";
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isEnabled() || !control->isVisible() || !(control->focusPolicy() & Qt::TabFocus)) continue;
    control->setFocus();
    QWidget* focused = QApplication::focusWidget();
    if (focused != control)
      return ::testing::AssertionFailure() << "no focus on " << control->objectName().toStdString();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(focused, key);
  }
  return ::testing::AssertionSuccess();
}
