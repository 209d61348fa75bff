/*
 * Shows the program's message boxes and save-file dialog with QMessageBox and QFileDialog. Each
 * one belongs to the window that is active at the call and runs until it is closed.
 */
#include "shell/QtUserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Message texts break their lines with a carriage return; Qt breaks at '\n'.
QString BoxText(const QString& text) {
  QString shown = text;
  // The pair is replaced first; replacing a lone '\r' first would turn each "\r\n" into two line
  // breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

void QtUserDialogs::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), BoxText(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  // Plain text stops Qt from reading markup in a message as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool QtUserDialogs::AskYesNo(const QString& text, const QString& title, bool defaultYes) {
  QMessageBox box(QMessageBox::Question, title.isEmpty() ? QApplication::applicationName() : title, BoxText(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  // Escape or closing the box returns something other than Yes, which counts as no.
  return box.exec() == QMessageBox::Yes;
}

QString QtUserDialogs::SaveFileName(const QString& title, const QString& suggestedName, const QString& filter) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, suggestedName, filter);
}
