/*
 * Drives the static Messenger by registering listeners under event names, dispatching, and
 * comparing what ran with an expected list. The recording listeners append their tag to one shared
 * vector, so a comparison checks both who ran and in which order. Listeners come in three kinds:
 * plain objects with no engine lifetime, components that die with their game object, and closures.
 * Several tests pin down how a dispatch behaves when the list changes under it, and others check
 * the records that tie a listener to its owner. Reported errors are read from the fixture's log.
 */
#include "core/messenger.h"

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

// Lives at namespace scope so that listeners of different kinds can write to it. It therefore
// outlives a single test and has to be emptied before the next one.
std::vector<std::string> g_heard;

struct PlainListener {
  std::string tag;
  void OnEvent() { g_heard.push_back(tag); }
  // Records the sum, so one string proves that both arguments arrived: tag "a" with 2 and 3 gives
  // "a:5".
  void OnLevel(int a, int b) { g_heard.push_back(tag + ":" + std::to_string(a + b)); }
  void Throw() { throw std::runtime_error("listener failed"); }
};

// A component, so its life ends with its game object. That lets tests destroy a listener's owner
// while the listener is still registered.
class Owned : public engine::Component {
 public:
  void OnEvent() { g_heard.push_back("owned"); }
};

class MessengerTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_heard.clear();
  }
};

// A name without listeners is silent with and without arguments: nothing is raised and not even a
// log entry appears.
TEST_F(MessengerTest, UnknownNameDoesNothing) {
  Messenger::DispatchEvent("NOBODY");
  Messenger::DispatchEvent("NOBODY", 1);
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(MessengerTest, SameMethodSameTargetIsOneListener) {
  PlainListener a{"a"};
  Messenger::AddEventListener("E", ENGINE_BIND(&a, PlainListener::OnEvent));
  // This bind is built anew, yet it equals the first because target and method match. The list
  // keeps one entry, so the single removal below, again with a fresh bind, empties it.
  Messenger::AddEventListener("E", ENGINE_BIND(&a, PlainListener::OnEvent));
  Messenger::DispatchEvent("E");
  EXPECT_EQ(g_heard, std::vector<std::string>{"a"});
  Messenger::RemoveEventListener("E", ENGINE_BIND(&a, PlainListener::OnEvent));
  EXPECT_FALSE(Messenger::HasEvent("E")) << "the last listener takes its name along";
}

TEST_F(MessengerTest, ArgumentsReachListenersAndOtherShapesRaise) {
  PlainListener a{"a"};
  Messenger::AddEventListener("LEVEL_UPDATE", ENGINE_BIND(&a, PlainListener::OnLevel));
  // The template arguments spell out the two-int shape of OnLevel.
  Messenger::DispatchEvent<int, int>("LEVEL_UPDATE", 2, 3);
  EXPECT_EQ(g_heard, std::vector<std::string>{"a:5"});

  PlainListener b{"b"};
  Messenger::AddEventListener("SHAPES", ENGINE_BIND(&b, PlainListener::OnEvent));
  Messenger::AddEventListener("SHAPES", ENGINE_BIND(&a, PlainListener::OnLevel));
  g_heard.clear();
  try {
    // One int fits neither listener: OnEvent takes nothing and OnLevel takes two. The mismatch
    // surfaces as an exception to the sender, unlike an exception thrown inside a listener, which
    // is only logged.
    Messenger::DispatchEvent("SHAPES", 1);
    FAIL() << "expected BroadcastException";
  } catch (const Messenger::BroadcastException& e) {
    EXPECT_STREQ(e.what(),
                 "Broadcasting message \"SHAPES\" but listeners have a different signature than the broadcaster.");
  }
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(MessengerTest, ThrowingListenerIsReportedAndTheOthersRun) {
  PlainListener bad{"bad"}, good{"good"};
  Messenger::AddEventListener("E", ENGINE_BIND(&bad, PlainListener::Throw));
  Messenger::AddEventListener("E", ENGINE_BIND(&good, PlainListener::OnEvent));
  Messenger::DispatchEvent("E");
  // The second round shows that a listener stays registered after throwing: two dispatches give
  // two errors and two "good" entries.
  Messenger::DispatchEvent("E");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"good", "good"}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("Messenger CallBack \""));
  EXPECT_TRUE(log.Contains("has a exception : listener failed"));

  // Whatever is thrown, the dispatch goes on.
  Messenger::AddEventListener("F", CallBack<>([] { throw 7; }));
  Messenger::AddEventListener("F", ENGINE_BIND(&good, PlainListener::OnEvent));
  Messenger::DispatchEvent("F");
  // Two entries came from the dispatches of "E" and one from "F". The thrown int has no message to
  // report, hence the fixed text checked next.
  EXPECT_EQ(g_heard.size(), 3u);
  EXPECT_TRUE(log.Contains("has a exception : unknown exception"));
}

