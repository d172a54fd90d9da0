#pragma once
// A test's own behaviour for a join, for the test's scope: the join's callable is put back when it ends, so the
// next test finds the set as the client wires it.
#include <utility>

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

}  // namespace varel::testing
