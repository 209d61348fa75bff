// gauge-sim run as a person trying the program without gauges runs it: it
// puts its system into the program's database, and the program then measures
// through it.
#include "EndToEndSupport.h"

#include "gauge/WheelGaugeClass.h"
#include "platform/SQLiteConnection.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The systems table as name, gauge_3, can_interface and can_id per row.
QStringList Systems() {
  SQLiteConnection db;
  QStringList rows;
  if (!db.Open(DatabasePath(), false)) return rows;
  auto query = db.Prepare(QStringLiteral("SELECT * FROM systems ORDER BY id"));
  while (query && query->Step()) {
    QStringList row;
    for (const char* column : {"name", "gauge_3", "can_interface", "can_id"}) row << query->TextColumn(column);
    rows << row.join(QLatin1Char('|'));
  }
  return rows;
}

TEST(GaugeSimEndToEnd, WithoutTheProgramsDatabaseItSaysSoAndEnds) {
  QProcess sim;
  sim.start(QStringLiteral(ALIGNORA_GAUGE_SIM), {QStringLiteral("--store-system")});
  ASSERT_TRUE(sim.waitForFinished(10000));
  EXPECT_EQ(sim.exitCode(), 2);
  EXPECT_TRUE(QString::fromLocal8Bit(sim.readAllStandardError())
                  .contains(QStringLiteral("there is no database at %1 yet").arg(DatabasePath())));
  EXPECT_FALSE(QFileInfo::exists(DatabasePath()));
}

TEST(GaugeSimEndToEnd, ItStoresItsSystemAndTheProgramMeasuresThroughIt) {
  {
    RecordingDialogs dialogs;
    MainWindowGuard firstStart;  // makes the database
    ASSERT_TRUE(firstStart->IsOpen());
  }
  // A "Simulator" of an earlier run and a system of the user's own.
  ExecuteOnDatabase(QStringLiteral("INSERT INTO systems (name, gauge_3, can_interface, can_id) VALUES"
                                   " ('Simulator', '00:06:66:00:00:09', '/dev/old', 4), ('Garage', '', '/dev/ttyUSB0', 1)"));
  const QStringList before = Systems();
  QTemporaryDir folder;
  const QString link = folder.filePath(QStringLiteral("can"));
  QProcess sim;
  sim.start(QStringLiteral(ALIGNORA_GAUGE_SIM),
            {QStringLiteral("--store-system"), QStringLiteral("--link"), link, QStringLiteral("--can-id"),
             QStringLiteral("9"), QStringLiteral("--weight"), QStringLiteral("240,250,210,220")});
  QString output;
  ASSERT_TRUE(WaitUntil([&] {
    output += QString::fromLocal8Bit(sim.readAllStandardOutput());
    return output.contains(QStringLiteral("now has this port")) || sim.state() == QProcess::NotRunning;
  }, 10000));
  ASSERT_EQ(sim.state(), QProcess::Running) << sim.readAllStandardError().toStdString();
  const QStringList after = Systems();
  ASSERT_EQ(after.size(), before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    if (!before[i].startsWith(QStringLiteral("Simulator|"))) {
      EXPECT_EQ(after[i], before[i]);
    }
  }
  EXPECT_TRUE(after.contains(QStringLiteral("Simulator|00:06:66:00:00:09|%1|9").arg(link))) << after.join(' ').toStdString();

  RecordingDialogs dialogs;
  MainWindowGuard window;
  window->pmSystems()->setCurrentIndex(window->pmSystems()->findText(QStringLiteral("Simulator")));
  ASSERT_TRUE(window->pbStartSystemCAN()->isEnabled());
  window->pbStartSystemCAN()->click();
  ASSERT_TRUE(window->GetActiveGaugeSystem()) << dialogs.Messages.join(' ').toStdString();
  const double weights[] = {240, 250, 210, 220};
  EXPECT_TRUE(WaitUntil([&] {
    for (int position = 0; position < 4; ++position) {
      const WheelGaugeClass* gauge = window->GetActiveGaugeSystem()->GetWheelGauge(position);
      if (!gauge || std::abs(gauge->Scale_Weight - weights[position]) > 0.05) return false;
    }
    return true;
  }, 10000));
  window->pbStopSystem()->click();

  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(5000));
  EXPECT_FALSE(QFileInfo(link).isSymLink());
}

}  // namespace
