/*
 * Drives the load-cell calibration dialog by calling its action handlers directly and reading its
 * child widgets, while the fixture stands in for the gauge, its connection and the message boxes.
 * Each sample is made by setting the gauge's raw and adjusted weights, typing a reference and
 * storing. The tests then check the sample lists, the gain, offset and R² fields, and the bytes
 * that reached the connection. The fit tests run from a table of raw and reference series, each
 * with the texts it must show and the frame it sends on Yes, or its refusal.
 */
#include "dialogs/calibration/winLoadCellCalib.h"

#include "GaugeDialogTest.h"
#include "HexBytes.h"
#include "LayoutCheck.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class LoadCellCalib : public GaugeDialogTest<winLoadCellCalib> {
 protected:
  LoadCellCalib() : GaugeDialogTest(QStringLiteral("Garage / front left"), WheelGaugeClass::eSide::Left) {}

  // The 500 kg limit makes 550 the largest accepted reference, a tenth above the limit. The dialog
  // reads the limit again at each store: BeforeTheLimitIsReportedOnlyZeroIsStored changes it after
  // the dialog is built, and the change takes effect.
  void SetUp() override {
    gauge->Scale_WeightLimit = 500.0;
    dialog = MakeDialog();
  }

  QString Text(const char* field) const { return Child(field)->text(); }

  // The weight under the gauge's present adjustment, unlike its raw value:
  // the fit must take the raw one.
  static double Adjusted(double raw) { return 0.5 * raw + 3.0; }

  // One sample: the gauge reads raw (and Adjusted(raw) under its adjustment),
  // the user types the reference.
  void Store(const QString& reference, double raw = 100.0) {
    // Both weights are set so that a fit which wrongly used Scale_Weight would give other numbers.
    // For example, raw 8 has an adjusted weight of 7.
    gauge->Scale_WeightRaw = raw;
    gauge->Scale_Weight = Adjusted(raw);
    Child("tfWeightReference")->setText(reference);
    dialog->pbStoreSample_Action();
  }
  // Stores the pairs in order, so references needs at least as many entries as raws.
  void StoreAll(const std::vector<double>& raws, const std::vector<double>& references) {
    for (std::size_t i = 0; i < raws.size(); ++i) Store(QString::number(references[i]), raws[i]);
  }
  // The when text labels the failure, so a loop shows which value made a text overflow.
  void ExpectEveryTextFits(const std::string& when) {
    const QStringList faults = TextsWiderThanTheirRoom(*dialog);
    EXPECT_TRUE(faults.isEmpty()) << when << ": " << faults.join(QLatin1Char('\n')).toStdString();
  }
  // Reads one column from every top-level row. In lbSamples, column 0 holds the reference and
  // column 1 the adjusted weight at storing time (7.00 for raw 8 in
  // DeletingRefitsOrEmptiesTheResult).
  QStringList Column(const char* list, int column) const {
    QStringList texts;
    auto* tree = Child<QTreeWidget>(list);
    for (int row = 0; row < tree->topLevelItemCount(); ++row) texts << tree->topLevelItem(row)->text(column);
    return texts;
  }
  // Making a row current enables pbDeleteSelectedSample, and the delete handler acts on that
  // selection.
  void Select(const char* list, int row) const {
    auto* tree = Child<QTreeWidget>(list);
    tree->setCurrentItem(tree->topLevelItem(row));
  }
};

