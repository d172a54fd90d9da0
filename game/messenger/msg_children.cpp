/*
 * Ranks messages field by field: a completed one with sort 9 precedes an open one with sort 1.
 */
#include "game/messenger/msg_children.h"

namespace varel::game {

int MsgChildren::CompareTo(const MsgChildren& x) const {
  if (iscompleted != x.iscompleted) return iscompleted ? -1 : 1;
  if (int c = CompareValues(sort, x.sort)) return c;
  return CompareValues(id, x.id);
}

}  // namespace varel::game