TEST_F(MessengerTest, LiveListWalkAddsAndSkips) {
  PlainListener a{"a"}, b{"b"}, c{"c"};
  // The walk reads the live list. While the adder runs at position 0 it appends c at position 1,
  // which the same walk then reaches.
  Messenger::AddEventListener("E", CallBack<>([&] {
                                g_heard.push_back("adder");
                                Messenger::AddEventListener("E", ENGINE_BIND(&c, PlainListener::OnEvent));
                              }));
  Messenger::DispatchEvent("E");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"adder", "c"})) << "a listener added during dispatch runs in it";

  Messenger::Cleanup();
  g_heard.clear();
  // Declared before the closure that captures it by reference, because the closure must remove the
  // very callback that was registered. It has its final value before AddEventListener is called.
  CallBack<> self;
  self = CallBack<>([&] {
    g_heard.push_back("self");
    Messenger::RemoveEventListener("R", self);
  });
  Messenger::AddEventListener("R", self);
  Messenger::AddEventListener("R", ENGINE_BIND(&b, PlainListener::OnEvent));
  Messenger::AddEventListener("R", ENGINE_BIND(&a, PlainListener::OnEvent));
  // The list is self, b, a. Self runs at position 0 and removes itself, b moves down to 0, and the
  // walk goes on at position 1, which is now a. The next dispatch changes nothing in the list, so
  // b and a both run.
  Messenger::DispatchEvent("R");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"self", "a"})) << "the one behind a removed listener is skipped";
  g_heard.clear();
  Messenger::DispatchEvent("R");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"b", "a"}));
}

// Many removals keep the adding order of those left; a removal behind the running listener still skips
// the next one, as a list that shifted would.
TEST_F(MessengerTest, ManyRemovalsKeepOrder) {
  std::vector<PlainListener> plains;
  for (int i = 0; i < 60; ++i) plains.push_back(PlainListener{std::to_string(i)});
  // Binding starts only after the vector is full, since the binds hold element addresses and
  // further growth would move the elements.
  for (auto& p : plains) Messenger::AddEventListener("M", ENGINE_BIND(&p, PlainListener::OnEvent));
  // Removes the 40 indexes not divisible by 3, which leaves 0, 3, 6 up to 57, that is 20
  // listeners.
  for (int i = 0; i < 60; ++i)
    if (i % 3) Messenger::RemoveEventListener("M", ENGINE_BIND(&plains[i], PlainListener::OnEvent));
  EXPECT_EQ(Messenger::ListenerCount("M"), 20u);
  Messenger::AddEventListener("M", CallBack<>([&] {
    g_heard.push_back("remover");
    Messenger::RemoveEventListener("M", ENGINE_BIND(&plains[57], PlainListener::OnEvent));
  }));
  // Takes position 21, right behind the remover at 20. Removing plains[57] at position 19 shifts
  // this one to 20 while the walk moves on to 21, the end of the list, so "1" does not run in the
  // first dispatch.
  Messenger::AddEventListener("M", ENGINE_BIND(&plains[1], PlainListener::OnEvent));
  Messenger::DispatchEvent("M");
  std::vector<std::string> want;
  for (int i = 0; i < 60; i += 3) want.push_back(std::to_string(i));
  want.push_back("remover");
  EXPECT_EQ(g_heard, want) << "the listener after the remover is skipped";
  g_heard.clear();
  Messenger::DispatchEvent("M");
  EXPECT_EQ(g_heard.back(), "1");
  // 19 numbered listeners, the remover and "1" make 21. The remover now asks for a listener that
  // is already gone, so nothing shifts and nobody is skipped.
  EXPECT_EQ(g_heard.size(), 21u);
}

