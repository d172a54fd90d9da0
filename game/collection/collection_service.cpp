/*
 * Builds the collection book from the config tables and keeps its reward state in step with the
 * server. InitializeData rebuilds the model first, then asks for the suit state, because the reply
 * is stored by looking up suits and rewards the model already holds. The initial reply and later
 * pushed updates both go through SaveEquipSuitInfo, while a claimed reward changes the nodes
 * directly in its own callback. The red-dot queries read only the RedDot map that these paths
 * maintain. Interested parties learn of changes through Messenger events, sent after the state is
 * written.
 */
#include "game/collection/collection_service.h"

#include <algorithm>
#include <charconv>

#include <google/protobuf/util/json_util.h>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/tables/text_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/items/inventory_service.h"
#include "frame/items/resource.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

// A missing table and a missing row both give nullopt, which keeps "no text" distinct from a row
// whose text is empty.
std::optional<std::string> SuitText(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  if (!row) return std::nullopt;
  return row->Text;
}

std::shared_ptr<EquipSuitModel> SuitRow(int id) {
  auto suits = EquipSuitDB::gi();
  return suits ? suits->GetDataById(id) : nullptr;
}

// Empty pieces are kept, so n separators always give n + 1 parts: "a||b" splits into "a", "" and
// "b", and an empty text gives one empty part. Callers must therefore check the number and content
// of the fields.
std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// A cloth with no inventory entry, a null entry or an amount of 0 counts as not owned.
bool Owned(int clothId) {
  auto* owned = InventoryService::EquipItemInventory.Find(clothId);
  return owned && *owned && (*owned)->amount > 0;
}

// Used for logging only; if the JSON conversion fails, the debug text is returned so the log line
// still has content.
std::string SuitJson(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

}  // namespace

// Empties the maps first, so a repeated call cannot append the same clothes twice. The passes
// depend on each other: suits must exist before clothes are assigned to them, and clothes before
// sorting, naming, icons and counts.
void CollectionService::InitModel() {
  My_MultiSuits = {};
  My_SingleSuits = {};
  StandaloneEquips = {};
  RedDot = {};
  SortRewardReceived = {};
  // Indexing creates an empty list for roles 1 to 8. The clothes pass below uses Find, so a
  // standalone cloth of any other role is reported and skipped instead of creating a new list.
  for (int role = 1; role <= 8; ++role) StandaloneEquips[role];

  if (auto suits = EquipSuitDB::gi()) {
    for (const auto& row : suits->GetAllData()) {
      if (row->Type == 1) {
        auto suit = std::make_shared<SingleSuit>();
        suit->SuitID = row->Id;
        suit->Icon = row->Icon;
        suit->Name = SuitText(row->Name);
        My_SingleSuits.Set(row->Id, suit);
      } else if (row->Type == 2) {
        auto suit = std::make_shared<MultiSuit>();
        suit->SuitID = row->Id;
        suit->Icon = row->Icon;
        suit->Name = SuitText(row->Name);
        My_MultiSuits.Set(row->Id, suit);
      }
      // Rows of other types get an entry too, though no suit object is made for them.
      RedDot.Set(row->Id, false);
    }
  }

  if (auto equips = ItemEquipDB::gi()) {
    for (const auto& row : equips->GetAllData()) {
      // A negative suit id leaves the cloth out of the book, 0 makes it a standalone piece of its
      // role, and a positive id assigns it to that suit.
      if (row->SuitId < 0) continue;
      if (row->SuitId == 0) {
        if (row->RoleId == 0) {
          engine::console::Error("配表有问题有个roleid是0的");
          continue;
        }
        auto* list = StandaloneEquips.Find(row->RoleId);
        if (!list) {
          engine::console::Error("收藏：服装 " + std::to_string(row->Id) + " 的角色 " + std::to_string(row->RoleId) +
                                 " 不在 1 到 8 之内");
          continue;
        }
        list->push_back(row->Id);
        continue;
      }
      auto suitRow = SuitRow(row->SuitId);
      if (!suitRow) continue;
      if (suitRow->Type == 1) {
        // Each piece writes the suit's role again, so the last one in table order decides it.
        if (auto* suit = My_SingleSuits.Find(row->SuitId)) {
          (*suit)->BelongingRoleID = row->RoleId;
          (*suit)->EquipIDs.push_back(row->Id);
        }
      } else if (suitRow->Type == 2) {
        if (auto* suit = My_MultiSuits.Find(row->SuitId)) {
          // Indexing inserts a null pointer for a role's first piece, and the block below then
          // fills it. The part starts with the suit's name, which RenameSingleOfMultiSuitName may
          // replace.
          auto& part = (*suit)->RoleEquips[row->RoleId];
          if (!part) {
            part = std::make_shared<SingleOfMultiSuit>();
            part->Name = (*suit)->Name;
            part->RoleID = row->RoleId;
          }
          part->Equips.push_back(row->Id);
        }
      }
    }
  }

  // Sorting comes before renaming because the renaming loop lets the last matching piece win, so
  // the order of the pieces decides the name.
  SortItemInSuits();
  SortSingleItemList();
  RenameSingleOfMultiSuitName();

  // A second pass over the suits, since the role parts that receive the icons exist only after the
  // clothes were read. A RolePic of "3_abc|5_def" gives role 3 the icon "abc" and role 5 "def"; a
  // role with no part in the suit is ignored.
  if (auto suits = EquipSuitDB::gi()) {
    for (const auto& row : suits->GetAllData()) {
      if (row->Type != 2) continue;
      auto* suit = My_MultiSuits.Find(row->Id);
      if (!suit) continue;
      for (const auto& piece : SplitText(row->RolePic, '|')) {
        auto fields = SplitText(piece, '_');
        if (fields.size() < 2) continue;
        int role = 0;
        auto [ptr, ec] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), role);
        // The whole field must be a number, so "3x" is rejected even though from_chars would read
        // the 3.
        if (ec != std::errc() || ptr != fields[0].data() + fields[0].size() || role == 0) continue;
        if (auto* part = (*suit)->RoleEquips.Find(role)) (*part)->Icon = fields[1];
      }
    }
  }

  if (auto rewards = EquipSuitRewardDB::gi()) {
    for (const auto& row : rewards->GetAllData()) {
      // Set before the suit is looked up, so a reward whose suit has no row still has an entry
      // here.
      SortRewardReceived.Set(row->Id, false);
      auto node = std::make_shared<CollectionReward>();
      node->SortID = row->Id;
      node->Type = row->Type;
      node->Target = row->Target;
      node->DesTextString = SuitText(row->Text);
      node->RewardID = row->Reward;
      node->AttrReward = row->Attr;
      auto suitRow = SuitRow(row->SuitId);
      if (!suitRow) continue;
      if (suitRow->Type == 2) {
        // Rewards are keyed by Sort within a suit, the number the server's messages use, whereas
        // SortRewardReceived is keyed by the reward row's own id.
        if (auto* suit = My_MultiSuits.Find(row->SuitId)) (*suit)->Rewards.Set(row->Sort, node);
        else engine::console::Error("套装配置出错了。请检查一下，找不到多人套装ID" + std::to_string(row->SuitId));
      } else if (suitRow->Type == 1) {
        if (auto* suit = My_SingleSuits.Find(row->SuitId)) (*suit)->Rewards.Set(row->Sort, node);
        else engine::console::Error("套装配置出错了。请检查一下，找不到单人套装ID" + std::to_string(row->SuitId));
      }
    }
  }

  RecalculateCollectionCount();
}

