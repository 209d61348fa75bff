/*
 * Builds the calibration dialogs' controls with fixed pixel font sizes and absolute geometry given
 * in window coordinates, each created as a child of the given parent. Place converts those
 * coordinates to the parent's, so a parent must already be placed before its children are made.
 * ShowValue shrinks a field's font until its text fits the field's text area.
 */
#include "dialogs/calibration/CalibrationWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeWidget>

namespace calibration_widgets {
namespace {

constexpr int kTextSize = 14;
// Fields and buttons use 18-pixel text, while labels, groups and lists use 14; ShowValue starts
// from 18.
constexpr int kFieldSize = 18;
// The smallest text a value is fitted into; still readable at a glance.
constexpr int kSmallestFieldSize = 10;

void SetPixelFont(QWidget* widget, int pixels) {
  // The widget's current font is changed only in pixel size, keeping its other attributes.
  QFont font = widget->font();
  font.setPixelSize(pixels);
  widget->setFont(font);
}

// The width a line edit draws its text in: inside its frame and margins, less
// the two pixels it keeps on either side.
int TextRoom(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  // A frameless field gets line width 0, so the style leaves no border out of the contents
  // rectangle.
  option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
  const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
  const QMargins margins = field.textMargins();
  return contents.width() - margins.left() - margins.right() - 4;
}

}  // namespace

void Place(QWidget* widget, int left, int top, int width, int height) {
  QPoint origin;
  // Adds up the positions of every ancestor below the window. Example: with a group at (10, 20) in
  // the window, a field wanted at (30, 50) gets (20, 30) within the group.
  for (QWidget* parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
    origin += parent->pos();
  }
  widget->setGeometry(QRect(left, top, width, height).translated(-origin));
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  SetPixelFont(group, kTextSize);
  Place(group, left, top, width, height);
  return group;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
                  bool rightAligned) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  SetPixelFont(label, kTextSize);
  label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  Place(label, left, top, width, height);
  return label;
}

QLineEdit* MakeField(QWidget* parent, const char* name, int left, int top, int width, int height, bool readOnly) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  SetPixelFont(field, kFieldSize);
  field->setReadOnly(readOnly);
  Place(field, left, top, width, height);
  return field;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  SetPixelFont(button, kFieldSize);
  // With neither flag set, Return never presses the button, in line with SwallowDialogKey.
  button->setAutoDefault(false);
  button->setDefault(false);
  Place(button, left, top, width, height);
  return button;
}

QTreeWidget* MakeList(QWidget* parent, const char* name, const QString& heading1, const QString& heading2, int left,
                      int top, int width, int height) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  SetPixelFont(list, kTextSize);
  list->setColumnCount(2);
  list->setHeaderLabels({heading1, heading2});
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  // Sorting stays off, so the row indexes from SelectedRow follow the insertion order.
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setDragDropMode(QAbstractItemView::NoDragDrop);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->header()->setSectionResizeMode(QHeaderView::Stretch);
  list->header()->setSectionsMovable(false);
  Place(list, left, top, width, height);
  return list;
}

QFrame* MakeSeparator(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Place(line, left, top, width, height);
  return line;
}

void ShowValue(QLineEdit* field, const QString& text) {
  const int room = TextRoom(*field);
  QFont font = field->font();
  int pixels = kFieldSize;
  // Tries 18 pixels down to 11 and stops at the first size whose text width fits; when none fits,
  // the loop ends at 10 and the text may be clipped.
  for (; pixels > kSmallestFieldSize; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
  }
  font.setPixelSize(pixels);
  field->setFont(font);
  field->setText(text);
  // Shows the start of the text rather than its end.
  field->setCursorPosition(0);
}

int SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // -1 when nothing is selected, else the item's index among the top-level items.
  return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

}  // namespace calibration_widgets