TEST_F(MessengerTest, DestroyedOwnerIsNeverCalledAndDropped) {
  auto* go = engine::GameObject::Create("view");
  auto* owned = go->AddComponent<Owned>();
  Messenger::AddEventListener("E", ENGINE_BIND(owned, Owned::OnEvent));
  engine::Object::DestroyImmediate(go);
  Messenger::DispatchEvent("E");
  EXPECT_TRUE(g_heard.empty());
  // Nobody removed the listener by hand, yet once its owner is dead and a dispatch has gone by,
  // the entry and its name are gone.
  EXPECT_FALSE(Messenger::HasEvent("E"));
}

// Removing from one name keeps the owner's records under the others, so the owner's clear-up and the
// destroyed-owner test still cover them.
TEST_F(MessengerTest, RemovalUnderOneNameKeepsOwnershipUnderOthers) {
  auto* go = engine::GameObject::Create("view");
  auto* owned = go->AddComponent<Owned>();
  auto handler = ENGINE_BIND(owned, Owned::OnEvent);
  Messenger::AddEventListener("A", handler);
  Messenger::AddEventListener("B", handler);
  Messenger::RemoveEventListener("A", handler);
  // Two names gave the owner two records for one handler; the removal under "A" may take only its
  // own.
  EXPECT_EQ(Messenger::OwnerRecordCount(ListenerOwner::Of(owned)), 1u);
  engine::Object::DestroyImmediate(go);
  Messenger::DispatchEvent("B");
  EXPECT_TRUE(g_heard.empty()) << "a destroyed owner's listener must never run";

  auto* go2 = engine::GameObject::Create("view2");
  auto* owned2 = go2->AddComponent<Owned>();
  auto h2 = ENGINE_BIND(owned2, Owned::OnEvent);
  Messenger::AddEventListener("A", h2);
  Messenger::AddEventListener("B", h2);
  Messenger::RemoveEventListener("A", h2);
  // Must still find the record under "B". If the removal under "A" had erased the owner's whole
  // entry, this call would leave "B" registered.
  Messenger::ClearListener(owned2);
  EXPECT_FALSE(Messenger::HasEvent("B"));
}

// An owner holding many listeners (past the few it scans) keeps the same rules: a removal under one name
// keeps the listener owned under the other, and the owner's destroy and clear-up reach every record left.
TEST_F(MessengerTest, OwnerOfManyListenersKeepsItsRecordsApart) {
  std::vector<PlainListener> plains;
  for (int i = 0; i < 40; ++i) plains.push_back(PlainListener{std::to_string(i)});
  auto* go = engine::GameObject::Create("list");
  auto* owned = go->AddComponent<Owned>();
  for (auto& p : plains) {
    // The explicit owner differs from the bind's target. The targets are plain objects whose death
    // the engine can't see, so the component decides how long these listeners live.
    Messenger::AddEventListener("A", owned, ENGINE_BIND(&p, PlainListener::OnEvent));
    Messenger::AddEventListener("B", owned, ENGINE_BIND(&p, PlainListener::OnEvent));
  }
  for (int i = 0; i < 30; ++i) Messenger::RemoveEventListener("A", ENGINE_BIND(&plains[i], PlainListener::OnEvent));
  // 40 listeners under two names make 80 records, and 30 removals leave 50. The removals name no
  // owner; the bind alone identifies the listener, and the owner's record has to go with it.
  EXPECT_EQ(Messenger::OwnerRecordCount(ListenerOwner::Of(owned)), 50u);
  Messenger::DispatchEvent("A");
  std::vector<std::string> want;
  for (int i = 30; i < 40; ++i) want.push_back(std::to_string(i));
  EXPECT_EQ(g_heard, want);

  g_heard.clear();
  engine::Object::DestroyImmediate(go);
  Messenger::DispatchEvent("B");
  Messenger::DispatchEvent("A");
  EXPECT_TRUE(g_heard.empty()) << "every listener of a destroyed owner is skipped, removed elsewhere or not";
  EXPECT_FALSE(Messenger::HasEvent("B"));
  EXPECT_FALSE(Messenger::HasEvent("A"));
  EXPECT_EQ(Messenger::OwnerRecordCount(ListenerOwner::Of(owned)), 0u);

  auto* go2 = engine::GameObject::Create("list2");
  auto* owned2 = go2->AddComponent<Owned>();
  for (auto& p : plains) Messenger::AddEventListener("C", owned2, ENGINE_BIND(&p, PlainListener::OnEvent));
  for (int i = 0; i < 40; i += 2) Messenger::RemoveEventListener("C", ENGINE_BIND(&plains[i], PlainListener::OnEvent));
  EXPECT_EQ(Messenger::ListenerCount("C"), 20u);
  // Half the listeners, those with even indexes, were already removed one by one, so the sweep
  // meets only the 20 odd ones and must end with no records.
  Messenger::ClearListener(owned2);
  EXPECT_FALSE(Messenger::HasEvent("C"));
  EXPECT_EQ(Messenger::OwnerRecordCount(ListenerOwner::Of(owned2)), 0u);
}

