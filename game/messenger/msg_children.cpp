#include "game/messenger/msg_children.h"

#include "config/tables/messenger_tables.h"

namespace varel::game {

int MsgChildren::CompareTo(const MsgChildren& x) const {
  if (iscompleted != x.iscompleted) return iscompleted ? -1 : 1;
  if (int c = CompareValues(sort, x.sort)) return c;
  return CompareValues(id, x.id);
}

bool MsgDetailedModel::isDirectTopics(int msgId) {
  auto table = WeChatMessageDB::gi();
  auto row = table ? table->GetDataById(msgId) : nullptr;
  return row && row->StartType == 1;
}

}  // namespace varel::game
