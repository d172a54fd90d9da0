/*
 * Builds friend and application records from server messages, looks them up by account id and
 * turns title ids into text. Init empties the whole model; selfData then exists, but its data
 * stays null until someone fills it. Lookups return null for an unknown id, so callers test the
 * result.
 */
#include "game/friends/friend_view_model.h"

#include "config/tables/friend_tables.h"
#include "config/texts.h"
#include "engine/reflect/register.h"
#include "proto/logic.pb.h"

ENGINE_REGISTER(varel::game::FriendViewModel, varel::game::VModel) {}

namespace varel::game {

// With parts 1, 2 and 3 named Star, Bright and Lady the result is StarBrightLady; with 1, 2 and 0
// it is empty before the table is asked.
std::string FriendTitleText(int prefix, int midfix, int postfix) {
  if (prefix == 0 || midfix == 0 || postfix == 0) return {};
  auto titles = TitleDB::gi();
  std::string text;
  for (int id : {prefix, midfix, postfix}) {
    auto row = titles ? titles->GetDataById(id) : nullptr;
    if (!row) return {};  // a part that names nothing leaves no half title
    text += TextById(row->Name);
  }
  return text;
}

Friend_BaseData::Friend_BaseData() : data(std::make_shared<FriendMsgData>()) {}
Friend_BaseData::Friend_BaseData(const FriendMsgData& msg) : data(std::make_shared<FriendMsgData>(msg)) {}

// Writes into the existing message instead of replacing the pointer, so whoever shares data sees
// the new values.
void Friend_BaseData::Update(const FriendMsgData& msg) { *data = msg; }

Friend_FriendData::Friend_FriendData(const FriendRelationMsgData& relation)
    : Friend_BaseData(relation.data()),
      addTime(relation.add_relation_time()),
      todayLiked(relation.today_thumb()),
      RecvActivePackage(relation.recv_active_package()) {}

Friend_ApplyData::Friend_ApplyData(const FriendRelationMsgData& relation)
    : Friend_BaseData(relation.data()), applyTime(relation.add_relation_time()) {}

void FriendViewModel::Init() {
  friendList.clear();
  friendApplyList.clear();
  selfData = std::make_shared<Friend_SelfData>();
  searchData.reset();
  ownedTitle.clear();
  prefix = midfix = endfix = 0;
  ownedBadges.clear();
  curBadges.clear();
}

std::shared_ptr<Friend_FriendData> FriendViewModel::GetDataFromFriendList(uint32_t id) const {
  for (const auto& entry : friendList)
    if (entry->data->account_id() == id) return entry;
  return nullptr;
}

std::shared_ptr<Friend_ApplyData> FriendViewModel::GetDataFromApplyList(uint32_t id) const {
  for (const auto& entry : friendApplyList)
    if (entry->data->account_id() == id) return entry;
  return nullptr;
}

std::vector<std::shared_ptr<TitleModel>> FriendViewModel::GetOwnedTitleData(int type) const {
  std::vector<std::shared_ptr<TitleModel>> rows;
  auto titles = TitleDB::gi();
  if (!titles) return rows;
  // Owned ids without a table row are skipped, so the result can be shorter than ownedTitle.
  for (int id : ownedTitle)
    if (auto row = titles->GetDataById(id); row && row->Type == type) rows.push_back(row);
  return rows;
}

std::string FriendViewModel::GetMyTitle() const { return FriendTitleText(prefix, midfix, endfix); }

}  // namespace varel::game
