#pragma once

#include <QDialog>
#include <QPointer>

class QWidget;

// Shows one data view alone on the whole screen while a measurement runs. It
// has nothing of its own: the main window embeds a fresh copy of a panel and
// shows it modally; Escape, the copy's exit button or any other window taking
// the activation closes it. The window owns the view it was given.
class winFull : public QDialog {
 public:
  explicit winFull(QWidget* parent = nullptr);

  // Embeds the view filling the window and switches to full screen.
  void AddContainerControl(QWidget* cc);
  QWidget* GetContainer() const { return MyContainer; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPointer<QWidget> MyContainer;
  bool WasActive = false;
};
