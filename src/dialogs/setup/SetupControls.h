#pragma once

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The building blocks the setup dialogs share. Positions and font sizes are
// pixels, as in the main window.
namespace SetupControls {

QFont PixelFont(const QFont& base, int pixels);
// A button that is never pressed by Return: not the default, not auto-default.
QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry, int pixels = 18);
// A one-line label whose text cannot be selected.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, int pixels, Qt::Alignment alignment);
QLineEdit* MakeField(QWidget* parent, const QRect& geometry, int pixels = 18);
// Shows the text from its start, so that a value wider than the field keeps
// its sign in view.
void ShowInField(QLineEdit* field, const QString& text);
// A popup whose tooltip is the whole text of its chosen row.
QComboBox* MakePopup(QWidget* parent, const QRect& geometry, int pixels = 18);
// Adds a row that fits the closed popup: where head and marker together are
// too wide, the head loses characters in its middle and the marker stays whole
// ("00:18:…:00:07 <Device unknown>"). The row's tooltip is the whole text.
void AddPopupRow(QComboBox* popup, const QString& head, const QString& marker, const QVariant& tag = {});
QFrame* MakeSeparator(QWidget* parent, const QRect& geometry);

}  // namespace SetupControls

// A list of one column with its heading. A click below the last row clears the
// selection, as it does in a list box.
class SetupListBox : public QTreeWidget {
  Q_OBJECT
 public:
  SetupListBox(QWidget* parent, const QString& heading);

  // The tag of the selected row, or -1 when no row is selected.
  int SelectedTag() const;
  // Removes every row without raising the selection handler.
  void RemoveAllRows();
  void AddRow(const QString& text, int tag);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A modal dialog of fixed size in which neither Return nor Escape presses
// anything: the user ends it by its OK button or the close box, which both run
// close(). A value field reports leaving it ("lost focus"); before the dialog
// acts on a selection change or closes, TakeTypedValues hands over what is
// still in the field the user was typing into, since a click on the close box
// or a selection by program does not move the focus.
class SetupDialog : public QDialog {
  Q_OBJECT
 public:
  SetupDialog(QWidget* parent, const QSize& size, Qt::WindowFlags boxes);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Binds the field's focus loss to its handler.
  void WatchField(QLineEdit* field, std::function<void()> lostFocus);
  void TakeTypedValues();

 private:
  struct WatchedField {
    QLineEdit* field;
    std::function<void()> lostFocus;
  };
  void RunLostFocus(const WatchedField& watched);

  std::vector<WatchedField> fields_;
  QLineEdit* edited_ = nullptr;  // typed into since its text was last set
};
