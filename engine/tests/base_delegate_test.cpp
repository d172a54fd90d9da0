/*
 * Checks single delegates and multicast lists: when two delegates count as equal, what they report
 * about their target and signature, and how a list behaves while it changes. Equality is the base
 * of the rest, because a list removes entries by it. Bound methods compare by target and method,
 * free functions by function, and closures by the one stored object their copies share. Most tests
 * record calls in a log or counter, so that both the order and the number of calls can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/delegate.h"

namespace engine::delegate_test {

// A type without a short name of its own, so signatures have to spell it out with its namespace.
struct Item {
  int id = 0;
};

// Its methods write the target's name into a log that several heroes may share, which shows who
// was called and in what order. The log is not owned and must outlive the calls.
struct Hero {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void OnLevelUp(int from, int to) { log->push_back(name + ":up " + std::to_string(from) + "->" + std::to_string(to)); }
  void OnOther(int, int) { log->push_back(name + ":other"); }
  bool Check(const std::string& what) const { return what == name; }
  void Take(Item) {}
};

struct Base {
  virtual ~Base() = default;
  int calls = 0;
  void Poke() { ++calls; }
};
// Comes first among the bases of Knight and takes up room, which pushes the Base part away from
// the start of the object.
struct Padding {
  virtual ~Padding() = default;
  double filler = 0;
};
// The Base part sits at an offset inside a Knight.
struct Knight : Padding, Base {};

// Shared by the whole program, so a test sets it to 0 before counting.
int freeCalls = 0;
void FreeA(int v) { freeCalls += v; }
void FreeB(int) {}

TEST(Delegate, SameMethodOnSameTargetIsEqual) {
  std::vector<std::string> log;
  Hero a{&log, "a"}, b{&log, "b"};
  // The macro and the plain Bind must give equal delegates, although only the macro knows the
  // method's name.
  Delegate<int, int> d1 = ENGINE_BIND(&a, Hero::OnLevelUp);
  auto d2 = Delegate<int, int>::Bind(&a, &Hero::OnLevelUp);
  EXPECT_TRUE(d1 == d2);
  EXPECT_TRUE(d1.SameAs(d2));
  EXPECT_FALSE(d1 == ENGINE_BIND(&b, Hero::OnLevelUp));  // other target
  EXPECT_FALSE(d1 == ENGINE_BIND(&a, Hero::OnOther));    // other method
  EXPECT_EQ(d1.Target(), &a);
  EXPECT_TRUE(d1.HasTarget());
  EXPECT_TRUE(d1.TargetAlive());

  d1(1, 2);
  Delegate<int, int> copy = d1;
  copy(2, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:up 1->2", "a:up 2->3"}));
}

TEST(Delegate, TargetIdentityIgnoresWhichBaseItIsSeenThrough) {
  Knight k;
  Base* asBase = &k;
  // Without two different addresses the comparisons below would prove nothing, so the test stops
  // here if the layout ever puts Base first.
  ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&k));
  auto viaKnight = Delegate<>::Bind(&k, &Base::Poke);
  auto viaBase = Delegate<>::Bind(asBase, &Base::Poke);
  EXPECT_TRUE(viaKnight == viaBase);
  // The target reported is the address of the whole Knight, not of its Base part.
  EXPECT_EQ(viaKnight.Target(), static_cast<const void*>(&k));
  viaBase();
  EXPECT_EQ(k.calls, 1);
  // The declaring type is the class that declares the method, whatever object it was bound to.
  EXPECT_EQ(viaBase.DeclaringType(), "engine::delegate_test::Base");
}

TEST(Delegate, ClosuresAreEqualOnlyToTheirCopies) {
  int hits = 0;
  auto body = [&hits] { ++hits; };
  Delegate<> c1 = body;
  Delegate<> c2 = body;
  Delegate<> c1copy = c1;
  EXPECT_TRUE(c1 == c1copy);
  // Both were made from the same lambda, but each construction stores a closure of its own, and
  // identity follows the stored closure.
  EXPECT_FALSE(c1 == c2);
  EXPECT_NE(c1.Target(), nullptr);
  EXPECT_EQ(c1.Target(), c1copy.Target());
  c1();
  c2();
  EXPECT_EQ(hits, 2);

  // A mutable closure keeps one state for all copies.
  Delegate<> counter = [n = 0, &hits]() mutable { hits = ++n; };
  Delegate<> counterCopy = counter;
  counter();
  counterCopy();
  // The second call goes through the copy and counts on from 1; with separate states it would have
  // set hits to 1 again.
  EXPECT_EQ(hits, 2);

  // A closure may reset the delegate that is calling it.
  struct Owner {
    Delegate<> onDone;
    std::string seen;
  } owner;
  // The captured text is read after the delegate has been cleared, so the running call itself must
  // keep the closure alive. Forty characters are too long for the usual in-place string buffers,
  // which makes the text a separate allocation that a freed closure would lose.
  owner.onDone = [&owner, text = std::string(40, 'x')] {
    owner.onDone = nullptr;
    owner.seen = text;
  };
  owner.onDone();
  EXPECT_FALSE(owner.onDone);
  EXPECT_EQ(owner.seen.size(), 40u);

  // A callable's result is dropped.
  Delegate<int> returning = [](int v) { return v * 2; };
  EXPECT_NO_THROW(returning(4));
}

TEST(Delegate, FreeFunctionsCompareByFunction) {
  Delegate<int> f1 = &FreeA, f2 = FreeA, g = &FreeB;
  EXPECT_TRUE(f1 == f2);
  EXPECT_FALSE(f1 == g);
  EXPECT_EQ(f1.Target(), nullptr);
  EXPECT_FALSE(f1.HasTarget());
  freeCalls = 0;
  f2(5);
  EXPECT_EQ(freeCalls, 5);
  EXPECT_EQ(f1.DeclaringType(), "<global>");
  EXPECT_EQ(f1.Signature(), "Void <function>(Int32)");
  void (*none)(int) = nullptr;
  // A null function pointer gives a null delegate rather than one that fails when called.
  EXPECT_FALSE(Delegate<int>(none));
}

TEST(Delegate, NullDelegates) {
  Delegate<int> d;
  Delegate<int> n = nullptr;
  EXPECT_FALSE(d);
  EXPECT_TRUE(d == nullptr);
  EXPECT_TRUE(d == n);
  EXPECT_EQ(d.Target(), nullptr);
  EXPECT_THROW(d(1), NullDelegateError);
  EXPECT_EQ(d.Signature(), "");
  // A null delegate has no target that could have died, so it counts as alive.
  EXPECT_TRUE(d.TargetAlive());
  // An empty std::function is recognised and becomes a null delegate too.
  EXPECT_FALSE(Delegate<>(std::function<void()>()));
  Hero* nobody = nullptr;
  // Binding to a null target is refused at once, not at the first call.
  EXPECT_THROW((Delegate<int, int>::Bind(nobody, &Hero::OnLevelUp)), DelegateError);
  std::vector<std::string> log;
  Hero h{&log, "h"};
  Delegate<int, int> bound = ENGINE_BIND(&h, Hero::OnLevelUp);
  EXPECT_FALSE(bound == nullptr);
  EXPECT_FALSE(bound == (Delegate<int, int>()));
}

TEST(Delegate, DeclaringTypeSignatureAndShape) {
  std::vector<std::string> log;
  Hero h{&log, "h"};
  const Hero& ch = h;
  auto up = ENGINE_BIND(&h, Hero::OnLevelUp);
  auto check = ENGINE_BIND(&ch, Hero::Check);  // const method on a const target
  auto take = ENGINE_BIND(&h, Hero::Take);
  EXPECT_EQ(up.DeclaringType(), "engine::delegate_test::Hero");
  EXPECT_EQ(up.Signature(), "Void OnLevelUp(Int32, Int32)");
  EXPECT_EQ(up.MethodName(), "OnLevelUp");
  EXPECT_EQ(check.Signature(), "Boolean Check(String)");
  EXPECT_EQ(check.DeclaringType(), "engine::delegate_test::Hero");
  EXPECT_EQ(take.Signature(), "Void Take(engine::delegate_test::Item)");
  // Bind sees only a member pointer, which carries no name, so the signature has a placeholder.
  EXPECT_EQ((Delegate<int, int>::Bind(&h, &Hero::OnOther).Signature()), "Void <method>(Int32, Int32)");
  check("h");

  Delegate<float, const std::string&> closure = [](float, const std::string&) {};
  // References and const are dropped from the parameter names: const std::string& is listed as
  // String.
  EXPECT_EQ(closure.Signature(), "Void <closure>(Single, String)");
  EXPECT_NE(closure.DeclaringType().find("lambda"), std::string::npos);

  // The shape is built from the argument types alone, with void as the result. A null delegate has
  // one as well.
  EXPECT_EQ(up.Shape(), std::type_index(typeid(void(int, int))));
  EXPECT_NE(up.Shape(), Delegate<int>().Shape());
  EXPECT_EQ(Delegate<int>().Shape(), std::type_index(typeid(void(int))));
  EXPECT_TRUE((up.HasShape<int, int>()));
}

TEST(Delegate, BaseCopiesKeepIdentityAndConvertBackByShape) {
  std::vector<std::string> log;
  Hero h{&log, "h"};
  auto up = ENGINE_BIND(&h, Hero::OnLevelUp);
  // Storing as the base type drops the argument types at compile time, so delegates of different
  // shapes fit in one vector. The shape kept inside is what allows the way back.
  std::vector<DelegateBase> stored{up, Delegate<>([] {})};
  EXPECT_TRUE(stored[0] == up);
  EXPECT_TRUE((Delegate<int, int>::Fits(stored[0])));
  EXPECT_FALSE(Delegate<int>::Fits(stored[0]));
  Delegate<int, int> back = Delegate<int, int>::From(stored[0]);
  EXPECT_TRUE(back == up);
  back(3, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"h:up 3->4"}));
  // From throws where Fits would have answered false.
  EXPECT_THROW(Delegate<int>::From(stored[0]), DelegateShapeError);

  // A core of another shape pushed in through the base is refused, not called.
  Delegate<int> single = [](int) {};
  // Assigning through the base gets past the compile-time check, which is why the call has to
  // compare shapes again.
  static_cast<DelegateBase&>(single) = stored[0];
  EXPECT_THROW(single(1), DelegateShapeError);
}

TEST(MulticastDelegate, AddRemoveByIdentityInOrder) {
  std::vector<std::string> log;
  Hero a{&log, "a"}, b{&log, "b"};
  MulticastDelegate<int, int> event;
  event += ENGINE_BIND(&a, Hero::OnLevelUp);
  event += ENGINE_BIND(&b, Hero::OnLevelUp);
  event += ENGINE_BIND(&a, Hero::OnLevelUp);  // duplicates are kept
  event.Add(nullptr);
  EXPECT_EQ(event.Count(), 3u);
  event(1, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:up 1->2", "b:up 1->2", "a:up 1->2"}));

  // A freshly bound delegate removes the last equal entry.
  log.clear();
  // Of a, b, a the last a goes, leaving a, b; taking the first would have left b, a.
  event -= Delegate<int, int>::Bind(&a, &Hero::OnLevelUp);
  EXPECT_EQ(event.Count(), 2u);
  event(0, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:up 0->1", "b:up 0->1"}));
  EXPECT_TRUE(event.Remove(ENGINE_BIND(&a, Hero::OnLevelUp)));
  EXPECT_FALSE(event.Remove(ENGINE_BIND(&a, Hero::OnLevelUp)));
  EXPECT_FALSE(event.Contains(ENGINE_BIND(&a, Hero::OnLevelUp)));
  EXPECT_TRUE(event.Contains(ENGINE_BIND(&b, Hero::OnLevelUp)));

  // Closures are removed through the delegate that was added, never through a new one.
  int hits = 0;
  auto body = [&hits](int, int) { ++hits; };
  Delegate<int, int> kept = body;
  event += kept;
  // This wraps the same lambda in a new closure, which equals no entry, so the count stays at 2:
  // b's method and kept.
  event -= Delegate<int, int>(body);
  EXPECT_EQ(event.Count(), 2u);
  event -= kept;
  EXPECT_EQ(event.Count(), 1u);
  event.Clear();
  EXPECT_TRUE(event.Empty());
  // Calling an empty list does nothing, unlike calling a null Delegate, which throws.
  EXPECT_NO_THROW(event(1, 1));
}

TEST(MulticastDelegate, CallRunsOverASnapshot) {
  MulticastDelegate<> event;
  std::vector<std::string> order;
  Delegate<> second = [&] { order.push_back("second"); };
  Delegate<> late = [&] { order.push_back("late"); };
  Delegate<> first;
  // Changes the list in the middle of its own call. The running call still reaches second,
  // although it has been removed, and does not reach late, which was added too late for it.
  first = [&] {
    order.push_back("first");
    event -= second;
    event += late;
  };
  event += first;
  event += second;
  event();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(event.InvocationList().size(), 2u);  // first, late

  order.clear();
  event -= first;
  event();
  EXPECT_EQ(order, (std::vector<std::string>{"late"}));

  MulticastDelegate<> throwing;
  throwing += [] { throw std::runtime_error("listener failed"); };
  throwing += [&] { order.push_back("never"); };
  // An exception from a listener reaches the caller and the listeners after it are not run, so the
  // order still ends with the earlier entry.
  EXPECT_THROW(throwing(), std::runtime_error);
  EXPECT_EQ(order.back(), "late");
}

// Listeners are changed in place while the list is held by one delegate alone: a copy, or a call running
// over the list, must keep what it had.
TEST(MulticastDelegate, CopiesAndRunningCallsKeepTheirListWhenTheOriginalChanges) {
  std::vector<std::string> order;
  Delegate<> a = [&] { order.push_back("a"); };
  Delegate<> b = [&] { order.push_back("b"); };
  MulticastDelegate<> event;
  event += a;
  // Taken while the list holds only a; the add and remove below must not show through it.
  MulticastDelegate<> copy = event;
  event += b;
  event -= a;
  copy();
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  order.clear();
  event();
  EXPECT_EQ(order, (std::vector<std::string>{"b"}));

  // Adds and removes from inside a call, many times over: the call sees the list it began with.
  order.clear();
  MulticastDelegate<> growing;
  int calls = 0;
  Delegate<> counter = [&] { ++calls; };
  // Each run adds three counters and removes one. Starting with one counter the list ends with 1 +
  // 3 - 1 = 3 of them, yet the running call counts only the one it began with.
  Delegate<> adder = [&] {
    for (int i = 0; i < 3; ++i) growing += counter;
    growing -= counter;
  };
  growing += adder;
  growing += counter;
  growing();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(growing.Count(), 4u);  // adder, counter, counter, counter
  calls = 0;
  growing -= adder;
  growing();
  EXPECT_EQ(calls, 3);
}

}  // namespace engine::delegate_test
