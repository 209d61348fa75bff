/*
 * Tests CoThread, a coroutine-based thread run by the Qt event loop. Sleep deadlines follow the
 * installed ManualClock, so advancing it wakes sleepers deterministically. LambdaThread lets each
 * test supply the body as a lambda, makes Sleep and YieldNow callable from it, and records the
 * user-interface updates it receives. The tests cover deferred start, deadline order, yielding,
 * stopping from outside and inside, nested awaited helpers, update delivery, exceptions and one
 * real-time sleep.
 */
#include "platform/Clock.h"
#include "platform/CoThread.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A thread whose body the test writes as a lambda.
class LambdaThread : public CoThread {
 public:
  // Run calls this each time the thread starts; the coroutine it returns is the thread's body.
  std::function<CoTask(LambdaThread&)> body;
  std::vector<QVariantMap> delivered;
  using CoThread::Sleep;
  using CoThread::YieldNow;

 protected:
  CoTask Run() override { return body(*this); }
  void UserInterfaceUpdate(const QVariantMap& record) override { delivered.push_back(record); }
};

class CoThreadTest : public ::testing::Test {
 protected:
  ManualClock clock;
  ScopedClock scoped{clock};
  std::vector<std::pair<char, double>> trace;  // who woke, at which ms

  // Subtracting the 1.0e9 µs base makes trace times read as sleep totals; for example, fast's
  // first wake reads 60.
  double NowMs() const { return (clock.Microseconds() - 1.0e9) / 1000.0; }
  void Mark(char who) { trace.emplace_back(who, NowMs()); }
};

// Start only schedules the body, so right after it the thread counts as running yet has traced
// nothing.
TEST_F(CoThreadTest, StartsOnTheNextPassOfTheEventLoop) {
  LambdaThread t;
  t.body = [this](LambdaThread&) -> CoTask {
    Mark('a');
    co_return;
  };
  t.Start();
  EXPECT_TRUE(t.IsRunning());
  EXPECT_TRUE(trace.empty());
  ASSERT_TRUE(WaitUntil([&] { return !t.IsRunning(); }));
  EXPECT_EQ(trace.size(), 1u);
}

// Fast's deadlines fall at 60, 120 and 180, and slow's at 100 and 200. The trace shows each
// deadline itself rather than 299, so one AdvanceMs wakes sleepers one by one as it passes their
// deadlines.
TEST_F(CoThreadTest, SleepersWakeInOrderOfTheirDeadlines) {
  LambdaThread slow, fast;
  slow.body = [this](LambdaThread& self) -> CoTask {
    for (int i = 0; i < 2; ++i) {
      co_await self.Sleep(100);
      Mark('s');
    }
  };
  fast.body = [this](LambdaThread& self) -> CoTask {
    for (int i = 0; i < 3; ++i) {
      co_await self.Sleep(60);
      Mark('f');
    }
  };
  slow.Start();
  fast.Start();
  ASSERT_TRUE(WaitUntil([&] { return slow.State() == CoThread::ThreadState::Sleeping &&
                                     fast.State() == CoThread::ThreadState::Sleeping; }));
  clock.AdvanceMs(99);
  EXPECT_EQ(trace.size(), 1u);  // only fast at 60
  clock.AdvanceMs(200);
  const std::vector<std::pair<char, double>> expected{{'f', 60}, {'s', 100}, {'f', 120}, {'f', 180}, {'s', 200}};
  EXPECT_EQ(trace, expected);
  EXPECT_FALSE(slow.IsRunning());
  EXPECT_FALSE(fast.IsRunning());
}

// The queued event runs during the yield, between the two steps.
TEST_F(CoThreadTest, YieldLetsTheEventLoopRunBetweenSteps) {
  LambdaThread t;
  std::vector<QString> order;
  t.body = [&](LambdaThread& self) -> CoTask {
    order.push_back("step 1");
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { order.push_back("event"); }, Qt::QueuedConnection);
    co_await self.YieldNow();
    order.push_back("step 2");
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return !t.IsRunning(); }));
  EXPECT_EQ(order, (std::vector<QString>{"step 1", "event", "step 2"}));
}