// Orders pieces by position, then by id. With ids 30 and 20 at position 1 and id 10 at position 2,
// the result is 20, 30, 10. A cloth without a row sorts as position 0.
void CollectionService::SortItemInSuits() {
  auto equips = ItemEquipDB::gi();
  auto position = [&](int id) {
    auto row = equips ? equips->GetDataById(id) : nullptr;
    return row ? row->Position : 0;
  };
  auto order = [&](std::vector<int>& list) {
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
      const int pa = position(a), pb = position(b);
      return pa != pb ? pa < pb : a < b;
    });
  };
  for (auto& [id, suit] : My_SingleSuits) order(suit->EquipIDs);
  for (auto& [id, suit] : My_MultiSuits)
    for (auto& [role, part] : suit->RoleEquips) order(part->Equips);
}

// Highest quality first, then lowest id. Ids without an item row or with a quality outside 1 to 4
// are dropped: 7 (quality 3), 5 (quality 4), 6 (quality 3) and 8 (quality 0) become 5, 6, 7.
std::vector<int> CollectionService::SortEquipList(const std::vector<int>& equips) {
  auto items = ItemDB::gi();
  std::vector<std::pair<int, int>> ranked;  // (quality, id)
  for (int id : equips) {
    auto row = items ? items->GetDataById(id) : nullptr;
    const int quality = row ? row->Quality : 0;
    if (quality >= 1 && quality <= 4) ranked.emplace_back(quality, id);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<int> sorted;
  for (const auto& [quality, id] : ranked) sorted.push_back(id);
  return sorted;
}

// The filtered result replaces the list, so dropped ids stay out of StandaloneEquips until the
// model is built again.
void CollectionService::SortSingleItemList() {
  for (auto& [role, list] : StandaloneEquips) list = SortEquipList(list);
}

// Names each role's part after its piece with Position 3 and Type 0. A part without such a piece
// keeps the suit's name; a matching piece without an item row or text clears it.
void CollectionService::RenameSingleOfMultiSuitName() {
  auto equips = ItemEquipDB::gi();
  auto items = ItemDB::gi();
  if (!equips) return;
  for (auto& [id, suit] : My_MultiSuits) {
    for (auto& [role, part] : suit->RoleEquips) {
      for (int cloth : part->Equips) {
        auto row = equips->GetDataById(cloth);
        if (!row || row->Position != 3 || row->Type != 0) continue;
        auto item = items ? items->GetDataById(cloth) : nullptr;
        part->Name = item ? SuitText(item->Name) : std::nullopt;
      }
    }
  }
}

// Reads the inventory as it is now, so the counts go stale when clothes are gained until this runs
// again. A multi suit sums its parts: 1 of 4 and 5 of 5 owned give curHave 6 and TotalCount 9.
void CollectionService::RecalculateCollectionCount() {
  for (auto& [id, suit] : My_MultiSuits) {
    suit->TotalCount = 0;
    suit->curHave = 0;
    for (auto& [role, part] : suit->RoleEquips) {
      part->singleCount = static_cast<int>(part->Equips.size());
      part->singleHave = static_cast<int>(std::count_if(part->Equips.begin(), part->Equips.end(), Owned));
      suit->TotalCount += part->singleCount;
      suit->curHave += part->singleHave;
    }
  }
  for (auto& [id, suit] : My_SingleSuits) {
    suit->TotalCount = static_cast<int>(suit->EquipIDs.size());
    suit->curHave = static_cast<int>(std::count_if(suit->EquipIDs.begin(), suit->EquipIDs.end(), Owned));
  }
}

// Returns null for another type or an unknown suit. The pointer refers into the suit object, so it
// must not be kept across InitModel, which replaces the suits.
CollectionRewards* CollectionService::RewardsOf(int suitId, int type) {
  if (type == 2) {
    if (auto* suit = My_MultiSuits.Find(suitId)) return &(*suit)->Rewards;
  } else if (type == 1) {
    if (auto* suit = My_SingleSuits.Find(suitId)) return &(*suit)->Rewards;
  }
  return nullptr;
}

// Treats the message as the suit's full state, not as a change to it. The red dot is lowered
// before any check, so it stays off when the suit cannot be resolved.
void CollectionService::SaveEquipSuitInfo(const EquipSuitInfo& suit) {
  const int suitId = suit.suit_id();
  RedDot.Set(suitId, false);
  auto row = SuitRow(suitId);
  if (!row || (row->Type != 1 && row->Type != 2)) return;
  CollectionRewards* rewards = RewardsOf(suitId, row->Type);
  if (!rewards) {
    engine::console::Error("不应出现的地方,服务器传来的套装ID本地模块没初始化到， 请检查错误,套装ID:" + std::to_string(suitId));
    return;
  }
  // Nodes the message does not list must end up neither active nor received.
  for (auto& [sort, node] : *rewards) node->Actived = node->Received = false;
  auto missing = [suitId](int sort) {
    engine::console::Error("不应出现，套装对应的奖励Sort本地模块不存在,ID:" + std::to_string(suitId) + ",Sort : " +
                           std::to_string(sort));
  };
  // Received nodes are marked before the active ones, because the red dot below depends on
  // Received. With nodes {1} and actives {1, 2}, reward 2 is active but unclaimed, so the dot is
  // raised.
  for (int sort : suit.nodes()) {
    auto* node = rewards->Find(sort);
    if (!node) {
      missing(sort);
      continue;
    }
    (*node)->Received = true;
    SortRewardReceived.Set((*node)->SortID, true);
  }
  for (int sort : suit.actives()) {
    auto* node = rewards->Find(sort);
    if (!node) {
      missing(sort);
      continue;
    }
    (*node)->Actived = true;
    SortRewardReceived.Set((*node)->SortID, true);
    if (!(*node)->Received) RedDot.Set(suitId, true);
  }
}

// Each outcome handled here, including a missing network manager and a failed reply, dispatches
// MODULE_INIT_FINISHED, so the login is not held up by the book.
void CollectionService::InitializeData() {
  InitModel();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("图鉴奖励初始化错误, 服务器回调hasError");
    Messenger::DispatchEvent("MODULE_INIT_FINISHED");
    return;
  }
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_SUIT_INIT, c2l_suit_init(), LOGIC_MSG_L2C_SUIT_INIT, NetworkManager::Handler([](TcpClientEventArgs args) {
        // The service is fetched again because the reply arrives later, when it may no longer
        // exist.
        auto self = CollectionService::gi();
        l2c_suit_init reply;
        if (!self || args.hasErrors || !reply.ParseFromString(args.msg)) {
          engine::console::Error("图鉴奖励初始化错误, 服务器回调hasError");
          // Without the book the login still goes on.
          Messenger::DispatchEvent("MODULE_INIT_FINISHED");
          return;
        }
        Logger::Log("图鉴初始化  " + SuitJson(reply));
        Logger::Log("l2c_suit_init + msg.Suits.Count" + std::to_string(reply.suits_size()));
        // All suits are stored before the events go out, so listeners see the complete state.
        for (const auto& suit : reply.suits()) self->SaveEquipSuitInfo(suit);
        Messenger::DispatchEvent("NEW_COLLECTION_RECEIVED");
        Messenger::DispatchEvent("COLLECTION_RED_DOT");
        Logger::Log("图鉴激活和领取信息初始化完成");
        Messenger::DispatchEvent("MODULE_INIT_FINISHED");
      }));
  network->RegisterMsgHandler(LOGIC_MSG_L2C_SUIT_UPD, ENGINE_BIND(this, CollectionService::OnSuitUpd));
}

