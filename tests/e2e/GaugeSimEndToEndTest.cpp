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

// Starts gauge-sim with --store-system and these options; true once it has
// said that the system is stored and runs on.
bool StartStoring(QProcess& sim, QStringList options) {
  sim.start(QStringLiteral(ALIGNORA_GAUGE_SIM), options << QStringLiteral("--store-system"));
  QString output;
  WaitUntil([&] {
    output += QString::fromLocal8Bit(sim.readAllStandardOutput());
    return output.contains(QStringLiteral("now has this port")) || sim.state() == QProcess::NotRunning;
  }, 10000);
  EXPECT_EQ(sim.state(), QProcess::Running) << sim.readAllStandardError().toStdString();
  return sim.state() == QProcess::Running;
}

TEST(GaugeSimEndToEnd, ItStoresItsSystemAndTheProgramMeasuresThroughIt) {
  {
    RecordingDialogs dialogs;
    MainWindowGuard firstStart;  // makes the database
    ASSERT_TRUE(firstStart->IsOpen());
  }
  ExecuteOnDatabase(
      QStringLiteral("INSERT INTO systems (name, can_interface, can_id) VALUES ('Garage', '/dev/ttyUSB0', 1)"));
  const QStringList before = Systems();
  QTemporaryDir folder;
  const QString link = folder.filePath(QStringLiteral("can"));

  // The first run adds the system; the other rows stay as they were.
  {
    QProcess sim;
    ASSERT_TRUE(StartStoring(sim, {QStringLiteral("--link"), link}));
    EXPECT_EQ(Systems(), QStringList(before) << QStringLiteral("Simulator||%1|0").arg(link));
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
  }
  // A later run gives it its port and identifier and keeps what else it has.
  ExecuteOnDatabase(QStringLiteral("UPDATE systems SET gauge_3 = '00:06:66:00:00:09', can_interface = '/dev/old'"
                                   " WHERE name = 'Simulator'"));
  QProcess sim;
  ASSERT_TRUE(StartStoring(sim, {QStringLiteral("--link"), link, QStringLiteral("--can-id"), QStringLiteral("9"),
                                 QStringLiteral("--weight"), QStringLiteral("240,250,210,220")}));
  EXPECT_EQ(Systems(), QStringList(before) << QStringLiteral("Simulator|00:06:66:00:00:09|%1|9").arg(link));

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