TEST_F(MessengerTest, ClearListenerAndClearSweepOwners) {
  PlainListener keep{"keep"};
  auto* go = engine::GameObject::Create("v");
  auto* owned = go->AddComponent<Owned>();
  Messenger::AddEventListener("A", ENGINE_BIND(owned, Owned::OnEvent));
  Messenger::AddEventListener("B", ENGINE_BIND(owned, Owned::OnEvent));
  Messenger::AddEventListener("A", ENGINE_BIND(&keep, PlainListener::OnEvent));
  Messenger::ClearListener(owned);
  Messenger::DispatchEvent("A");
  Messenger::DispatchEvent("B");
  EXPECT_EQ(g_heard, std::vector<std::string>{"keep"});

  auto* go2 = engine::GameObject::Create("v2");
  Messenger::AddEventListener("A", ENGINE_BIND(go2->AddComponent<Owned>(), Owned::OnEvent));
  engine::Object::DestroyImmediate(go2);
  Messenger::Clear();
  // The one left is "keep". No dispatch of "A" came between the destroy and Clear, so dead owners'
  // entries do not have to wait for one.
  EXPECT_EQ(Messenger::ListenerCount("A"), 1u);
}

TEST_F(MessengerTest, ClosureIsOwnedByItselfUnlessAnOwnerIsGiven) {
  auto* go = engine::GameObject::Create("v");
  auto* view = go->AddComponent<Owned>();
  Messenger::AddEventListener("A", CallBack<>([] { g_heard.push_back("closure"); }));
  Messenger::AddEventListener("A", view, CallBack<>([] { g_heard.push_back("owned closure"); }));
  // Only the closure registered with the view as owner goes. One added without an owner can't be
  // reached through the view, so whoever adds it needs the callback itself to remove it.
  Messenger::ClearListener(view);
  Messenger::DispatchEvent("A");
  EXPECT_EQ(g_heard, std::vector<std::string>{"closure"});
}

TEST_F(MessengerTest, HelperObjectIsMadeOnFirstUseAndKept) {
  Messenger::DispatchEvent("X");
  auto* helper = Messenger::messengerHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->gameObject()->name(), "MessengerHelper");
  EXPECT_EQ(helper->gameObject()->scene(), engine::scenes::KeptScene());
  PlainListener a{"a"};
  Messenger::AddEventListener("E", ENGINE_BIND(&a, PlainListener::OnEvent));
  // The registered names depend on the helper staying active: deactivating its object is enough to
  // lose them.
  helper->gameObject()->SetActive(false);
  EXPECT_FALSE(Messenger::HasEvent("E")) << "disabling the helper drops the names";
}

TEST_F(MessengerTest, NullListenerIsRefused) {
  EXPECT_THROW(Messenger::AddEventListener("E", CallBack<>()), std::invalid_argument);
  // The refusal comes before the name is entered, so a failed add leaves no empty list behind.
  EXPECT_FALSE(Messenger::HasEvent("E"));
}

}  // namespace
}  // namespace varel::game
