/*
 * Decides what to show when a locked stage is asked for and carries out the jumps that lead to
 * missing resources. NeedUnLock compares a stage's cost with what GetCountByTypeAndType reports,
 * then offers the confirmed unlock, the requirement screen or a text of conditions.
 * ChangeViewByFunID takes the function id of a source row and opens the matching screen. The two
 * share stageData: the mall jump reads the stage of the last NeedUnLock, so the order of those
 * calls matters. Tables and services may be absent, and the lookups here turn that into a zero, an
 * empty string or null.
 */
#include "app/entry/enter_manager.h"

#include <google/protobuf/util/json_util.h>

#include <any>

#include "account/account_data_service.h"
#include "app/entry/unlocking_view.h"
#include "config/activity_stage_data_db.h"
#include "config/country_db.h"
#include "config/function_open_db.h"
#include "config/item_db.h"
#include "config/resource_enum_db.h"
#include "config/stage_data_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "frame/function/function_service.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/characters/character_service.h"
#include "game/collection/encyclopedia_manager.h"
#include "game/items/inventory_service.h"
#include "game/shop/shopping_mall_manager.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/towers/individual_tower_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

constexpr int kTextGold = 128, kTextVitality = 91, kTextExp = 85;
// The daily ids form a range: an id's distance from the first is the index handed to the daily
// mission screen, so 702 gives 2.
constexpr int kFunctionHome = 100, kFunctionMall = 500, kFunctionDailyFirst = 700, kFunctionDailyLast = 703,
              kFunctionTower = 1000;

// Gives null both for a missing table and for a missing row, so callers need a single check. The
// return type is taken from GetDataById because it belongs to the table.
template <class DB>
auto Row(int id) -> decltype(DB::gi()->GetDataById(id)) {
  auto db = DB::gi();
  return db ? db->GetDataById(id) : nullptr;
}

// An id without a row gives an empty string, so a dangling text id shows as a blank and does not
// stop the caller.
std::string Text(int id) {
  auto row = Row<TextDB>(id);
  return row ? row->Text : "";
}

template <class S>
std::shared_ptr<S> Service() {
  return S::gi();
}

}  // namespace

void EnterManager::OpenUnlockingView(const std::vector<PTGameElement>& missing) {
  if (auto* view = ViewMgr::ShowView<ui::UnlockingView>()) view->OpenView(missing);
}

std::shared_ptr<EnterManager> EnterManager::gi() {
  // A function-local static is initialised once even with several threads. It holds its reference
  // until the program ends, which is what lets the callbacks below capture this.
  static std::shared_ptr<EnterManager> instance = std::make_shared<EnterManager>();
  return instance;
}

bool EnterManager::NeedUnLock(std::shared_ptr<StageData> stage) {
  // Stored before the null check, so a null stage also clears what the mall jump reads later.
  stageData = stage;
  if (!stage) return false;
  if (!stage->Element.empty()) {
    std::vector<PTGameElement> missing;
    // Entries are judged one by one: owning 3 of 5 makes an entry missing, owning 5 of 5 does not.
    // The entry is kept whole, with the full needed count and not the shortfall.
    for (const auto& e : stage->Element)
      if (GetCountByTypeAndType(e.etype(), e.nid()) < e.ncount()) missing.push_back(e);
    if (missing.empty()) {
      std::vector<PTGameElement> costs = stage->Element;
      // The unlock spends the props: a second confirm (two tips of the stage) while it is awaited sends
      // nothing.
      const std::string key = "unlock:" + std::to_string(stage->StageID);
      // The stage is captured as a shared pointer, so it outlives this call while the player
      // decides and while the reply is awaited.
      CallBack<> confirm([stage, key] {
        auto net = NetworkManager::gi();
        auto self = EnterManager::gi();
        // The network is tested first: without it Enter is not reached, and the key stays free for
        // a later try.
        if (!net || !self->unlocks_.Enter(key)) return;
        c2l_activity_story_use_prop_unlock req;
        req.set_stage_id(stage->StageID);
        // Answered ties the key to the reply, so the same stage can be confirmed again once this
        // request has been answered.
        net->SendPktWithCallback(
            kUnlockRequest, req, kUnlockReply,
            NetworkManager::Handler(self->unlocks_.Answered(key, [stage](TcpClientEventArgs args) {
              if (args.hasErrors) return;
              l2c_activity_story_use_prop_unlock reply;
              if (!reply.ParseFromString(args.msg)) {
                engine::console::Error("l2c_activity_story_use_prop_unlock: the reply does not parse");
                return;
              }
              // The JSON serves the log line alone, so a failed conversion is ignored and does not
              // hold up the unlock.
              std::string json;
              (void)google::protobuf::util::MessageToJsonString(reply, &json);
              engine::console::Log("l2c_activity_story_use_prop_unlock" + json);
              // Only a ret of 1 is a success; with another value the stage keeps its state and no
              // event goes out.
              if (reply.ret() != 1) return;
              // The stage is open now: its node redraws, and the player learns that the unlock went through
              // (an empty requirement screen would tell nothing).
              if (stage->State == StageState::Close || stage->State == StageState::Lock)
                stage->State = StageState::Open;
              // Sent after the state has changed, so that a listener redrawing the node finds it
              // open.
              Messenger::DispatchEvent<std::shared_ptr<StageData>>(Notif::UPDATE_STAGE_NODE, stage);
              PopupMessageManager::ShowInfo(std::string("解锁成功"));
            })));
      });
      PopupMessageManager::ShowInfo(PanelType::UnLockingTip,
                                    {std::any(costs), confirm, CallBack<>()});
    } else {
      OpenUnlockingView(missing);
    }
    return true;
  }
  // Reached only by a stage without a cost. An activity stage with its own unlock text shows that
  // in place of the conditions; 0 means it has none.
  if (stage->MapType == StageMapType::Activity) {
    auto row = Row<ActivityStageDataDB>(stage->StageID);
    if (row && row->SpecialUnlockText != 0) {
      PopupMessageManager::ShowInfo(row->SpecialUnlockText);
      return false;
    }
  }
  PopupMessageManager::ShowInfo(ConditionText(stage->UnlockCondStrs));
  return false;
}