// Stop destroys the suspended body at once, which runs Witness's destructor. Later clock moves and
// event passes resume nothing.
TEST_F(CoThreadTest, NoWorkAfterStop) {
  LambdaThread t;
  int work = 0;
  struct Witness {
    bool* destroyed;
    ~Witness() { *destroyed = true; }
  };
  bool destroyed = false;
  t.body = [&](LambdaThread& self) -> CoTask {
    Witness w{&destroyed};
    while (true) {
      ++work;
      co_await self.Sleep(10);
    }
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return work == 1; }));
  clock.AdvanceMs(10);
  EXPECT_EQ(work, 2);
  t.Stop();
  EXPECT_FALSE(t.IsRunning());
  EXPECT_TRUE(destroyed);  // the body's locals are gone with it
  clock.AdvanceMs(100);
  RunEventsFor(20);
  EXPECT_EQ(work, 2);
}

// Stop inside the body only sets StopRequested, and the body keeps going until its next Sleep.
// There it ends without resuming, so "after" stays 0.
TEST_F(CoThreadTest, StopFromInsideTakesEffectAtTheNextSleep) {
  LambdaThread t;
  int after = 0;
  t.body = [&](LambdaThread& self) -> CoTask {
    self.Stop();
    EXPECT_TRUE(self.StopRequested());
    co_await self.Sleep(10);
    ++after;
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return !t.IsRunning(); }));
  clock.AdvanceMs(50);
  EXPECT_EQ(after, 0);
}

// A helper's Sleep suspends the whole thread. x wakes at 5, y's sleep then starts and ends at 10,
// and z follows at once at 10.
TEST_F(CoThreadTest, AwaitedHelpersSleepInsideTheirThread) {
  LambdaThread t;
  auto helper = [this](LambdaThread& self, char who) -> CoTask {
    co_await self.Sleep(5);
    Mark(who);
  };
  t.body = [&](LambdaThread& self) -> CoTask {
    co_await helper(self, 'x');
    co_await helper(self, 'y');
    Mark('z');
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return t.State() == CoThread::ThreadState::Sleeping; }));
  clock.AdvanceMs(20);
  const std::vector<std::pair<char, double>> expected{{'x', 5}, {'y', 10}, {'z', 10}};
  EXPECT_EQ(trace, expected);
  EXPECT_FALSE(t.IsRunning());
}

// Updates are queued and delivered later on the event loop, first in first out, never while the
// body is running.
TEST_F(CoThreadTest, UserInterfaceUpdatesArriveLaterAndInOrder) {
  LambdaThread t;
  t.body = [](LambdaThread& self) -> CoTask {
    self.AddUserInterfaceUpdate({{"n", 1}});
    self.AddUserInterfaceUpdate({{"n", 2}});
    EXPECT_TRUE(self.delivered.empty());
    co_return;
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return t.delivered.size() == 2; }));
  EXPECT_EQ(t.delivered[0]["n"].toInt(), 1);
  EXPECT_EQ(t.delivered[1]["n"].toInt(), 2);
}

// The throw comes after a yield; the test passes if the thread simply stops and nothing escapes to
// the test.
TEST_F(CoThreadTest, AnExceptionEndsTheThreadOnly) {
  LambdaThread t;
  t.body = [](LambdaThread& self) -> CoTask {
    co_await self.YieldNow();
    throw std::runtime_error("broken");
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return !t.IsRunning(); }));
}

// No ManualClock is installed here, so Sleep waits on real time; the bound of 29 allows for a
// millisecond of timer rounding.
TEST(CoThreadRealTime, SleepWaitsOnTheEventLoop) {
  LambdaThread t;
  QElapsedTimer elapsed;
  qint64 woke = -1;
  t.body = [&](LambdaThread& self) -> CoTask {
    elapsed.start();
    co_await self.Sleep(30);
    woke = elapsed.elapsed();
  };
  t.Start();
  ASSERT_TRUE(WaitUntil([&] { return woke >= 0; }));
  EXPECT_GE(woke, 29);
}

}  // namespace