// Adjust stays off until a fit exists, while the default adjustment (pbAdjustClear) is always
// available. No button is autoDefault, so Return presses none of them.
TEST_F(LoadCellCalib, OpensWithNoFitAndItsTimerRunning) {
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load cell calibration and adjustment - Garage / front left"));
  EXPECT_EQ(dialog->size(), QSize(640, 450));
  EXPECT_FALSE(Button("pbDeleteSelectedSample")->isEnabled());
  EXPECT_FALSE(Button("pbAdjust")->isEnabled());
  EXPECT_TRUE(Button("pbAdjustClear")->isEnabled());
  for (const char* field : {"tfAdjustGain", "tfAdjustOffset", "tfAdjustRSquared", "tfWeightMeasured"}) {
    EXPECT_TRUE(Text(field).isEmpty()) << field;
    EXPECT_TRUE(Child(field)->isReadOnly()) << field;
  }
  EXPECT_FALSE(Child("tfWeightReference")->isReadOnly());
  for (const char* button : {"pbAdjust", "pbCloseButton", "pbStoreSample"}) {
    EXPECT_FALSE(Button(button)->autoDefault()) << button;
  }
  // This second dialog is never shown, yet its timer already runs at 100 ms, so polling starts at
  // construction.
  winLoadCellCalib fresh(gauge);
  auto* timer = fresh.findChild<QTimer*>(QStringLiteral("PollTimer"));
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);
}

TEST_F(LoadCellCalib, StoresOnlyReferencesFromZeroToATenthAboveTheLimit) {
  struct Case {
    const char* text;
    bool stored;
  };
  // A decimal comma counts; a text that is only partly a number is refused,
  // never cut to the number it starts with.
  for (const Case& c : {Case{"550", true}, Case{"0", true}, Case{"550.01", false}, Case{"-0.01", false},
                        Case{"", false}, Case{"abc", false}, Case{"260,5", true}, Case{"12abc", false},
                        Case{"1,5,0", false}, Case{"260 kg", false}, Case{" 12,5 ", true}}) {
    // Messages is cleared for each case so that it holds only that case's error, and the sample
    // count must grow by exactly one when the case is stored.
    const std::size_t before = dialog->Samples().size();
    dialogs.Messages.clear();
    Store(QString::fromLatin1(c.text));
    EXPECT_EQ(dialog->Samples().size(), before + (c.stored ? 1 : 0)) << c.text;
    EXPECT_EQ(dialogs.Messages, c.stored ? QStringList{} : QStringList{winLoadCellCalib::kErrReferenceValueInvalid()})
        << c.text;
  }
  // Four cases were stored: 550, 0, 260,5 and " 12,5 ". Zero shows as ".00", with no digit before
  // the point.
  EXPECT_EQ(Column("lbSamples", 0), (QStringList{"550.00", ".00", "260.50", "12.50"}));
  ASSERT_EQ(dialog->Samples().size(), 4u);
  EXPECT_EQ(dialog->Samples()[2].WeightReference, 260.5);
  // Storing leaves the typed reference in the field; the field is not cleared.
  EXPECT_EQ(Text("tfWeightReference"), QStringLiteral(" 12,5 "));
}

TEST_F(LoadCellCalib, BeforeTheLimitIsReportedOnlyZeroIsStored) {
  // With a limit of 0, a tenth above it is still 0, so 0 is the only reference accepted.
  gauge->Scale_WeightLimit = 0.0;
  Store(QStringLiteral("0.01"));
  EXPECT_TRUE(dialog->Samples().empty());
  Store(QStringLiteral("0"));
  EXPECT_EQ(dialog->Samples().size(), 1u);
}

// With the link down, storing, Adjust and the default adjustment each show kErrGaugeNotConnected
// before any question, even though the answer would be Yes. Nothing is sent and no sample is
// added.
TEST_F(LoadCellCalib, WithoutALinkEveryActionStopsBeforeItsQuestion) {
  StoreAll({8, 18}, {10, 20});
  ASSERT_TRUE(Button("pbAdjust")->isEnabled());
  conn.SetState(eConnState::Disconnected);
  dialogs.AnswerYes = true;
  Store(QStringLiteral("30"));
  dialog->pbAdjust_Action();
  dialog->pbAdjustClear_Action();
  const QString error = winLoadCellCalib::kErrGaugeNotConnected();
  EXPECT_EQ(dialogs.Messages, (QStringList{error, error, error}));
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  EXPECT_TRUE(conn.Sent().empty());
  EXPECT_EQ(dialog->Samples().size(), 2u);
  // A poll with no link shows "---" in place of the live weight.
  dialog->PollTimer_Action();
  EXPECT_EQ(Text("tfWeightMeasured"), QStringLiteral("---"));
}

