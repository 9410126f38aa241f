// What the program learns of a phone's compiles, and the apps a compile has
// left on it: failing twice named and left out, failing once tried again.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "device/compile/compiles_kept.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Makes one app for HoldsOf to count. The cause is not set here, so a lost app carries whatever
// AppHold starts with, and the mode counts only for an app in kHolds: the default kSpeed on a lost
// or new app means nothing.
AppHold App(const char* package, AppState state, HeldMode mode = HeldMode::kSpeed) {
  AppHold app;
  app.package = package;
  app.state = state;
  app.mode = mode;
  return app;
}

// Counted as the reader counts them.
PhoneHolds HoldsOf(std::vector<AppHold> apps) {
  // Fills the counts from the same list that is then stored in apps, so the two cannot disagree.
  // kPhone below gets one app holding speed, one holding everything, two lost, one never compiled
  // and one of the phone's choice.
  PhoneHolds holds;
  holds.record_read = true;
  for (const AppHold& app : apps) {
    switch (app.state) {
      case AppState::kHolds: ++holds.holding[static_cast<std::size_t>(app.mode)]; break;
      case AppState::kLost: ++holds.lost[static_cast<std::size_t>(app.cause)]; break;
      case AppState::kNeverCompiled: ++holds.never_compiled; break;
      case AppState::kPhoneChoice: ++holds.phone_choice; break;
    }
  }
  // Moved only after the loop, which still reads the list to count it.
  holds.apps = std::move(apps);
  return holds;
}

// Shared by the remainder and facts tests, whose expected lists keep this order. d.launcher is in
// none of them, and c.everything is left out for both modes, since holding everything also
// satisfies speed.
const PhoneHolds kPhone = HoldsOf({App("a.held", AppState::kHolds),
                                   App("b.updated", AppState::kLost),
                                   App("c.everything", AppState::kHolds, HeldMode::kEverything),
                                   App("d.launcher", AppState::kPhoneChoice),
                                   App("e.new", AppState::kNeverCompiled),
                                   App("f.broken", AppState::kLost)});

TEST(RemainderTest, WhatTheRecordLeavesOnAPhoneNotCompiledHereYet) {
  // A null third argument stands for a phone of which nothing is kept: no app counts as failing
  // and there is no pace.
  const Remainder speed = RemainderOf(kPhone, HeldMode::kSpeed, nullptr);
  EXPECT_EQ(speed.left, (std::vector<std::string>{"b.updated", "e.new", "f.broken"}));
  EXPECT_TRUE(speed.failing.empty());
  EXPECT_TRUE(speed.failed_before.empty());
  EXPECT_EQ(speed.before.left, 3U);
  EXPECT_EQ(speed.before.per_app, std::nullopt);
  // a.held holds only speed, so asking for everything brings it back: four apps are left instead
  // of three.
  const Remainder everything = RemainderOf(kPhone, HeldMode::kEverything, nullptr);
  EXPECT_EQ(everything.left, (std::vector<std::string>{"a.held", "b.updated", "e.new", "f.broken"}));
}

TEST(RemainderTest, FailingTwiceLeftOutFailingOnceTriedAgain) {
  CompilesKept kept;
  // f.broken is named in both calls and b.updated only in the first. The second call does not wipe
  // b.updated's one failure: it stays in left and is also named in failed_before.
  kept.KeepFailures("S1", {"f.broken", "b.updated"});
  kept.KeepFailures("S1", {"f.broken"});
  // 60 s over 6 apps is the 10000 ms per app expected below.
  kept.KeepPace("S1", seconds(60), 6);
  const Remainder remainder = RemainderOf(kPhone, HeldMode::kSpeed, kept.Find("S1"));
  EXPECT_EQ(remainder.left, (std::vector<std::string>{"b.updated", "e.new"}));
  EXPECT_EQ(remainder.failing, (std::vector<std::string>{"f.broken"}));
  EXPECT_EQ(remainder.failed_before, (std::vector<std::string>{"b.updated"}));
  // Counts only what will be compiled: three apps do not hold speed, less f.broken, leaves 2.
  EXPECT_EQ(remainder.before.left, 2U);
  EXPECT_EQ(remainder.before.per_app, milliseconds(10000));
  // Each phone its own.
  EXPECT_EQ(kept.Find("S2"), nullptr);
}

