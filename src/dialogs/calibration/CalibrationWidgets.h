#pragma once

#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;

// Builders for the calibration dialogs' fixed layouts. Places are given in
// the window's content coordinates, also for controls inside a group box;
// sizes of fonts in pixels.
namespace calibration_widgets {

void Place(QWidget* widget, int left, int top, int width, int height);
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
                  bool rightAligned);
QLineEdit* MakeField(QWidget* parent, const char* name, int left, int top, int width, int height, bool readOnly);
// Neither the default nor the cancel button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height);
// Two columns, a header row, single selection that can be cleared, no sorting,
// no user-resized columns.
QTreeWidget* MakeList(QWidget* parent, const char* name, const QString& heading1, const QString& heading2, int left,
                      int top, int width, int height);
QFrame* MakeSeparator(QWidget* parent, const char* name, int left, int top, int width, int height);
// Shows a value in a read-only field whole: in a smaller text where the
// field's own is too wide for it, and from its start (its sign) where even the
// smallest is.
void ShowValue(QLineEdit* field, const QString& text);
// The selected row, -1 for none.
int SelectedRow(const QTreeWidget* list);

}  // namespace calibration_widgets
