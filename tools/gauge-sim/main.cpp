// gauge-sim: a simulated CAN adapter with four wheel gauges on a
// pseudo-terminal, so that the program can be tried without gauges. The
// gauges stream while the program sends its heartbeat and answer its
// requests; the run ends with Ctrl+C.
#include "NoisyStream.h"
#include "SimCanAdapter.h"
#include "StoreSystem.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Only the write is done and its result is dropped: a lost byte just means one missed wake-up,
  // and write is one of the calls allowed inside a handler.
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// Ctrl+C and kill end the event loop from the loop itself; a signal handler
// may do no more than write a byte.
void QuitOnSignals(QCoreApplication& app) {
  // On failure the signals keep their default action, so Ctrl+C still ends the process, only
  // without removing the link.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  // The notifier is parented to the application, which deletes it; the first byte the handler
  // writes fires activated and quits the loop.
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

// One value for all four wheels, or four separated by commas (front left,
// front right, rear left, rear right).
std::optional<std::array<double, 4>> PerWheel(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 1 && parts.size() != 4) return std::nullopt;
  std::array<double, 4> values{};
  for (int pos = 0; pos < 4; ++pos) {
    bool ok = false;
    // A single part is reused for every wheel: "250" gives 250 four times, "1,2,3,4" gives the
    // four in order.
    values[pos] = parts[parts.size() == 1 ? 0 : pos].trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
  }
  return values;
}

