#pragma once
// One chat message of a contact as the messenger holds it. The service's contact record and an open chat's
// model share the same objects, so a completion written by either is seen by the other.
#include <cstdint>
#include <vector>

namespace varel::game {

// -1, 0 or 1 as `a` is below, equal to or above `b`: the messenger's orders compare by sign, never by
// subtracting.
template <class T>
int CompareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

class MsgChildren {
 public:
  int id = 0;
  int sort = 0;
  int64_t time = 0;
  bool iscompleted = false;
  std::vector<int> choices;  // the recorded choice values of the completed play
  std::vector<int> nodes;    // node marks passed in it

  MsgChildren() = default;
  // Completed first, then by sort, then by id; negative, 0 or positive.
  int CompareTo(const MsgChildren& x) const;
  bool operator<(const MsgChildren& x) const { return CompareTo(x) < 0; }
};

}  // namespace varel::game