// Separators are written before an element and never after, so none trails: {{a, b}, {c}} gives
// a且b, then 、 with a line break, then c. No groups give an empty string.
std::string EnterManager::ConditionText(const std::vector<std::vector<std::string>>& groups) {
  std::string out;
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g) out += "、\n";
    for (size_t c = 0; c < groups[g].size(); ++c) {
      if (c) out += "且";
      out += EncyclopediaManager::GetLimitTips(groups[g][c]);
    }
  }
  return out;
}

// resID matters for items, favour, role experience and nation experience; the other types are one
// value for the whole account. A missing service counts as owning 0, so a cost looks unmet and not
// paid.
int64_t EnterManager::GetCountByTypeAndType(int type, int resID) {
  auto inventory = Service<InventoryService>();
  auto account = Service<AccountDataService>();
  auto characters = Service<CharacterService>();
  switch (static_cast<ResourceType>(type)) {
    case ResourceType::TOOL: return inventory ? inventory->GetItemNum(resID) : 0;
    case ResourceType::GOLD: return inventory ? inventory->Gold() : 0;
    case ResourceType::Diamond: return inventory ? inventory->Diamond() : 0;
    case ResourceType::PaidDiamond: return inventory ? inventory->PaidDiamond : 0;
    case ResourceType::FreeDiamond: return inventory ? inventory->FreeDiamond : 0;
    case ResourceType::SP: return account ? account->getAccountData().vitality : 0;
    case ResourceType::GOODFEELING: {
      if (!characters) return 0;
      auto record = characters->Find(resID);
      return record ? record->FavouriteExp() : 0;
    }
    case ResourceType::AdminExp: return account ? account->getAccountData().exp : 0;
    case ResourceType::RoleExp: return characters ? characters->GetExpById(resID) : 0;
    case ResourceType::FinshExp: return account ? account->getAccountData().fishExp : 0;
    case ResourceType::NationExp: {
      if (!account) return 0;
      auto& nations = account->getAccountData().nationExp;
      // Looked up with find, since operator[] would insert an entry for a nation that was merely
      // asked about.
      auto it = nations.find(resID);
      return it == nations.end() ? 0 : it->second;
    }
    // Keeps an uncounted type apart from one of which the player owns 0.
    default: return -1;
  }
}

// Only an item's name depends on resID. A type without a case here gives an empty string, not an
// error.
std::string EnterManager::GetNameByTypeAndID(int resType, int resID) {
  switch (static_cast<ResourceType>(resType)) {
    case ResourceType::TOOL: {
      auto item = Row<ItemDB>(resID);
      return item ? Text(item->Name) : "";
    }
    case ResourceType::GOLD: return Text(kTextGold);
    case ResourceType::SP: return Text(kTextVitality);
    case ResourceType::AdminExp:
    case ResourceType::RoleExp: return Text(kTextExp);
    default: return "";
  }
}

std::string EnterManager::GetIconNameByTypeAndID(int resType, int resID) {
  // Switches on raw numbers where the two methods above cast to ResourceType, so a renumbering of
  // that enum must be carried over here by hand. The first group takes its icon from the row of
  // the type and ignores resID.
  switch (resType) {
    case 3: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 13: {
      auto row = Row<ResourceEnumDB>(resType);
      return row ? row->Icon : "";
    }
    case 1: {
      auto item = Row<ItemDB>(resID);
      // An item's icon is stored as a number and becomes text to fit the return type.
      return item ? std::to_string(item->Icon) : "";
    }
    case 14: {
      auto country = Row<CountryDB>(resID);
      return country ? country->ResourceIcon : "";
    }
    default: return "";
  }
}