// A message that fails to parse leaves the stored state untouched and sends no event.
void CollectionService::OnSuitUpd(TcpClientEventArgs e) {
  l2c_suit_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("套装信息更新消息出错,协议号" + LogicMsgID_Name(LOGIC_MSG_L2C_SUIT_UPD));
    return;
  }
  SaveEquipSuitInfo(msg.suit());
  Messenger::DispatchEvent("COLLECTION_RED_DOT");
}

// Claims are gated per suit id, so different suits do not share a key. When the gate refuses or
// there is no network, nothing is sent and SuccessCallBack is not called; a failed reply does not
// call it either.
void CollectionService::GetSuitReward(int suitID, CallBack<> SuccessCallBack) {
  auto network = NetworkManager::gi();
  const std::string key = std::to_string(suitID);
  if (!network || !suitClaims.Enter(key)) return;
  c2l_suit_reward request;
  request.set_suit_id(suitID);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_SUIT_REWARD, request, LOGIC_MSG_L2C_SUIT_REWARD,
      NetworkManager::Handler(suitClaims.Answered(key, [suitID, SuccessCallBack](TcpClientEventArgs args) {
        auto self = CollectionService::gi();
        if (!self) return;
        l2c_suit_reward reply;
        if (args.hasErrors || !reply.ParseFromString(args.msg)) {
          engine::console::Error("领取套装奖励回调错误");
          return;
        }
        std::vector<std::shared_ptr<Resource>> granted;
        for (const auto& ele : reply.eles())
          granted.push_back(std::make_shared<Resource>(static_cast<ResourceType>(ele.etype()), ele.ncount(), ele.nid()));
        // The panel is skipped when the reply grants nothing, but the claim still counts as
        // successful.
        if (!granted.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {granted});
        bool anyActive = false;
        auto row = SuitRow(suitID);
        // The reply is not asked which rewards were claimed: each active node is taken as
        // received. With rewards 1 and 2 active and 3 not, 1 and 2 become received and 3 is
        // unchanged.
        if (CollectionRewards* rewards = row ? self->RewardsOf(suitID, row->Type) : nullptr) {
          for (auto& [sort, node] : *rewards) {
            if (!node->Actived) continue;
            anyActive = true;
            node->Received = true;
            self->SortRewardReceived.Set(node->SortID, true);
          }
        }
        // No active node is left unclaimed at this point, so the dot can go out before the
        // listeners and the callback run.
        self->RedDot.Set(suitID, false);
        if (anyActive) Messenger::DispatchEvent("NEW_COLLECTION_RECEIVED");
        Messenger::DispatchEvent("COLLECTION_GET_REWARD_SUCCESS");
        if (SuccessCallBack) SuccessCallBack();
      })));
}

// Checks the whole map without regard to suit type; only SaveEquipSuitInfo raises an entry, and
// only for a suit whose rewards were found.
bool CollectionService::NeedShowOverAllRedDot() const {
  return std::any_of(RedDot.begin(), RedDot.end(), [](const auto& entry) { return entry.second; });
}

// Find is used so that the query adds no entries; a suit without one counts as having no dot.
bool CollectionService::MultiSuitRedDot() const {
  for (const auto& [id, suit] : My_MultiSuits)
    if (const bool* dot = RedDot.Find(id); dot && *dot) return true;
  return false;
}

bool CollectionService::SingleSuitRedDot() const {
  for (const auto& [id, suit] : My_SingleSuits)
    if (const bool* dot = RedDot.Find(id); dot && *dot) return true;
  return false;
}

// Covers single suits only: a dot on a multi suit that includes this role does not count.
bool CollectionService::RoleSingleSuitRedDot(int roleID) const {
  for (const auto& [id, suit] : My_SingleSuits)
    if (const bool* dot = RedDot.Find(id); dot && *dot && suit->BelongingRoleID == roleID) return true;
  return false;
}

}  // namespace varel::game