// Asked first only where some app holds the mode on a phone and what holds
// is known on every phone: each then compiles its own remainder.
TEST(AsksFirstTest, SomeAppHoldsAndEveryPhoneIsKnown) {
  // Neither phone holds everything, and fresh holds nothing at all; each expectation below varies
  // one of the two conditions.
  const PhoneHolds fresh = HoldsOf({App("a", AppState::kNeverCompiled)});
  const PhoneHolds speed = HoldsOf({App("a", AppState::kHolds), App("b", AppState::kLost)});
  EXPECT_TRUE(AsksFirst({speed}, HeldMode::kSpeed));
  EXPECT_FALSE(AsksFirst({speed}, HeldMode::kEverything));
  EXPECT_FALSE(AsksFirst({fresh}, HeldMode::kSpeed));
  // One phone that holds is enough, even listed after one that does not.
  EXPECT_TRUE(AsksFirst({fresh, speed}, HeldMode::kSpeed));
  // An unknown phone rules it out even beside one that holds, while an empty list has no app
  // holding and so gives false too.
  EXPECT_FALSE(AsksFirst({speed, std::nullopt}, HeldMode::kSpeed));
  EXPECT_FALSE(AsksFirst({std::nullopt}, HeldMode::kSpeed));
  EXPECT_FALSE(AsksFirst({}, HeldMode::kSpeed));
}

TEST(FactsOfTest, EachPhonesFiguresAndEveryAppFailingTwice) {
  CompilesKept kept;
  kept.KeepFailures("S2", {"f.broken"});
  kept.KeepFailures("S2", {"f.broken"});
  // The same phone twice, first with nothing kept and then with two failures of f.broken: 3 apps
  // left, then 2. Find is called after both KeepFailures calls so that it sees the second failure.
  const std::vector<Remainder> left = {RemainderOf(kPhone, HeldMode::kSpeed, nullptr),
                                       RemainderOf(kPhone, HeldMode::kSpeed, kept.Find("S2"))};
  const HoldsBeforeFacts facts = FactsOf(HeldMode::kSpeed, left, false);
  ASSERT_EQ(facts.phones.size(), 2U);
  EXPECT_EQ(facts.phones[0].left, 3U);
  EXPECT_EQ(facts.phones[1].left, 2U);
  EXPECT_EQ(facts.failing, (std::vector<std::string>{"f.broken"}));
  EXPECT_FALSE(facts.can_time);
  // can_time follows the last argument, here with a single phone.
  EXPECT_TRUE(FactsOf(HeldMode::kSpeed, {left[0]}, true).can_time);
}

TEST(CompilesKeptTest, APaceOnlyFromAppsCompiled) {
  CompilesKept kept;
  // With no app compiled there is nothing to divide by, and the phone does not even get an entry.
  kept.KeepPace("S1", seconds(30), 0);
  EXPECT_EQ(kept.Find("S1"), nullptr);
  // 0 s over 40 apps would be 0 ms; the pace kept is 1 ms instead.
  kept.KeepPace("S1", seconds(0), 40);
  ASSERT_NE(kept.Find("S1"), nullptr);
  EXPECT_EQ(kept.Find("S1")->per_app, milliseconds(1));
  // Replaces the earlier pace instead of averaging with it. 2280000 ms over 212 apps is 10754.7,
  // cut to 10754.
  kept.KeepPace("S1", seconds(2280), 212);
  EXPECT_EQ(kept.Find("S1")->per_app, milliseconds(10754));
}

}  // namespace
