#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every text of a shown window that does not fit the room it is drawn in: a
// label, button, check box, radio button, group box title, tab, line edit or
// combo box (each of its items, as any may be chosen) whose text is wider
// than its own contents, or whose drawn text runs under another widget of the
// window. Each entry names the widget, its text and the two widths. Hidden
// widgets are left out. Show the window (and lay it out) before asking.
QStringList TextsWiderThanTheirRoom(QWidget& window);
