/*
 * Keeps the program's one application object and its log. App() returns the registered object, or
 * a static default when none is registered. Log lines are stamped with the time since Open and
 * sent to the attached sink; before a sink attaches they are queued, and after it detaches they
 * are dropped.
 */
#include "platform/ApplicationCore.h"

#include "platform/Clock.h"

#include <QCoreApplication>

#include <cmath>

namespace {
ApplicationCore* registered = nullptr;
}

ApplicationCore& App() {
  if (registered) return *registered;
  static ApplicationCore fallback;
  return fallback;
}

void RegisterApplication(ApplicationCore* app) { registered = app; }

ApplicationCore::ApplicationCore() = default;

ApplicationCore::~ApplicationCore() {
  // Clears the registration only if it still points here, so destroying an older object leaves a
  // newer registration in place.
  if (registered == this) registered = nullptr;
}

void ApplicationCore::Open() { startupTime_ = Microseconds(); }

QString ApplicationCore::FormatStamp(double elapsedMicroseconds) {
  const double t = std::round(elapsedMicroseconds / 1000.0);
  // Milliseconds fit a 64-bit integer for any span a program runs; clamp so a
  // clock fault cannot turn into an out-of-range conversion.
  const qint64 ms = t <= 0 ? 0 : (t >= 9.0e18 ? static_cast<qint64>(9.0e18) : static_cast<qint64>(t));
  const qint64 s = ms / 1000;
  const qint64 m = s / 60;
  const qint64 h = m / 60;
  // For example, 3723004600 µs rounds to 3723005 ms and gives "1:02:03.005"; hours wrap at 24.
  return QStringLiteral("%1:%2:%3.%4")
      .arg(h % 24)
      .arg(m % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void ApplicationCore::LogMessage(const char* senderClass, const QString& message, qint64 /*level*/) {
  const QString line = FormatStamp(Microseconds() - startupTime_) + QStringLiteral(": ") +
                       QString::fromLatin1(senderClass) + QStringLiteral(": ") + message;
  if (sink_) {
    sink_(line);
  } else if (!sinkGone_) {
    pending_.append(line);
  }
}

void ApplicationCore::AttachLogSink(LogSink sink) {
  sink_ = std::move(sink);
  sinkGone_ = false;
  if (!sink_) return;
  // The queue is emptied before the replay, so lines the sink logs while replaying go to it
  // directly.
  const QStringList lines = std::exchange(pending_, {});
  for (const QString& line : lines) sink_(line);
}

void ApplicationCore::DetachLogSink() {
  sink_ = nullptr;
  sinkGone_ = true;
  pending_.clear();
}

bool ApplicationCore::HasCmdLineArg(const QString& name) const {
  if (name.trimmed().isEmpty()) return false;
  QStringList arguments = arguments_;
  if (!argumentsSet_ && QCoreApplication::instance()) arguments = QCoreApplication::arguments().mid(1);
  // "-Demo -x" splits into "", "Demo ", "x"; a hyphen inside an argument also starts a piece.
  const QStringList pieces = arguments.join(QLatin1Char(' ')).split(QLatin1Char('-'));
  for (const QString& piece : pieces) {
    if (piece.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}