void Fail(const QString& message) {
  std::fprintf(stderr, "gauge-sim: %s\n", qPrintable(message));
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("gauge-sim");

  QCommandLineParser parser;
  parser.setApplicationDescription("A simulated CAN adapter with four wheel gauges on a pseudo-terminal.");
  parser.addHelpOption();
  const QCommandLineOption canId({"i", "can-id"}, "CAN identifier of the gauge system (0 to 255).", "n", "0");
  const QCommandLineOption rate({"r", "rate"}, "Rounds of measurements per second.", "hz", "10");
  const QCommandLineOption weight({"w", "weight"}, "Wheel loads in kg.", "kg[,kg,kg,kg]", "250");
  const QCommandLineOption camber({"c", "camber"}, "Camber angles in degrees.", "deg[,deg,deg,deg]", "0");
  const QCommandLineOption toe({"t", "toe"}, "Stream toe displacements in mm.", "mm[,mm,mm,mm]");
  const QCommandLineOption height({"H", "ride-height"}, "Stream ride heights in mm.", "mm[,mm,mm,mm]");
  const QCommandLineOption link({"l", "link"}, "Also reach the port by this path (a symbolic link).", "path");
  const QCommandLineOption noise({"n", "noise"},
                                 "Stream as real gauges do: of every 10 rounds, 8 with a load and an inclination, each "
                                 "with new noise (0.3 kg, 0.05 deg), one with the status and one with the temperature.");
  const QCommandLineOption firmware({"f", "firmware"},
                                    "The version every gauge reports for its firmware and its controller.", "a.b.c");
  const QCommandLineOption store({"s", "store-system"},
                                 "Put the system \"Simulator\" with this port and CAN identifier into the program's "
                                 "database (made by its first start).");
  parser.addOptions({canId, rate, weight, camber, toe, height, link, noise, firmware, store});
  parser.process(app);

  bool ok = false;
  const int systemId = parser.value(canId).toInt(&ok);
  // The identifier is narrowed to one byte below, hence the range 0 to 255 is checked before the
  // cast.
  if (!ok || systemId < 0 || systemId > 255) Fail("--can-id wants a number from 0 to 255");
  const double hz = parser.value(rate).toDouble(&ok);
  if (!ok || hz < 0.1 || hz > 100) Fail("--rate wants 0.1 to 100 rounds per second");

  SimCanAdapter adapter(static_cast<std::uint8_t>(systemId));
  auto apply = [&](const QCommandLineOption& option, auto set) {
    // Options without a default are skipped unless given, so toe and ride height stream only on
    // request, while weight and camber always apply.
    if (!parser.isSet(option) && option.defaultValues().isEmpty()) return;
    const auto values = PerWheel(parser.value(option));
    if (!values) Fail("--" + option.names().last() + " wants one number or four separated by commas");
    for (int pos = 0; pos < 4; ++pos) set(adapter.Gauge(pos), pos, (*values)[pos]);
  };
  apply(weight, [](SimGauge& g, int, double kg) { g.Values().Weight = g.Values().WeightRaw = kg; });
  // The program shows the negated X reading as camber and the negated toe
  // reading on the left side; the options give what the program shows.
  apply(camber, [](SimGauge& g, int, double deg) { g.Values().InclX = -deg; });
  apply(toe, [](SimGauge& g, int pos, double mm) {
    // Positions 0 and 2 are the left wheels in the front-left, front-right, rear-left, rear-right
    // order, so their toe is negated: --toe 1.5 stores -1.5 there.
    g.Values().Toe = pos % 2 == 0 ? -mm : mm;
    g.SetStreamToe(true);
  });
  apply(height, [](SimGauge& g, int, double mm) {
    g.Values().RideHeight = mm;
    g.SetStreamRideHeight(true);
  });

  if (parser.isSet(firmware)) {
    const QString kWants = QStringLiteral("--firmware wants three numbers from 0 to 255, as 1.2.0");
    const QStringList parts = parser.value(firmware).split(QLatin1Char('.'));
    if (parts.size() != 3) Fail(kWants);
    std::array<std::uint8_t, 3> version{};
    for (int i = 0; i < 3; ++i) {
      const uint part = parts[i].toUInt(&ok);
      if (!ok || part > 255) Fail(kWants);
      version[i] = static_cast<std::uint8_t>(part);
    }
    for (int pos = 0; pos < 4; ++pos) {
      // The same three numbers fill both halves of the six-byte array, the first three for the
      // firmware and the last three for the controller.
      std::array<std::uint8_t, 6>& reported = adapter.Gauge(pos).Values().FWVersions;
      std::copy(version.begin(), version.end(), reported.begin());
      std::copy(version.begin(), version.end(), reported.begin() + 3);
    }
  }

  if (!adapter.Open()) Fail("no pseudo-terminal to be had");
  QString port = adapter.PortName();
  if (parser.isSet(link)) {
    // A relative path is resolved against the current directory and normalised, so the same text
    // is printed, stored and later removed.
    port = QDir::cleanPath(QDir::current().absoluteFilePath(parser.value(link)));
    // Only an existing symbolic link is replaced; a regular file at that path stays, and
    // QFile::link then fails because it never overwrites.
    if (QFileInfo(port).isSymLink()) QFile::remove(port);
    if (!QFile::link(adapter.PortName(), port)) Fail("cannot make the link " + port);
  }
  // Truncated to whole milliseconds: 3 rounds per second gives 333 ms, and the rate bounds keep
  // this between 10 and 10000.
  const int roundMs = static_cast<int>(1000.0 / hz);
  // Noise must come after every per-wheel option, since each gauge's steady values are captured at
  // this moment; the random_device seed differs on each run.
  if (parser.isSet(noise)) AddNoise(adapter, std::random_device{}());
  adapter.StreamWhileHostAlive(roundMs);

  std::printf("gauge-sim: a CAN adapter with four gauges, CAN identifier %d, on %s\n", systemId,
              qPrintable(adapter.PortName()));
  if (port != adapter.PortName()) std::printf("    also reachable as %s\n", qPrintable(port));
  if (parser.isSet(store)) {
    // The link path, when there is one, is what gets stored, so the program finds the port under
    // that stable name.
    const QString failure = StoreSimulatorSystem(ProgramDatabasePath(), port, systemId);
    // A link made for a failed store is removed first, since Fail exits without reaching the
    // removal at the end.
    if (!failure.isEmpty() && parser.isSet(link)) QFile::remove(port);
    if (!failure.isEmpty()) Fail(failure);
    std::printf("\nThe system 'Simulator' in %s now has this port and CAN identifier.\n",
                qPrintable(ProgramDatabasePath()));
  } else {
    std::printf("\nGive a gauge system this CAN interface and identifier: after the program's first start,\n"
                "--store-system puts the system 'Simulator' with them into its database.\n");
  }
  std::printf("Choose the system 'Simulator' in the program and press the CAN start button.\n"
              "Ctrl+C ends the run.\n");
  std::fflush(stdout);

  // Installed just before the loop, so a Ctrl+C during setup ends the process with the default
  // action.
  QuitOnSignals(app);
  const int result = app.exec();
  // Reached after a signal quits the loop, so the link does not outlive the pseudo-terminal it
  // points to.
  if (parser.isSet(link)) QFile::remove(port);
  return result;
}