// Live weights show two decimals, and values below 1 have no leading zero (0.5 shows ".50").
TEST_F(LoadCellCalib, ShowsTheLiveWeightInKilogramPattern) {
  dialog->show();
  // The last is the widest weight the gauge can report.
  for (auto [weight, text] : {std::pair{12.3, "12.30"}, std::pair{0.5, ".50"}, std::pair{-5.0, "-5.00"},
                              std::pair{-21474836.48, "-21474836.48"}}) {
    gauge->Scale_Weight = weight;
    dialog->PollTimer_Action();
    EXPECT_EQ(Text("tfWeightMeasured"), QString::fromLatin1(text));
    ExpectEveryTextFits(text);
  }
  EXPECT_FALSE(Button("pbDeleteSelectedSample")->isEnabled());
}

// One row of the fit table: adjusted is column 1 of lbAdjustedSamples, and gain, offset and
// rSquared are the exact field texts.
struct FitCase {
  const char* name;
  std::vector<double> raws;
  std::vector<double> references;
  const char* gain;
  const char* offset;
  const char* rSquared;
  QStringList adjusted;
  const char* sentOnYes;  // nullptr: refused and said so
};

class LoadCellFit : public LoadCellCalib, public testing::WithParamInterface<FitCase> {};

// The first pbAdjust call is answered No, because that is the fixture's default. It must ask once,
// with No as the default button, and send nothing. Only the second call, answered Yes, sends a
// frame or shows the refusal.
TEST_P(LoadCellFit, ShowsTheFitWholeAndSendsItOnYes) {
  const FitCase& c = GetParam();
  dialog->show();
  StoreAll(c.raws, c.references);
  EXPECT_EQ(Text("tfAdjustGain"), QString::fromLatin1(c.gain));
  EXPECT_EQ(Text("tfAdjustOffset"), QString::fromLatin1(c.offset));
  EXPECT_EQ(Text("tfAdjustRSquared"), QString::fromLatin1(c.rSquared));
  ExpectEveryTextFits(c.name);
  EXPECT_EQ(Column("lbAdjustedSamples", 1), c.adjusted);
  // Column 0 of lbAdjustedSamples repeats the references, row for row with lbSamples.
  EXPECT_EQ(Column("lbAdjustedSamples", 0), Column("lbSamples", 0));
  EXPECT_TRUE(Button("pbAdjust")->isEnabled());

  dialog->pbAdjust_Action();  // answered No
  EXPECT_TRUE(conn.Sent().empty());
  EXPECT_EQ(dialogs.Questions, QStringList{winLoadCellCalib::kMsgAdjustWriteConfirmation()});
  EXPECT_EQ(dialogs.QuestionDefaults, QList<bool>{false});

  dialogs.AnswerYes = true;
  dialog->pbAdjust_Action();
  if (c.sentOnYes) {
    ASSERT_EQ(conn.Sent().size(), 1u);
    EXPECT_EQ(conn.Sent()[0], HexBytes(c.sentOnYes));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
  } else {
    EXPECT_TRUE(conn.Sent().empty());
    EXPECT_EQ(dialogs.Messages, QStringList{winLoadCellCalib::kErrAdjustmentRefused()});
  }
}

