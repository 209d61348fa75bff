#include "platform/Clock.h"

#include "platform/CoThread.h"

#include <chrono>

namespace {

class SystemClock final : public Clock {
 public:
  double Microseconds() const override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Offset by one second so that no reading is ever 0, which means "never".
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) + 1.0e6;
  }
  QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

SystemClock systemClock;
Clock* current = &systemClock;

}  // namespace

Clock& TheClock() { return *current; }

void SetClock(Clock* clock) { current = clock ? clock : &systemClock; }

ManualClock::ManualClock(double startMicroseconds, QDateTime now)
    : start_(startMicroseconds), us_(startMicroseconds), now_(std::move(now)) {}

void ManualClock::AdvanceUs(double us) {
  const double target = us_ + us;
  if (&TheClock() == this) {
    // Step from one wake-up to the next, so that sleeping threads see every
    // instant they asked for, in order, as they would in real time.
    auto& scheduler = CoScheduler::Instance();
    while (auto next = scheduler.NextSleepWake()) {
      if (*next > target) break;
      if (*next > us_) us_ = *next;
      scheduler.RunDue();
    }
  }
  us_ = target;
}

void ManualClock::SetNow(const QDateTime& now) {
  now_ = now;
  start_ = us_;
}
