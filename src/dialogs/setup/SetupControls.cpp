/*
 * Builds the pixel-placed widgets the setup dialogs share, and the behaviour behind them. The free
 * functions each create a child widget at a fixed rectangle with a pixel font. Popups keep a
 * tooltip that follows the chosen row, and AddPopupRow shortens each row to the closed popup's
 * text room before adding it. SetupListBox is a one-column tree used as a list whose rows carry an
 * integer tag in Qt::UserRole. SetupDialog watches registered line edits through its event filter
 * and runs a field's lost-focus handler on a real focus move, or when a subclass calls
 * TakeTypedValues.
 */
#include "dialogs/setup/SetupControls.h"

#include "dialogs/DialogKeys.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace SetupControls {

// Works on a copy of base, so the widget's own font is untouched until the caller sets the result.
QFont PixelFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry, int pixels) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(geometry);
  button->setFont(PixelFont(button->font(), pixels));
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry, int pixels, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setFont(PixelFont(label->font(), pixels));
  // Vertical centring is always added, so callers pass only the horizontal part.
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

QLineEdit* MakeField(QWidget* parent, const QRect& geometry, int pixels) {
  auto* field = new QLineEdit(parent);
  field->setGeometry(geometry);
  field->setFont(PixelFont(field->font(), pixels));
  return field;
}

void ShowInField(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);
}

namespace {

// Copies the chosen row's ToolTipRole data, which AddPopupRow sets, onto the popup itself; with no
// row chosen currentData is invalid and the tooltip becomes empty.
void TipChosenRow(QComboBox* popup) { popup->setToolTip(popup->currentData(Qt::ToolTipRole).toString()); }

// Asks the style for the edit-field part of the closed combo box, so the width leaves out the
// frame and arrow and matches the room a row's text really gets.
int ClosedPopupTextWidth(const QComboBox* popup) {
  QStyleOptionComboBox option;
  option.initFrom(popup);
  option.editable = popup->isEditable();
  option.frame = popup->hasFrame();
  return popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup).width();
}

}  // namespace

QComboBox* MakePopup(QWidget* parent, const QRect& geometry, int pixels) {
  auto* popup = new QComboBox(parent);
  popup->setGeometry(geometry);
  popup->setFont(PixelFont(popup->font(), pixels));
  // The popup is the context object, so the connection ends with it; the tooltip follows every
  // index change, by the user or by setCurrentIndex.
  QObject::connect(popup, &QComboBox::currentIndexChanged, popup, [popup] { TipChosenRow(popup); });
  return popup;
}

void AddPopupRow(QComboBox* popup, const QString& head, const QString& marker, const QVariant& tag) {
  const QFontMetrics metrics(popup->font());
  // Example: room 200 and a marker 60 wide give a headRoom of 140 at first; it drops one pixel per
  // pass until the elided head plus marker measures at most 200, or headRoom reaches 0, when the
  // last attempt is kept as it is.
  const int room = ClosedPopupTextWidth(popup);
  QString text = head + marker;
  // Kerning makes a text's width differ a little from the sum of its parts.
  for (int headRoom = room - metrics.horizontalAdvance(marker);
       metrics.horizontalAdvance(text) > room && headRoom > 0; --headRoom) {
    text = metrics.elidedText(head, Qt::ElideMiddle, headRoom) + marker;
  }
  popup->addItem(text, tag);
  // The tooltip keeps the uncut text even when the row was shortened.
  popup->setItemData(popup->count() - 1, head + marker, Qt::ToolTipRole);
  // The first row becomes the chosen one before its tooltip is set.
  TipChosenRow(popup);
}

QFrame* MakeSeparator(QWidget* parent, const QRect& geometry) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(geometry);
  return line;
}

}  // namespace SetupControls

SetupListBox::SetupListBox(QWidget* parent, const QString& heading) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderLabels({heading});
  header()->setSectionResizeMode(QHeaderView::Stretch);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int SetupListBox::SelectedTag() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  // -1 also covers a row whose UserRole data is not an integer.
  if (selected.isEmpty()) return -1;
  bool ok = false;
  const int tag = selected.first()->data(0, Qt::UserRole).toInt(&ok);
  return ok ? tag : -1;
}

void SetupListBox::RemoveAllRows() {
  // Blocking both the tree and its selection model keeps clear() from raising either kind of
  // selection signal; the blockers end on return.
  const QSignalBlocker quiet(this);
  const QSignalBlocker quietSelection(selectionModel());
  clear();
}

void SetupListBox::AddRow(const QString& text, int tag) {
  auto* row = new QTreeWidgetItem(this, {text});
  row->setData(0, Qt::UserRole, tag);
}

void SetupListBox::mousePressEvent(QMouseEvent* event) {
  // clearSelection here is not blocked, so selection handlers run and a later SelectedTag gives
  // -1.
  if (!itemAt(event->position().toPoint())) {
    clearSelection();
    setCurrentItem(nullptr);
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

SetupDialog::SetupDialog(QWidget* parent, const QSize& size, Qt::WindowFlags boxes)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | boxes) {
  setModal(true);
  setFixedSize(size);
  setSizeGripEnabled(false);
}

void SetupDialog::keyPressEvent(QKeyEvent* event) {
  // Keys that SwallowDialogKey takes go no further; all others get QDialog's own handling.
  if (!SwallowDialogKey(event)) QDialog::keyPressEvent(event);
}

void SetupDialog::WatchField(QLineEdit* field, std::function<void()> lostFocus) {
  // Entries are never removed, so a watched field must live as long as the dialog; a field
  // registered twice runs both handlers.
  fields_.push_back({field, std::move(lostFocus)});
  field->installEventFilter(this);
  // Only textEdited marks the field, and setText from code does not, so edited_ means typed into
  // since last set.
  connect(field, &QLineEdit::textEdited, this, [this, field] { edited_ = field; });
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // The field keeps its focus while its window is inactive or a popup is
    // open; only a move of the focus inside the window leaves it.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (const WatchedField& f : fields_) {
        if (f.field == watched) RunLostFocus(f);
      }
    }
  }
  // The event is never consumed; the field still gets its focus-out.
  return QDialog::eventFilter(watched, event);
}

// Runs at most one handler: that of the first registered field that is either the last one typed
// into or the focus widget. With neither, it does nothing.
void SetupDialog::TakeTypedValues() {
  // The window's focus widget keeps its place while the window is inactive.
  QWidget* focused = focusWidget();
  for (const WatchedField& f : fields_) {
    if (f.field == edited_ || f.field == focused) {
      RunLostFocus(f);
      return;
    }
  }
}

void SetupDialog::RunLostFocus(const WatchedField& watched) {
  // The handler rewrites the fields from the object edited.
  edited_ = nullptr;
  watched.lostFocus();
}
