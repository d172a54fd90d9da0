#pragma once
// A test's (or a benchmark's) own behaviour for a join, for its scope: the join's callable is put back when it
// ends, so the next test finds the set as the client wires it. A test's or a fixture's fills never assign a join
// directly (the JoinFills check in app/tests holds the test files to it).
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/join.h"

namespace varel::testing {

template <class J>
class ReplaceJoin {
 public:
  template <class G>
  ReplaceJoin(J& join, G&& replacement) : join_(join), saved_(join.callable()) {
    join_ = std::forward<G>(replacement);
  }
  ~ReplaceJoin() { join_ = saved_; }
  ReplaceJoin(const ReplaceJoin&) = delete;
  ReplaceJoin& operator=(const ReplaceJoin&) = delete;

 private:
  J& join_;
  typename J::Callable saved_;
};

template <class J, class G>
ReplaceJoin(J&, G&&) -> ReplaceJoin<J>;

// Replacements that end together, a fixture's or a test's: each join gets back, the latest replacement first,
// the callable it had before the set first replaced it. A join replaced again within the set just takes the
// new callable.
class JoinReplacements {
 public:
  JoinReplacements() = default;
  JoinReplacements(const JoinReplacements&) = delete;
  JoinReplacements& operator=(const JoinReplacements&) = delete;
  ~JoinReplacements() { PutBack(); }

  template <class J, class G>
  void Replace(J& join, G&& replacement) {
    undo_.push_back([&join, saved = typename J::Callable(join.callable())] { join = saved; });
    join = std::forward<G>(replacement);
  }
  // Keeps a whole set of joins (a hooks struct) to put back with the rest: for a test that runs a wiring
  // function of its own, whose fills would otherwise outlive the test.
  template <class Set>
  void Keep(Set& set) {
    undo_.push_back([&set, saved = Set(set)] { set = saved; });
  }
  // Puts every join back now.
  void PutBack() {
    while (!undo_.empty()) {
      auto undo = std::move(undo_.back());
      undo_.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> undo_;
};

}  // namespace varel::testing
