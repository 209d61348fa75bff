/*
 * Tests for TextsWiderThanTheirRoom, each built from one-widget windows shown offscreen through
 * the Window helper. A test sets texts and widths, asks the check about each window, and counts
 * the entries it returns. On failure the joined entries are printed. Together they cover four
 * cases: a text wider than its widget, text drawn under a sibling, a group box title met by a
 * widget laid over it, and hidden widgets.
 */
#include "LayoutCheck.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with one text widget of the given width, shown offscreen.
template <typename Widget>
struct Window {
  // Declared before widget, so it already exists when widget is created with it as parent; the
  // window owns the widget and deletes it.
  QWidget window;
  Widget* widget = new Widget(&window);
  explicit Window(int width) {
    // The widget sits at (10, 10) with the test's width and a height of 24. It is shown because
    // the check leaves hidden widgets out and expects a laid-out window.
    window.resize(400, 100);
    widget->setGeometry(10, 10, width, 24);
    window.show();
  }
};

// A width of 40 is too narrow for the text. The combo box is 60 wide, and its current item is
// "short" (the first added), so the one entry it gets must come from the item that is not chosen.
TEST(LayoutCheckTest, FindsEveryKindOfTextWiderThanItsWidget) {
  const QString text = QStringLiteral("-2601.000 and then some more");
  Window<QLabel> label(40);
  label.widget->setText(text);
  Window<QPushButton> button(40);
  button.widget->setText(text);
  Window<QLineEdit> edit(40);
  edit.widget->setText(text);
  Window<QComboBox> combo(60);
  combo.widget->addItems({QStringLiteral("short"), text});
  for (QWidget* window : {&label.window, &button.window, &edit.window, &combo.window}) {
    const QStringList faults = TextsWiderThanTheirRoom(*window);
    // The entries are printed when the count is not one, to show what else was reported.
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults.front().contains(text)) << faults.front().toStdString();
  }
}

// At a width of 300, each text fits and each window must report nothing. That includes a combo box
// whose only item is long.
TEST(LayoutCheckTest, TextsThatFitPass) {
  Window<QLabel> label(300);
  label.widget->setText(QStringLiteral("-2601.000"));
  Window<QLineEdit> edit(300);
  edit.widget->setText(QStringLiteral("-2601.000"));
  Window<QComboBox> combo(300);
  combo.widget->addItems({QStringLiteral("00:18:DA:00:00:07 <Device unknown>")});
  for (QWidget* window : {&label.window, &edit.window, &combo.window})
    EXPECT_TRUE(TextsWiderThanTheirRoom(*window).isEmpty()) << TextsWiderThanTheirRoom(*window).join('\n').toStdString();
}

// The label's own 300 is wide enough, so its only entry must come from the bar, which starts 50 px
// into the label's box.
TEST(LayoutCheckTest, FindsACaptionThatRunsUnderTheWidgetBesideIt) {
  Window<QLabel> row(300);
  row.widget->setText(QStringLiteral("1.0.200_LE (battery to low)"));
  auto* bar = new QProgressBar(&row.window);
  bar->setGeometry(60, 10, 200, 24);
  bar->show();
  const QStringList faults = TextsWiderThanTheirRoom(row.window);
  ASSERT_EQ(faults.size(), 1);
  EXPECT_TRUE(faults.front().contains(QStringLiteral("runs under QProgressBar")));

  // This places the bar 4 px past the end of the drawn text while the boxes still overlap. Passing
  // then shows that the check measures the drawn text, not the widget's rectangle.
  bar->move(row.widget->x() + row.widget->fontMetrics().horizontalAdvance(row.widget->text()) + 4, 10);
  EXPECT_TRUE(TextsWiderThanTheirRoom(row.window).isEmpty());
}

// The group box is resized to 300 x 80. The radio button is its sibling, first laid at y 50 (below
// the title) and then at y 12, across the title line.
TEST(LayoutCheckTest, AGroupBoxTitleIsItsTopLineOnly) {
  Window<QGroupBox> group(300);
  group.widget->setTitle(QStringLiteral("Load cell sensitivity"));
  group.widget->setGeometry(10, 10, 300, 80);
  // Laid over the box but not its child: below the title it hides no text.
  auto* radio = new QRadioButton(QStringLiteral("Sensitivity 2mV/V"), &group.window);
  radio->setGeometry(20, 50, 200, 20);
  radio->show();
  EXPECT_TRUE(TextsWiderThanTheirRoom(group.window).isEmpty()) << TextsWiderThanTheirRoom(group.window).join('\n').toStdString();

  radio->move(20, 12);
  EXPECT_FALSE(TextsWiderThanTheirRoom(group.window).isEmpty());
}

// A 20 px label with a long text would be reported if it were shown.
TEST(LayoutCheckTest, HiddenWidgetsAreLeftOut) {
  Window<QLabel> label(20);
  label.widget->setText(QStringLiteral("a long text in a hidden label"));
  label.widget->hide();
  EXPECT_TRUE(TextsWiderThanTheirRoom(label.window).isEmpty());
}

}  // namespace
