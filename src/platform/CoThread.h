#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <coroutine>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <utility>

class CoThread;

// The coroutine type of a cooperative thread's body and of the helpers it
// awaits. A CoTask owns its frame; awaiting one runs it to its end and then
// continues the awaiting coroutine.
class CoTask {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    CoTask get_return_object() { return CoTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
          auto next = h.promise().continuation;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return FinalAwaiter{};
    }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  CoTask() = default;
  explicit CoTask(Handle h) : handle_(h) {}
  CoTask(CoTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  CoTask& operator=(CoTask&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  CoTask(const CoTask&) = delete;
  CoTask& operator=(const CoTask&) = delete;
  ~CoTask() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle GetHandle() const { return handle_; }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  // co_await on a CoTask: start it now and continue here when it has ended.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
  }

 private:
  Handle handle_;
};

// Resumes suspended cooperative threads from the Qt event loop when their
// sleep has ended. Everything runs on the event-loop thread; a thread switch
// happens only where a coroutine awaits a sleep or a yield.
class CoScheduler : public QObject {
  Q_OBJECT
 public:
  static CoScheduler& Instance();

  void Add(CoThread* thread, std::coroutine_handle<> handle, double wakeUs, bool isYield);
  void Remove(CoThread* thread);
  // Resumes every entry that is due now, in order of wake time and arrival.
  // Entries added while it runs wait for the next pass.
  void RunDue();
  // The earliest wake time of a sleeping (not yielding) entry.
  std::optional<double> NextSleepWake() const;
  bool HasPending() const { return !entries_.empty(); }

 private:
  CoScheduler();
  void Arm();

  struct Entry {
    double wakeUs;
    CoThread* thread;
    std::coroutine_handle<> handle;
    bool isYield;
  };
  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t nextSeq_ = 0;
  QTimer timer_;
};

// A cooperative worker thread: its body is a coroutine that runs on the event
// loop thread and gives way only at Sleep, YieldNow and the end of its body.
// Shared state therefore needs no locks, and a stopped thread does no more work:
// Stop destroys the suspended body at once.
class CoThread {
 public:
  enum class ThreadState { NotRunning, Running, Sleeping };

  CoThread() = default;
  virtual ~CoThread();
  CoThread(const CoThread&) = delete;
  CoThread& operator=(const CoThread&) = delete;

  // Starts the body on the next pass of the event loop; no effect while running.
  void Start();
  // Ends the thread. A suspended body is destroyed at once; called from inside
  // the body, it takes effect at the body's next sleep or yield.
  void Stop();
  ThreadState State() const { return state_; }
  bool IsRunning() const { return state_ != ThreadState::NotRunning; }
  bool StopRequested() const { return stopRequested_; }

  // Hands a record to the event loop, which delivers it to UserInterfaceUpdate
  // on a later pass, in the order added. Records still queued when the thread
  // is destroyed are dropped.
  void AddUserInterfaceUpdate(const QVariantMap& record);

  struct SleepAwaiter {
    CoThread* thread;
    double ms;
    bool yield;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { thread->Suspend(h, ms, yield); }
    void await_resume() const noexcept {}
  };

 protected:
  virtual CoTask Run() = 0;
  virtual void UserInterfaceUpdate(const QVariantMap& record) {}
  // An exception that escaped the body; the thread has ended.
  virtual void UnhandledException(std::exception_ptr error);

  SleepAwaiter Sleep(double ms) { return {this, ms, false}; }
  SleepAwaiter YieldNow() { return {this, 0.0, true}; }

 private:
  friend class CoScheduler;
  void Suspend(std::coroutine_handle<> h, double ms, bool yield);
  void Resume(std::coroutine_handle<> h);
  void Finish();
  void DeliverUpdates();

  CoTask body_;
  ThreadState state_ = ThreadState::NotRunning;
  bool stopRequested_ = false;
  bool inside_ = false;
  QList<QVariantMap> updates_;
  bool deliveryPosted_ = false;
  QObject context_;  // owns posted calls, so none reaches a destroyed thread
};
