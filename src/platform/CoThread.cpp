/*
 * Drives cooperative threads from the Qt event loop. A body that awaits Sleep or YieldNow calls
 * Suspend, which files an entry with CoScheduler; the scheduler's single-shot timer later calls
 * RunDue, which resumes due bodies through CoThread::Resume. Arm re-aims the timer after every
 * change to the entry map. Remove in Finish and in the destructor keeps a stopped or destroyed
 * thread from being resumed. Updates for the user interface are batched and posted through each
 * thread's context_ object.
 */
#include "platform/CoThread.h"

#include "platform/Clock.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <vector>

CoScheduler& CoScheduler::Instance() {
  static CoScheduler* scheduler = new CoScheduler;  // lives as long as the process
  return *scheduler;
}

CoScheduler::CoScheduler() {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CoScheduler::RunDue);
}

void CoScheduler::Add(CoThread* thread, std::coroutine_handle<> handle, double wakeUs, bool isYield) {
  // The rising sequence number is the map key, so entries with the same wake time keep their
  // arrival order.
  entries_.emplace(nextSeq_++, Entry{wakeUs, thread, handle, isYield});
  Arm();
}

void CoScheduler::Remove(CoThread* thread) {
  std::erase_if(entries_, [thread](const auto& item) { return item.second.thread == thread; });
  Arm();
}

std::optional<double> CoScheduler::NextSleepWake() const {
  std::optional<double> earliest;
  for (const auto& [seq, entry] : entries_) {
    if (!entry.isYield && (!earliest || entry.wakeUs < *earliest)) earliest = entry.wakeUs;
  }
  return earliest;
}

void CoScheduler::RunDue() {
  const double now = Microseconds();
  std::vector<std::pair<double, std::uint64_t>> due;
  for (const auto& [seq, entry] : entries_) {
    if (entry.wakeUs <= now) due.emplace_back(entry.wakeUs, seq);
  }
  // Only entries that were due at the start of the pass are collected. Sorting the (wake time,
  // sequence) pairs resumes the earliest first and breaks ties by arrival.
  std::sort(due.begin(), due.end());
  for (const auto& [wake, seq] : due) {
    // A thread resumed before may have stopped another one.
    auto it = entries_.find(seq);
    if (it == entries_.end()) continue;
    const Entry entry = it->second;
    entries_.erase(it);
    entry.thread->Resume(entry.handle);
  }
  Arm();
}

void CoScheduler::Arm() {
  if (entries_.empty()) {
    timer_.stop();
    return;
  }
  double earliest = entries_.begin()->second.wakeUs;
  for (const auto& [seq, entry] : entries_) earliest = std::min(earliest, entry.wakeUs);
  const double now = Microseconds();
  if (earliest <= now) {
    timer_.start(0);
  } else if (TheClock().IsManual()) {
    // Manual time wakes sleepers when it is advanced, not by the event loop.
    timer_.stop();
  } else {
    // Rounds up so that the timer never fires before the wake time; the cap keeps the count within
    // the int range that QTimer takes.
    const double ms = std::ceil((earliest - now) / 1000.0);
    timer_.start(static_cast<int>(std::min(ms, 2.0e9)));
  }
}

CoThread::~CoThread() {
  CoScheduler::Instance().Remove(this);
  body_.Reset();
}

void CoThread::Start() {
  if (IsRunning()) return;
  stopRequested_ = false;
  body_ = Run();
  state_ = ThreadState::Running;
  // Filed as a yield that is due now, so the body first runs on the next RunDue pass.
  CoScheduler::Instance().Add(this, body_.GetHandle(), Microseconds(), true);
}

void CoThread::Stop() {
  if (!IsRunning()) return;
  stopRequested_ = true;
  // inside_ is true only while Resume is running the body, when its frame is still on the stack
  // and must not be destroyed.
  if (!inside_) Finish();
}

void CoThread::Suspend(std::coroutine_handle<> h, double ms, bool yield) {
  if (stopRequested_) {
    // The body is suspended for good; it is destroyed once it has left the stack.
    QTimer::singleShot(0, &context_, [this] { Finish(); });
    return;
  }
  state_ = yield ? ThreadState::Running : ThreadState::Sleeping;
  CoScheduler::Instance().Add(this, h, Microseconds() + std::max(ms, 0.0) * 1000.0, yield);
}

void CoThread::Resume(std::coroutine_handle<> h) {
  state_ = ThreadState::Running;
  inside_ = true;
  h.resume();
  inside_ = false;
  if (body_.Done()) {
    // The exception is read before Finish destroys the frame that holds it.
    const std::exception_ptr error = body_.GetHandle() ? body_.GetHandle().promise().exception : nullptr;
    Finish();
    if (error) UnhandledException(error);
  }
}

void CoThread::Finish() {
  CoScheduler::Instance().Remove(this);
  body_.Reset();
  state_ = ThreadState::NotRunning;
}

void CoThread::UnhandledException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qWarning("A worker thread ended with an error: %s", e.what());
  } catch (...) {
    qWarning("A worker thread ended with an unknown error");
  }
}

void CoThread::AddUserInterfaceUpdate(const QVariantMap& record) {
  updates_.append(record);
  if (deliveryPosted_) return;
  deliveryPosted_ = true;
  // One posted delivery serves all the records added before it runs.
  QTimer::singleShot(0, &context_, [this] { DeliverUpdates(); });
}

void CoThread::DeliverUpdates() {
  // The flag is cleared and the queue swapped out first, so records added during delivery start a
  // fresh batch with its own posted call.
  deliveryPosted_ = false;
  const QList<QVariantMap> records = std::exchange(updates_, {});
  for (const QVariantMap& record : records) UserInterfaceUpdate(record);
}
