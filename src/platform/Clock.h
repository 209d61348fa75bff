#pragma once

#include <QDateTime>

// The program's sense of time: a microsecond clock (a Double, as every receive
// time and duration is held) and the current date. Everything asks TheClock(),
// so tests swap in a ManualClock and move time instead of sleeping.
class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary start; monotonic and always above 0.
  virtual double Microseconds() const = 0;
  virtual QDateTime Now() const = 0;
  // True when time moves only when told to (tests).
  virtual bool IsManual() const { return false; }
};

Clock& TheClock();
// Installs a clock; nullptr restores the system clock. The caller keeps ownership.
void SetClock(Clock* clock);

inline double Microseconds() { return TheClock().Microseconds(); }

// A clock that stands still until advanced. Advancing it wakes the cooperative
// threads whose sleep has ended, so a test drives them step by step.
class ManualClock : public Clock {
 public:
  explicit ManualClock(double startMicroseconds = 1.0e9,
                       QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
  double Microseconds() const override { return us_; }
  QDateTime Now() const override { return now_.addMSecs(static_cast<qint64>((us_ - start_) / 1000.0)); }
  bool IsManual() const override { return true; }

  void AdvanceUs(double us);
  void AdvanceMs(double ms) { AdvanceUs(ms * 1000.0); }
  void SetNow(const QDateTime& now);

 private:
  double start_;
  double us_;
  QDateTime now_;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { SetClock(&clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};
