#pragma once

#include "FakeDeviceCatalogue.h"
#include "RecordingDialogs.h"
#include "connections/SerialPortList.h"
#include "dialogs/setup/SetupControls.h"
#include "platform/SQLiteConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A port list the test writes; installed for its lifetime.
class FakeSerialPortList final : public ISerialPortList {
 public:
  FakeSerialPortList() { SetSerialPortList(this); }
  ~FakeSerialPortList() override { SetSerialPortList(nullptr); }
  std::vector<SerEnum::SerPortInfo> Ports() override { return List; }

  void Add(const QString& name, const QString& friendlyName, const QString& hardwareID) {
    SerEnum::SerPortInfo port;
    port.Name = name;
    port.FriendlyName = friendlyName;
    port.HardwareID = hardwareID;
    List.push_back(port);
  }
  std::vector<SerEnum::SerPortInfo> List;
};

// A settings database of the project's schema in a temporary folder, the fake
// device catalogue and port list, and recording message boxes.
class SetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("data_v2.sqlite"), true));
    QFile schema(QStringLiteral(ALIGNORA_RESOURCES "/database_schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    ASSERT_TRUE(db.ExecuteSQL(QString::fromUtf8(schema.readAll()))) << db.ErrorMessage().toStdString();
    SetBluetoothDeviceCatalogue(&catalogue);
  }
  void TearDown() override { SetBluetoothDeviceCatalogue(nullptr); }

  std::int64_t Integer(const QString& sql) {
    auto q = db.Prepare(sql);
    if (!q || !q->Step()) return -1;
    return q->IntegerColumn(QStringLiteral("n"));
  }
  QString Text(const QString& sql) {
    auto q = db.Prepare(sql);
    if (!q || !q->Step()) return QStringLiteral("<no row>");
    return q->TextColumn(QStringLiteral("t"));
  }
  int TotalChanges() { return Integer(QStringLiteral("SELECT total_changes() AS n")); }

  // A user's choice in a popup: the row is chosen, the popup reports it.
  static void Choose(QComboBox* popup, int row) {
    popup->setCurrentIndex(row);
    emit popup->activated(row);
  }
  static QStringList Rows(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
    return rows;
  }
  // The whole texts of the rows, which a row too wide for its popup shows
  // shortened.
  static QStringList WholeRows(const QComboBox* popup) {
    QStringList rows;
    for (int i = 0; i < popup->count(); ++i) rows << popup->itemData(i, Qt::ToolTipRole).toString();
    return rows;
  }
  static void SelectRow(SetupListBox* list, int row) {
    if (row < 0) list->clearSelection();
    else list->setCurrentItem(list->topLevelItem(row));
  }
  // Types into the field as a user would, replacing its text.
  static void Type(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // The focus moves from the field to another control of the window.
  static void Leave(QLineEdit* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &out);
  }
  // Return and Escape as the user presses them: to the control that has the
  // focus in the active window, which hands on what it does not take.
  static void PressReturnAndEscapeIn(QWidget* window, QWidget* focused) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focused->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), focused);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(QApplication::focusWidget(), key);
    }
  }
  static void TypeAndLeave(QLineEdit* field, const QString& text) {
    Type(field, text);
    Leave(field);
  }

  QTemporaryDir dir;
  SQLiteConnection db;
  FakeDeviceCatalogue catalogue;
  FakeSerialPortList ports;
  RecordingDialogs dialogs;
};