// The offset shown is the intercept divided by the gain, so reference = gain × (raw + offset).
// Scattered fits 1.05·raw − 0.5: the gain shows 1.050, the offset −0.5/1.05 = −.476, and the
// adjusted column −.50, 10.00 and 20.50. With equal raws, gain and intercept are 0 and no offset
// is shown. R² then equals 1 − Σref²/Σ(ref − mean)²; for references 10 and 20 that is 1 − 500/50 =
// −9.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadCellFit,
    testing::Values(
        FitCase{"RawTwoBelow", {8, 18, 28}, {10, 20, 30}, "1.000", "2.000", "1.000", {"10.00", "20.00", "30.00"},
                "92 C8 00 00 00 00 40"},
        FitCase{"Scattered", {0, 10, 20}, {0, 9, 21}, "1.050", "-.476", ".993", {"-.50", "10.00", "20.50"},
                "92 D0 FF FF FF 33 43"},
        // Equal raws carry no slope: no offset, and nothing the gauge would take.
        FitCase{"TwoEqualRaws", {5, 5}, {10, 20}, ".000", "", "-9.000", {"---", "---"}, nullptr},
        FitCase{"ThreeEqualRaws", {12.34, 12.34, 12.34}, {10, 20, 31}, ".000", "", "-5.621", {"---", "---", "---"},
                nullptr},
        // A falling line fits, but the gauge takes no negative gain.
        FitCase{"Falling", {10, 20}, {20, 10}, "-1.000", "-30.000", "1.000", {"20.00", "10.00"}, nullptr},
        // 2e-5 passes as a gain above 0, but its word would be 0: every weight 0.
        FitCase{"GainWordZero", {0, 1000}, {0, 0.02}, ".000", ".000", "1.000", {".00", ".02"}, nullptr},
        // The widest results a fit gives: a steep falling line far from zero,
        // equal raws under close references.
        FitCase{"FallingFarFromZero", {1200, 1200.2}, {520.2, 0}, "-2601.000", "-1200.200", "1.000", {"520.20", ".00"},
                nullptr},
        FitCase{"EqualRawsCloseReferences", {5, 5}, {500, 510}, ".000", "", "-10201.000", {"---", "---"}, nullptr},
        FitCase{"EqualRawsCloserReferences", {5, 5}, {549, 550}, ".000", "", "-1207801.000", {"---", "---"},
                nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call asks, with No as the default, and only the call answered Yes sends the frame.
TEST_F(LoadCellCalib, DefaultAdjustmentSendsTheFactoryValuesOnYesOnly) {
  dialog->pbAdjustClear_Action();
  EXPECT_TRUE(conn.Sent().empty());
  dialogs.AnswerYes = true;
  dialog->pbAdjustClear_Action();
  ASSERT_EQ(conn.Sent().size(), 1u);
  EXPECT_EQ(conn.Sent()[0], HexBytes("92 00 00 00 00 9A 39"));
  EXPECT_EQ(dialogs.Questions, QStringList(2, winLoadCellCalib::kMsgAdjustClearConfirmation()));
  EXPECT_EQ(dialogs.QuestionDefaults, (QList<bool>{false, false}));
}

TEST_F(LoadCellCalib, DeletingRefitsOrEmptiesTheResult) {
  // 8·0.5 + 3 gives the 7.00 in column 1. One sample gives no fit, so the fit fields stay empty
  // and Adjust stays off.
  Store(QStringLiteral("10"), 8);
  EXPECT_EQ(Column("lbSamples", 1), QStringList{"7.00"});
  EXPECT_TRUE(Text("tfAdjustGain").isEmpty());
  EXPECT_FALSE(Button("pbAdjust")->isEnabled());

  // A reference of 30 at raw 30 lies off the line reference = raw + 2, so R² drops below 1.
  StoreAll({18, 30}, {20, 30});
  EXPECT_NE(Text("tfAdjustRSquared"), QStringLiteral("1.000"));
  // Row 2 is that off-line sample. Once it is deleted, the refit is exact again: gain 1, offset 2.
  Select("lbSamples", 2);
  EXPECT_TRUE(Button("pbDeleteSelectedSample")->isEnabled());
  dialog->pbDeleteSelectedSample_Action();
  EXPECT_EQ(Column("lbSamples", 0), (QStringList{"10.00", "20.00"}));
  EXPECT_EQ(Text("tfAdjustGain"), QStringLiteral("1.000"));
  EXPECT_EQ(Text("tfAdjustOffset"), QStringLiteral("2.000"));
  EXPECT_EQ(Text("tfAdjustRSquared"), QStringLiteral("1.000"));
  EXPECT_EQ(Column("lbAdjustedSamples", 1), (QStringList{"10.00", "20.00"}));

  // With one sample left, the fit fields and the adjusted list are emptied and Adjust is disabled.
  Select("lbSamples", 0);
  dialog->pbDeleteSelectedSample_Action();
  EXPECT_EQ(Column("lbSamples", 0), QStringList{"20.00"});
  EXPECT_TRUE(Column("lbAdjustedSamples", 0).isEmpty());
  for (const char* field : {"tfAdjustGain", "tfAdjustOffset", "tfAdjustRSquared"}) EXPECT_TRUE(Text(field).isEmpty());
  EXPECT_FALSE(Button("pbAdjust")->isEnabled());

  // Deleting all samples from an empty list a second time shows no message.
  dialog->pbDeleteAllSamples_Action();
  dialog->pbDeleteAllSamples_Action();
  EXPECT_TRUE(dialog->Samples().empty());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// A selection in either list enables the delete button, but only a row selected in lbSamples
// removes a sample.
TEST_F(LoadCellCalib, ASelectedAdjustedRowEnablesDeleteWhichDeletesNothing) {
  StoreAll({8, 18}, {10, 20});
  Select("lbAdjustedSamples", 1);
  EXPECT_TRUE(Button("pbDeleteSelectedSample")->isEnabled());
  dialog->pbDeleteSelectedSample_Action();
  EXPECT_EQ(dialog->Samples().size(), 2u);
  Child<QTreeWidget>("lbAdjustedSamples")->clearSelection();
  EXPECT_FALSE(Button("pbDeleteSelectedSample")->isEnabled());
}

TEST_F(LoadCellCalib, NeitherReturnNorEscapeCloses) {
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QLineEdit* reference = Child("tfWeightReference");
  reference->setFocus();
  reference->setText(QStringLiteral("20"));
  ASSERT_EQ(QApplication::focusWidget(), reference);
  // Escape must not close the dialog. Return and Enter must not store the typed 20, since no
  // button is default.
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(reference, key);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->Samples().empty());
  EXPECT_TRUE(dialogs.Messages.isEmpty());
}

// A value wider than even the smallest text still shows its sign.
TEST_F(LoadCellCalib, AValueTooWideForItsFieldShowsItsStart) {
  dialog->show();
  // Equal raws under 549.99 and 550 give R² ≈ 1 − 604989/0.00005, about −1.2e10, which is far
  // longer than the field.
  StoreAll({5, 5}, {549.99, 550});
  const QString rSquared = Text("tfAdjustRSquared");
  ASSERT_TRUE(rSquared.startsWith(QLatin1Char('-'))) << rSquared.toStdString();
  ASSERT_GT(rSquared.size(), 14);
  // A cursor at 0 keeps the leading minus sign in view.
  EXPECT_EQ(Child("tfAdjustRSquared")->cursorPosition(), 0);
}

// Clicking the close button both hides the dialog and stops its polling timer.
TEST_F(LoadCellCalib, StopsItsTimerWhenClosed) {
  winLoadCellCalib shown(gauge);
  shown.show();
  auto* timer = shown.findChild<QTimer*>(QStringLiteral("PollTimer"));
  ASSERT_TRUE(timer->isActive());
  shown.findChild<QPushButton*>(QStringLiteral("pbCloseButton"))->click();
  EXPECT_FALSE(shown.isVisible());
  EXPECT_FALSE(timer->isActive());
}

}  // namespace