engine::Sprite* EnterManager::GetIconSpriteByTypeAndID(int resType, int resID) {
  // Items skip the name lookup, because the loader takes the item id itself.
  if (resType == 1) return SpriteLoader::loadItemIconSprite(resID);
  std::string icon = GetIconNameByTypeAndID(resType, resID);
  // An empty name means there is no icon, and the loader is not asked for a blank one.
  return icon.empty() ? nullptr : SpriteLoader::loadItemIconSpriteByIconId(icon);
}

// Closes the screens a jump may have started from. The daily and tower jumps hand this on as a
// callback and do not call it directly.
void EnterManager::CloseFeatureViews() {
  ViewMgr::CloseView("UIItemView");
  ViewMgr::CloseView("TailorView");
  ViewMgr::CloseView("UpgradeView");
}

void EnterManager::ChangeViewByFunID(int functionId, int levelId, int shopId,
                                     Opening<engine::Component> askedFrom) {
  if (functionId == kFunctionHome) {
    // Closing comes first, or it would take the home view shown on the next step with it.
    ViewMgr::CloseAll(true);
    // The home view's own entrance, with its gate.
    if (engine::GameObject* home = ViewMgr::ShowView(ViewMap::MainView)) home->SendMessage("EnterLevelMap", {}, true);
  } else if (functionId == FunctionService::FunctionType::CommonRaids ||
             functionId == FunctionService::FunctionType::HardRaids) {
    auto chapters = ChapterService::gi();
    auto stage = chapters ? chapters->GetStageData(levelId) : nullptr;
    // An unknown stage leaves just a log line, while a known but locked one also tells the player.
    if (!stage) {
      engine::console::Log("尚未解锁的关卡");
    } else if (stage->State == StageState::Open || stage->State == StageState::Finish) {
      // The requirement screen goes only when the stage can be entered; a locked stage leaves it
      // open.
      ViewMgr::CloseView("UnlockingView");
      if (auto map = StageMapManager::gi()) map->EnterNode(stage);
    } else {
      engine::console::Log("未解锁该关卡");
      PopupMessageManager::ShowInfo(kTextLockedStage);
    }
  } else if (functionId == kFunctionMall) {
    ViewMgr::CloseAll(true);
    // Nothing but the home view would be left on screen.
    ViewMgr::ShowView(ViewMap::MainView);
    // The shop is entered only when the stage last given to NeedUnLock lies on an activity map. In
    // other cases the jump ends at the home view.
    if (stageData && stageData->MapType == StageMapType::Activity)
      if (auto mall = ShoppingMallManager::gi()) mall->EnterShopping(levelId, "ActivityMapView", shopId);
  } else if (functionId >= kFunctionDailyFirst && functionId <= kFunctionDailyLast) {
    // The views the jump leaves close once the daily view is shown: closed before, they would end the asker's
    // opening, and the answer would open nothing.
    if (auto daily = DailyMissionManager::gi())
      daily->ShowDailyMissionView(functionId - kFunctionDailyFirst, CallBack<>([this] { CloseFeatureViews(); }),
                                  askedFrom);
  } else if (functionId == kFunctionTower) {
    auto functions = FunctionService::gi();
    auto tower = IndividualTowerManager::gi();
    auto characters = CharacterService::gi();
    bool open = functions && functions->CheckFunctionWithPopupMessage(kFunctionTower);
    CallBack<> onOpen([this] { CloseFeatureViews(); });
    // levelId carries a role id in this branch. 0 opens page 0 without a role; another id, say 12,
    // opens page 1 if that role can battle.
    if (open && tower && levelId == 0) {
      tower->OpenIndividualView(0, onOpen, askedFrom);
    } else if (open && tower && characters && characters->RoleCanBattle(levelId)) {
      // Set before the opening, whose own arguments carry no role id.
      tower->CurRoleID = levelId;
      tower->OpenIndividualView(1, onOpen, askedFrom);
    } else {
      PopupMessageManager::ShowInfo(kTextLockedStage);
    }
  }
}

// Values an entry leaves out keep the defaults of Source: the parsed arrays [101, 305] and [500]
// become (101, 305, 0) and (500, -1, 0).
std::vector<EnterManager::Source> EnterManager::ParseSource(const std::string& source) {
  std::vector<Source> out;
  for (const auto& entry : Utils::ParseEncodedIntArrayArray(source)) {
    // An empty entry has no function id, and reading entry[0] would go out of bounds.
    if (entry.empty()) continue;
    Source s;
    s.functionId = entry[0];
    if (entry.size() > 1) s.levelId = entry[1];
    if (entry.size() > 2) s.shopId = entry[2];
    out.push_back(s);
  }
  return out;
}

}  // namespace varel::game
