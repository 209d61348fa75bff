/*
 * Lists texts in a window that do not fit the space their widget gives them, or that another
 * widget paints over. RoomsOf picks, for each widget type, the texts it shows and the rectangle
 * its style draws them in. TextsWiderThanTheirRoom measures each text's widest line in the
 * widget's font and reports it if it is wider than that rectangle. Otherwise it places the text by
 * its alignment, maps it to window coordinates and tests it against every unrelated leaf widget.
 * The result is a list of readable messages, empty when everything fits.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>

#include <algorithm>

namespace {

// The room a text is drawn in, in the widget's own coordinates.
struct TextRoom {
  QString text;
  // Given in the widget's own coordinates and narrowed by margins, indents and icons before any
  // measuring.
  QRect room;
  Qt::Alignment alignment = Qt::AlignLeft;
};

// Gives the class name and object name, or "(unnamed)" when there is none, such as "QLabel title".
QString Name(const QWidget& widget) {
  const QString name = widget.objectName();
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget.metaObject()->className()),
                                     name.isEmpty() ? QStringLiteral("(unnamed)") : name);
}

// Multi-line texts are measured by their widest line: "ab\nabcd" measures as "abcd".
int Widest(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Rich text is turned into plain text first, so its markup is not measured as if it were drawn.
QString PlainText(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

QString WithoutMnemonic(QString text) {
  // "&&" is swapped for a placeholder so it survives as one "&" while single ampersands go: "Save
  // && &Quit" becomes "Save & Quit".
  return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

std::vector<TextRoom> LabelRooms(const QLabel& label) {
  // Word-wrapped labels break their lines to fit, so they are not checked.
  if (label.text().isEmpty() || label.wordWrap()) return {};
  QRect room = label.contentsRect();
  const int margin = label.margin();
  room.adjust(margin, margin, -margin, -margin);
  // A positive indent narrows the room from the left only.
  if (label.indent() > 0) room.adjust(label.indent(), 0, 0, 0);
  return {{PlainText(label.text()), room, label.alignment()}};
}

std::vector<TextRoom> ButtonRooms(const QAbstractButton& button) {
  if (button.text().isEmpty()) return {};
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QStyle::SubElement element = QStyle::SE_PushButtonContents;
  Qt::Alignment alignment = Qt::AlignHCenter;
  // Check boxes and radio buttons use their own content element and left alignment, and other
  // button kinds are not checked.
  if (qobject_cast<const QCheckBox*>(&button)) {
    element = QStyle::SE_CheckBoxContents;
    alignment = Qt::AlignLeft;
  } else if (qobject_cast<const QRadioButton*>(&button)) {
    element = QStyle::SE_RadioButtonContents;
    alignment = Qt::AlignLeft;
  } else if (!qobject_cast<const QPushButton*>(&button)) {
    return {};
  }
  QRect room = button.style()->subElementRect(element, &option, &button);
  if (element == QStyle::SE_PushButtonContents) {
    // Half of PM_ButtonMargin is taken off each side.
    const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) / 2;
    room.adjust(margin, 0, -margin, 0);
  }
  // An icon takes its width plus 4 px from the left.
  if (!button.icon().isNull()) room.adjust(button.iconSize().width() + 4, 0, 0, 0);
  return {{WithoutMnemonic(button.text()), room, alignment}};
}

std::vector<TextRoom> LineEditRooms(const QLineEdit& edit) {
  // Echo modes other than Normal do not show the text as it stands, so those edits are not
  // checked.
  if (edit.text().isEmpty() || edit.echoMode() != QLineEdit::Normal) return {};
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.rect();
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
  const QMargins margins = edit.textMargins();
  room.adjust(margins.left() + 2, 0, -margins.right() - 2, 0);  // the edit's own two pixels a side
  return {{edit.text(), room, edit.alignment()}};
}

std::vector<TextRoom> ComboRooms(const QComboBox& combo) {
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.frame = combo.hasFrame();
  // Every item is checked against the same edit field, not just the current one.
  QRect room = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  std::vector<TextRoom> rooms;
  for (int i = 0; i < combo.count(); ++i) {
    TextRoom entry{combo.itemText(i), room, Qt::AlignLeft};
    if (!combo.itemIcon(i).isNull()) entry.room.adjust(combo.iconSize().width() + 4, 0, 0, 0);
    rooms.push_back(entry);
  }
  return rooms;
}

std::vector<TextRoom> GroupBoxRooms(const QGroupBox& box) {
  if (box.title().isEmpty()) return {};
  // The title stands in the top line of the frame; the box's own children
  // lie below it.
  const QRect room(8, 0, box.width() - 16, box.fontMetrics().height());
  return {{WithoutMnemonic(box.title()), room, Qt::AlignLeft}};
}

std::vector<TextRoom> TabRooms(const QTabBar& bar) {
  std::vector<TextRoom> rooms;
  // Only a quarter of PM_TabBarTabHSpace comes off each side: 24 gives space 12 and 6 px a side.
  const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar) / 2;
  for (int i = 0; i < bar.count(); ++i) {
    if (!bar.isTabVisible(i)) continue;
    rooms.push_back({WithoutMnemonic(bar.tabText(i)), bar.tabRect(i).adjusted(space / 2, 0, -space / 2, 0),
                     Qt::AlignHCenter});
  }
  return rooms;
}

std::vector<TextRoom> RoomsOf(const QWidget& widget) {
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return LabelRooms(*label);
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return ButtonRooms(*button);
  if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
    // A combo box's own edit field is judged with the combo box.
    if (qobject_cast<const QComboBox*>(widget.parentWidget())) return {};
    return LineEditRooms(*edit);
  }
  if (auto* combo = qobject_cast<const QComboBox*>(&widget)) return ComboRooms(*combo);
  if (auto* box = qobject_cast<const QGroupBox*>(&widget)) return GroupBoxRooms(*box);
  if (auto* bar = qobject_cast<const QTabBar*>(&widget)) return TabRooms(*bar);
  return {};
}

// Where in its room a text of that width is drawn.
QRect DrawnRect(const TextRoom& entry, int width) {
  QRect drawn = entry.room;
  // The drawn width is capped at the room's width. Centred in a room at x 10 and 100 wide, a 40 px
  // text starts at 10 + 30 = 40.
  drawn.setWidth(std::min(width, entry.room.width()));
  if (entry.alignment & Qt::AlignRight) drawn.moveRight(entry.room.right());
  if (entry.alignment & Qt::AlignHCenter) drawn.moveLeft(entry.room.left() + (entry.room.width() - drawn.width()) / 2);
  return drawn;
}

// A widget and its ancestors overlap by design, so they are never compared.
bool Related(const QWidget& a, const QWidget& b) { return a.isAncestorOf(&b) || b.isAncestorOf(&a); }

// A widget that paints over what lies below it: leaves only (a container's
// own background is no text's neighbour), and no group box, which draws
// nothing but its frame and title (the title is judged as its own text).
bool PaintsOver(const QWidget& widget) {
  if (qobject_cast<const QGroupBox*>(&widget)) return false;
  for (QObject* child : widget.children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    // Only a visible child that is not a window makes a container.
    if (inner && !inner->isWindow() && inner->isVisible()) return false;
  }
  return true;
}

}  // namespace

QStringList TextsWiderThanTheirRoom(QWidget& window) {
  QStringList faults;
  const QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    // Widgets hidden inside this window and separate windows are skipped.
    if (!widget->isVisibleTo(&window) || widget->isWindow()) continue;
    const QFontMetrics metrics(widget->font());
    for (const TextRoom& entry : RoomsOf(*widget)) {
      const int width = Widest(metrics, entry.text);
      if (width > entry.room.width()) {
        faults << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(Name(*widget), entry.text).arg(width).arg(entry.room.width());
        // A text too wide for its room is reported once, and the overlap check is skipped.
        continue;
      }
      // Mapped to window coordinates so it can be compared with widgets anywhere in the window.
      const QRect drawn(widget->mapTo(&window, DrawnRect(entry, width).topLeft()), DrawnRect(entry, width).size());
      for (QWidget* other : widgets) {
        if (other == widget || !other->isVisibleTo(&window) || other->isWindow() || Related(*widget, *other) ||
            !PaintsOver(*other))
          continue;
        const QRect otherRect(other->mapTo(&window, QPoint(0, 0)), other->size());
        if (drawn.intersects(otherRect)) {
          faults << QStringLiteral("%1: \"%2\" runs under %3").arg(Name(*widget), entry.text, Name(*other));
          // Only the first widget that paints over a text is reported.
          break;
        }
      }
    }
  }
  return faults;
}
