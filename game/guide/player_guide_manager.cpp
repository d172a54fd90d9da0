/*
 * Decides when each tutorial section runs. At login the server's and the local progress are
 * merged, and unfinished sections are armed under the trigger their table row names; later events
 * look up that trigger and start the section or queue it for the home screen or the stage map. One
 * section runs at a time, guarded by inGuideProgressing; StartGuide hands it to the overlay and
 * EndGuide clears the state. A battle event taken by a section holds the battle until
 * ReturnToBattle gives it back. ResetPlayerGuide empties the armed lists, so the progress must be
 * initialized again before triggers work.
 */
#include "frame/frame_joins.h"
#include "game/guide/guide_joins.h"
#include "game/guide/player_guide_manager.h"

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/tables/guide_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/timer_manager.h"
#include "core/utils/cells.h"
#include "engine/base/json_int.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_view.h"
#include "game/items/inventory_service.h"
#include "game/stages/chapter_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

constexpr const char* kBusy = "已有教程正在进行。";

// Progress values carry the section in the thousands: 6010 is step 10 of section 6.
int StepIndex(int progress) { return progress % 1000; }

// Every entry affordable: items from the material stock, coins from gold; other kinds do not count.
bool Affordable(const std::string& cost) {
  // One entry that cannot be paid fails the whole cost; a cost with no entries passes.
  for (const auto& element : Utils::ParseEncodedPTGameElementArray(cost)) {
    if (element.etype() == GAME_ELE_T_ITEM) {
      const int* have = InventoryService::MaterialInventory.Find(element.nid());
      if (!have || *have < element.ncount()) return false;
    } else if (element.etype() == GAME_ELE_T_COIN) {
      if (InventoryService::Gold() < element.ncount()) return false;
    }
  }
  return true;
}

int MaterialCount(int id) {
  const int* have = InventoryService::MaterialInventory.Find(id);
  return have ? *have : 0;
}

// Null while the inventory has no such item; Repair tests this before it reads amount, star or
// level.
std::shared_ptr<EquipItem> GuideCloth() {
  const auto* cloth = InventoryService::EquipItemInventory.Find(PlayerGuideManager::GuideClothID);
  return cloth ? *cloth : nullptr;
}

// 0 while the roster does not know it.
int CharacterLevel(int id) {
  const auto& level = FrameJoins::Get().characterLevel;
  return level ? level(id).value_or(0) : 0;
}

std::shared_ptr<PlayerGuideGroupModel> GroupRow(int section) {
  auto db = PlayerGuideGroupDB::gi();
  return db ? db->GetDataById(section) : nullptr;
}

}  // namespace

// The battle and fishing events are not here: AddBattleGuideListener and AddFishingGuideListener
// register those only when a section needs them.
void PlayerGuideManager::OnEnabled() {
  Messenger::AddEventListener("LEVEL_UPDATE", this, ENGINE_BIND(this, PlayerGuideManager::OnRoleLevelUpdate));
  Messenger::AddEventListener(Notif::PASSED_STAGE_NODE, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnChapterFinished));
  Messenger::AddEventListener(Notif::SHOW_MAIN_VIEW, this, ENGINE_BIND(this, PlayerGuideManager::OnShowMainScene));
  Messenger::AddEventListener(Notif::STAGE_MAP_VIEW_SHOWED, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnShowStageScene));
  Messenger::AddEventListener(Notif::SHOW_VIEW, this,
                              ENGINE_BIND(this, PlayerGuideManager::ForEachFirstEntryListener));
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_LZR, this, ENGINE_BIND(this, PlayerGuideManager::AVGNodeListener));
  Messenger::AddEventListener(Notif::SHOW_PREBATTLE_VIEW, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnShowSpecificPrebattle));
  Messenger::AddEventListener(Notif::MESSAGE_TRIGGER_GUIDE, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnMessageTriggered));
  Messenger::AddEventListener(Notif::BATTLE_ISOVER, this, ENGINE_BIND(this, PlayerGuideManager::OnBattleEnded));
  // Leaving the scene named Battle counts as its end too, for a battle that is left without
  // BATTLE_ISOVER.
  Messenger::AddEventListener(Notif::SWITCH_SCENE, this,
                              CallBack<std::string, std::string>([this](const std::string& from, const std::string&) {
                                if (from == "Battle") OnBattleEnded();
                              }));
}

// Clears by owner, which also covers the lambda above and the battle and fishing handlers.
void PlayerGuideManager::OnDisabled() { Messenger::ClearListener(this); }

// A section without an entry counts as not finished; that is also how one turned down by Repair
// reads.
bool PlayerGuideManager::IsFinished(int section) const {
  auto it = PlayerGuideFinished.find(section);
  return it != PlayerGuideFinished.end() && it->second;
}

// ---- progress

void PlayerGuideManager::InitializeData() {
  auto network = NetworkManager::gi();
  // Without a network the sections are still armed from the local progress and
  // MODULE_INIT_FINISHED is still sent, so a listener for it is not left waiting.
  if (!network) {
    engine::console::Error("PlayerGuideManager: no network, no tutorial progress");
    OnGuideInit({});
    return;
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_GUIDE_INIT, c2l_guide_init(), LOGIC_MSG_L2C_GUIDE_INIT,
                               NetworkManager::Handler([](TcpClientEventArgs e) {
                                 // The answer can come after the manager is gone, so it is looked
                                 // up again rather than captured.
                                 auto self = PlayerGuideManager::gi();
                                 if (!self) return;
                                 std::vector<std::pair<int, int>> pairs;
                                 l2c_guide_init msg;
                                 if (e.hasErrors || !msg.ParseFromString(e.msg)) {
                                   // Merged as no server progress: the local copy still leads and nothing
                                   // lowers the server's steps.
                                   engine::console::Error("PlayerGuideManager: the tutorial progress did not load");
                                 } else {
                                   for (const auto& guide : msg.guide())
                                     pairs.emplace_back(guide.sectionid(), guide.stepid());
                                 }
                                 self->OnGuideInit(pairs);
                               }));
}

// Replaces SavedPlayerGuideProgress with the server's pairs, then merges and arms. The event goes
// last, when the sections can already be triggered.
void PlayerGuideManager::OnGuideInit(const std::vector<std::pair<int, int>>& pairs) {
  SavedPlayerGuideProgress.clear();
  for (const auto& [section, step] : pairs) SavedPlayerGuideProgress[section] = step;
  InitPlayerGuideProgress();
  engine::console::Warning("新手引导初始化完成");
  Messenger::DispatchEvent("MODULE_INIT_FINISHED");
}

void PlayerGuideManager::InitPlayerGuideProgress() {
  ReadBattleGuideStages();
  // Merge: the higher value of a section wins; a local lead is told to the server.
  auto native = NativeDataManager::gi();
  std::string stored = native && native->HasKey(kProgressKey) ? native->GetString(kProgressKey, "") : "";
  std::vector<std::pair<int, int>> localLead;
  // Nothing is stored locally: the server's progress is taken as it is.
  if (stored.empty()) {
    NativePlayerGuideProgress = SavedPlayerGuideProgress;
  } else {
    NativePlayerGuideProgress.clear();
    auto json = nlohmann::json::parse(stored, nullptr, false);
    if (!json.is_object()) {
      engine::console::Error("PlayerGuideManager: the stored tutorial progress is unreadable");
    } else {
      for (const auto& [key, value] : json.items()) {
        int section = 0;
        try {
          size_t used = 0;
          section = std::stoi(key, &used);
          // std::stoi stops at the first character that is no digit: "12x" gives 12 with 2 of 3
          // characters used, and is skipped rather than taken as section 12.
          if (used != key.size()) throw std::invalid_argument(key);
        } catch (const std::exception&) {
          engine::console::Error("PlayerGuideManager: a stored tutorial entry \"" + key + "\" skipped");
          continue;
        }
        const auto step = engine::JsonToInt<int>(value);
        if (!step) {
          engine::console::Error("PlayerGuideManager: a stored tutorial entry \"" + key + "\" skipped");
          continue;
        }
        NativePlayerGuideProgress[section] = *step;
      }
    }
    // Server 6003 against local 6010 keeps 6010 and notes it for sending; server 6012 against
    // local 6010 takes 6012; equal values change nothing.
    for (const auto& [section, server] : SavedPlayerGuideProgress) {
      auto it = NativePlayerGuideProgress.find(section);
      if (it == NativePlayerGuideProgress.end() || it->second < server) NativePlayerGuideProgress[section] = server;
      else if (it->second > server) localLead.emplace_back(section, it->second);
    }
    // Sent after the loop, since SaveGuideProcess writes to the map being walked there.
    for (const auto& [section, value] : localLead) SaveGuideProcess(section, value);
  }
  SaveProgressToNative();

  // Arming.
  ClearArmedSections();

  // The level of character 1 is what type 1 sections wait for; it is 0 while unknown, which leaves
  // sections for a higher level armed rather than queued.
  const int level = CharacterLevel(1);
  auto accounts = AccountDataService::gi();
  const int maxNormal = accounts ? accounts->getAccountData().maxNormal : 0;
  if (auto groups = PlayerGuideGroupDB::gi()) {
    for (const auto& row : groups->GetAllData()) {
      if (!row) continue;
      const int section = row->Id;
      if (row->StepCount == 0) {
        PlayerGuideFinished[section] = true;
        continue;
      }
      auto local = NativePlayerGuideProgress.find(section);
      const int stepIndex = local == NativePlayerGuideProgress.end() ? 0 : StepIndex(local->second);
      // With a StepCount of 12, progress 7012 gives 12 and is finished, 7005 gives 5 and is in
      // progress, and 7000 or no entry gives 0 and has not started.
      if (stepIndex >= row->StepCount) {
        PlayerGuideFinished[section] = true;
      } else if (stepIndex == 0) {
        PlayerGuideFinished[section] = false;
        ArmNotStarted(section, row->TriggerType, row->TriggerParm, row->StringParm, level, maxNormal);
      } else {
        bool finished = false;
        // A section that cannot go on in the account's present state stays out of both the
        // finished map and the armed lists until progress is initialized again.
        if (!Repair(section, stepIndex, finished)) continue;
        PlayerGuideFinished[section] = finished;
        if (!finished) ArmInProgress(section, row->TriggerType, row->TriggerParm, row->StringParm);
      }
    }
  } else {
    engine::console::Error("PlayerGuideManager: no tutorial sections table");
  }
  // Reads the stage list filled above, as AddBattleGuideListener reads the battle list, so both
  // come after the arming.
  checkNeedToStartFromStageView();
  AddBattleGuideListener();
  Initialized = true;
  size_t finishedCount = 0;
  for (const auto& [section, done] : PlayerGuideFinished) finishedCount += done;
  engine::console::Log("PlayerGuideManager: " + std::to_string(NativePlayerGuideProgress.size()) +
                       " sections with progress, " + std::to_string(finishedCount) + " finished, " +
                       std::to_string(PlayerGuideFinished.size() - finishedCount) + " waiting");
  engine::console::Log(
      "PlayerGuideManager: armed by level " + std::to_string(AccountLevelTriggerredPlayerGuideUnStartedList.size()) +
      ", stage " + std::to_string(StageLevelTriggerredPlayerGuideUnStartedList.size()) + ", view " +
      std::to_string(FirstEntryScenePlayerGuideUnStartedList.size()) + ", story " +
      std::to_string(AVGNodePlayerGuideUnStartedList.size()) + ", battle " +
      std::to_string(BattlePlayerGuideUnStartedList.size()) + ", pre-battle " +
      std::to_string(SpecificPreBattleUnStartedList.size()) + ", message " +
      std::to_string(MessageTriggeredGuideUnstartedList.size() + MessageTriggeredStartAtStageGuideUnstartedList.size()) +
      "; queued for the home screen " + std::to_string(MainSceneWaitList.size()));
}

// Files a section that has not begun under its trigger type. The maps hold one section per key, so
// a later table row with the same key replaces an earlier one.
void PlayerGuideManager::ArmNotStarted(int section, int type, int parm, const std::string& text, int level,
                                       int maxNormal) {
  switch (type) {
    case 1:
      // A section for level 10: at level 8 it waits under key 10; at level 12 that level has gone
      // by, so it is queued for the home screen.
      if (level < parm) {
        AccountLevelTriggerredPlayerGuideUnStartedList[parm] = section;
      } else {
        MainSceneWaitList.push_back(section);
        isWaitingForMainScene = true;
      }
      break;
    case 2: StageLevelTriggerredPlayerGuideUnStartedList[parm] = section; break;
    case 3: AVGNodePlayerGuideUnStartedList[text] = section; break;
    case 4: FirstEntryScenePlayerGuideUnStartedList[text] = section; break;
    case 5: BattlePlayerGuideUnStartedList[text] = section; break;
    case 6: SpecificPreBattleUnStartedList[parm] = section; break;
    case 7: MessageTriggeredGuideUnstartedList[text] = section; break;
    case 8:
      // Type 8 waits for a stage and then for a view. While maxNormal is below the stage, both
      // parts are packed in one string: section 21 with text Shop is kept as 21_Shop, which
      // OnChapterFinished splits again.
      if (maxNormal < parm) StageLevelTriggeredFirstEntryUnstartedList[parm] = std::to_string(section) + "_" + text;
      else FirstEntryScenePlayerGuideUnStartedList[text] = section;
      break;
    case 9: MessageTriggeredStartAtStageGuideUnstartedList[text] = section; break;
    default: break;
  }
}

// For a section broken off midway. Types 1, 2 and 7 had a trigger that need not come again, so
// they resume on the home screen; types 3 to 6 and 8 wait for their place or event to return.
void PlayerGuideManager::ArmInProgress(int section, int type, int parm, const std::string& text) {
  switch (type) {
    case 1:
    case 2:
    case 7:
      MainSceneWaitList.push_back(section);
      isWaitingForMainScene = true;
      break;
    case 3: AVGNodePlayerGuideUnStartedList[text] = section; break;
    case 4:
    // The stage of a type 8 section was dealt with before it began, so only the view is waited
    // for.
    case 8: FirstEntryScenePlayerGuideUnStartedList[text] = section; break;
    case 5: BattlePlayerGuideUnStartedList[text] = section; break;
    case 6: SpecificPreBattleUnStartedList[parm] = section; break;
    default: break;
  }
}

// Brings a section broken off midway in line with what the account owns now. It may move the
// progress in NativePlayerGuideProgress, or set finished when nothing is left to do; false means
// the section is not armed. Sections without a case here resume where they stopped. A moved
// progress is in memory only until SaveProgressToNative next runs.
bool PlayerGuideManager::Repair(int section, int stepIndex, bool& finished) {
  auto fail = [](const char* text) {
    engine::console::Error(text);
    return false;
  };
  auto cloth = GuideCloth();
  switch (section) {
    case 6: {
      // With the cloth in hand, the section is done from step 19 on; below that it goes on from
      // step 10, whether it had stopped at step 3 or 15. Without the cloth it starts over at step
      // 1, if the cost can be paid.
      if (cloth && cloth->amount >= 1) {
        if (stepIndex >= 19) finished = true;
        else NativePlayerGuideProgress[6] = 6010;
        return true;
      }
      auto db = EquipSyntheticDB::gi();
      auto row = db ? db->GetDataById(GuideClothID) : nullptr;
      if (row && Affordable(row->Cost)) {
        NativePlayerGuideProgress[6] = 6001;
        return true;
      }
      return fail("新手引导初始化有问题，需要合成翡翠之星但是材料不够！！！！");
    }
    case 10:
      if (!cloth) return fail("新手引导初始化遇到问题，我要强化翡翠之星，但我怎么连翡翠之星都没有！！！！");
      if (cloth->star != 0) {
        finished = true;
        return true;
      }
      if (cloth->level < 10) {
        if (MaterialCount(102003) >= 3 && InventoryService::Gold() >= 5600) {
          NativePlayerGuideProgress[10] = 10001;
          return true;
        }
        return fail("新手引导初始化遇到问题，需要 升级 翡翠之星但是材料不够！！！！");
      }
      // At level 10 or more the saved step is kept; only the two materials are checked, one of
      // each being enough.
      if (MaterialCount(103003) > 0 && MaterialCount(103004) > 0) return true;
      return fail("新手引导初始化遇到问题，需要 升星 翡翠之星但是材料不够！！！！");
    case 14: {
      // False without an error: the section is neither finished nor armed once character 2 has
      // caught up with character 1. This is also the case while both levels are unknown, 0 and 0.
      if (CharacterLevel(2) >= CharacterLevel(1)) return false;
      if (MaterialCount(104003) >= 1) {
        NativePlayerGuideProgress[14] = 14001;
        return true;
      }
      return fail("新手引导初始化遇到问题，我要去升级角色，没材料！！！");
    }
    case 18: {
      if (!cloth) return fail("新手引导初始化遇到问题，我要强化翡翠之星，但我怎么连翡翠之星都没有！！！！");
      if (cloth->star != 0) {
        finished = true;
        return true;
      }
      if (cloth->level < 10) return fail("新手引导初始化遇到问题，需要 升星 翡翠之星 但是等级不够10级！！！！");
      auto db = EquipExtraAttributeDB::gi();
      auto row = db ? db->GetDataById(1100) : nullptr;
      if (row && Affordable(row->Consume)) {
        NativePlayerGuideProgress[18] = 18001;
        return true;
      }
      return fail("新手引导初始化遇到问题，需要 升星 翡翠之星但是材料不够！！！！");
    }
    default: return true;
  }
}

// Local data is written before the send, so the step is kept even without a network. Section 99 is
// a reminder that may play again and leaves no progress.
void PlayerGuideManager::SaveGuideProcess(int sectionID, int StepID) {
  if (sectionID == 99) return;
  engine::console::Log("新手教程： " + std::to_string(sectionID) + ", 完成至步骤 ： " + std::to_string(StepID) + "。");
  SavedPlayerGuideProgress[sectionID] = StepID;
  NativePlayerGuideProgress[sectionID] = StepID;
  SaveProgressToNative();
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_guide_section msg;
  msg.mutable_guide()->set_sectionid(sectionID);
  msg.mutable_guide()->set_stepid(StepID);
  try {
    network->SendPkt(LOGIC_MSG_C2L_GUIDE_SECTION, msg);
  } catch (const std::exception& e) {
    // The next login's merge sends the local lead again.
    engine::console::Error(std::string("PlayerGuideManager: the step was not sent: ") + e.what());
  }
}

void PlayerGuideManager::SaveProgressToNative() {
  auto native = NativeDataManager::gi();
  if (!native) return;
  nlohmann::json json = nlohmann::json::object();
  // JSON keys are text, so section 6 at step 10 becomes "6": 6010; InitPlayerGuideProgress reads
  // the key back with std::stoi.
  for (const auto& [section, value] : NativePlayerGuideProgress) json[std::to_string(section)] = value;
  native->SetString(kProgressKey, json.dump());
}

// ---- triggers

void PlayerGuideManager::checkNeedToStartFromStageView() {
  // Looks for a section whose stage was passed without the section beginning. Such a stage shares
  // the furthest stage's chapter and difficulty and has a Sorting not above it: with the furthest
  // at 5, a stage at 3 or 5 counts and one at 6 does not. Only the flag is set; the section stays
  // armed.
  auto accounts = AccountDataService::gi();
  auto db = StageDataDB::gi();
  if (!accounts || !db || accounts->getAccountData().maxNormal == 0) return;
  auto furthest = db->GetDataById(accounts->getAccountData().maxNormal);
  if (!furthest) return;
  for (const auto& [stage, section] : StageLevelTriggerredPlayerGuideUnStartedList) {
    auto row = db->GetDataById(stage);
    if (!row || row->Chapter != furthest->Chapter || row->Diffculty != furthest->Diffculty ||
        row->Sorting > furthest->Sorting)
      continue;
    engine::console::Log("有回关卡选择界面触发的教程没有正确触发： " + std::to_string(section));
    EnterGameGoToStageMapDirect = true;
  }
}

void PlayerGuideManager::OnRoleLevelUpdate(int id, int level) {
  // Level sections follow character 1 alone. The section is queued, not started, as it plays on
  // the home screen.
  if (id != 1) return;
  auto it = AccountLevelTriggerredPlayerGuideUnStartedList.find(level);
  if (it == AccountLevelTriggerredPlayerGuideUnStartedList.end()) return;
  MainSceneWaitList.push_back(it->second);
  isWaitingForMainScene = true;
  AccountLevelTriggerredPlayerGuideUnStartedList.erase(it);
}

// A passed stage can start a section on the stage map and can release a type 8 section to wait for
// its view, so both lists are looked at.
void PlayerGuideManager::OnChapterFinished(std::shared_ptr<StageData> stage, bool /*firstPass*/) {
  if (!stage) return;
  const int key = stage->StageID;
  if (auto it = StageLevelTriggerredPlayerGuideUnStartedList.find(key);
      it != StageLevelTriggerredPlayerGuideUnStartedList.end()) {
    StageSceneWaitList.push_back(it->second);
    isChapterCompleteWaitingForStageScene = true;
    StageLevelTriggerredPlayerGuideUnStartedList.erase(it);
    // With the map already open, the event for showing it need not come, so its handler is called
    // from here; otherwise the queue waits for the map.
    auto* map = ViewMgr::GetView(ViewMap::StageMapView);
    if (map && map->activeInHierarchy()) {
      OnShowStageScene();
      // The delay lets the section start first: StartGuideIE begins it in the next frame, and a
      // signal sent now would come before it.
      engine::StartRoutine(this, SignalAfter(0.2f, 1));
    }
  }
  if (auto it = StageLevelTriggeredFirstEntryUnstartedList.find(key);
      it != StageLevelTriggeredFirstEntryUnstartedList.end()) {
    const std::string& text = it->second;
    // Cuts at the first underscore, so the text itself may contain more: 21_A_B gives section 21
    // and text A_B. Without an underscore, or without a number before it, nothing is armed.
    const auto cut = text.find('_');
    int section = 0;
    try {
      section = std::stoi(text.substr(0, cut));
    } catch (const std::exception&) {
      section = 0;
    }
    if (section != 0 && cut != std::string::npos) FirstEntryScenePlayerGuideUnStartedList[text.substr(cut + 1)] = section;
  }
}

// Starts one section per showing of the screen; the rest wait for the next one. While a section
// runs, the queue is left untouched. The flag goes down with the last entry, so flag and queue
// agree.
void PlayerGuideManager::StartFirstQueued(std::vector<int>& queue, bool& flag) {
  if (queue.empty()) return;
  if (inGuideProgressing) {
    engine::console::Log(kBusy);
    return;
  }
  const int section = queue.front();
  queue.erase(queue.begin());
  if (queue.empty()) flag = false;
  StartGuideIE(section);
}

void PlayerGuideManager::OnShowMainScene() {
  if (isWaitingForMainScene) StartFirstQueued(MainSceneWaitList, isWaitingForMainScene);
}

void PlayerGuideManager::OnShowStageScene() {
  if (isChapterCompleteWaitingForStageScene) {
    StartFirstQueued(StageSceneWaitList, isChapterCompleteWaitingForStageScene);
    return;
  }
  // Section 12 done and 13 not brings 99; 12 and 13 done and 30 not brings 98. The two cannot hold
  // together.
  const bool remind99 = IsFinished(12) && !IsFinished(13);
  const bool remind98 = IsFinished(12) && IsFinished(13) && !IsFinished(30);
  if (!remind99 && !remind98) return;
  // A reminder never cuts into a running section.
  if (inGuideProgressing) {
    engine::console::Log(kBusy);
    return;
  }
  StartGuideIE(remind99 ? 99 : 98);
}

// An armed section stays armed when another one runs, so showing the view again later still starts
// it; the two handlers below work the same way.
void PlayerGuideManager::ForEachFirstEntryListener(std::string viewName) {
  auto it = FirstEntryScenePlayerGuideUnStartedList.find(viewName);
  if (it == FirstEntryScenePlayerGuideUnStartedList.end()) return;
  if (inGuideProgressing) {
    engine::console::Log(kBusy);
    return;
  }
  const int section = it->second;
  FirstEntryScenePlayerGuideUnStartedList.erase(it);
  StartGuideIE(section);
}

void PlayerGuideManager::OnShowSpecificPrebattle(int stageId) {
  auto it = SpecificPreBattleUnStartedList.find(stageId);
  if (it == SpecificPreBattleUnStartedList.end()) return;
  if (inGuideProgressing) {
    engine::console::Log(kBusy);
    return;
  }
  const int section = it->second;
  SpecificPreBattleUnStartedList.erase(it);
  StartGuideIE(section);
}

void PlayerGuideManager::AVGNodeListener(std::string eventName) {
  auto it = AVGNodePlayerGuideUnStartedList.find(eventName);
  if (it == AVGNodePlayerGuideUnStartedList.end()) return;
  if (inGuideProgressing) {
    engine::console::Log(kBusy);
    return;
  }
  const int section = it->second;
  AVGNodePlayerGuideUnStartedList.erase(it);
  // Section 13 starts in the next frame; the others start within this event, with the overlay put
  // up first to hold back input.
  if (section == 13) {
    StartGuideIE(section);
    return;
  }
  if (!turnOffPlayerGuide && !IsFinished(section)) ShowBlockingOverlay();
  StartGuide(section);
}

void PlayerGuideManager::OnMessageTriggered(std::string name) {
  // The first list starts its section right away, the second only queues it for the next showing
  // of the stage map.
  if (auto it = MessageTriggeredGuideUnstartedList.find(name); it != MessageTriggeredGuideUnstartedList.end()) {
    if (inGuideProgressing) {
      engine::console::Log(kBusy);
      return;
    }
    const int section = it->second;
    MessageTriggeredGuideUnstartedList.erase(it);
    StartGuideIE(section);
  }
  if (auto it = MessageTriggeredStartAtStageGuideUnstartedList.find(name);
      it != MessageTriggeredStartAtStageGuideUnstartedList.end()) {
    StageSceneWaitList.push_back(it->second);
    isChapterCompleteWaitingForStageScene = true;
    MessageTriggeredStartAtStageGuideUnstartedList.erase(it);
  }
}

// ---- starting and ending

void PlayerGuideManager::ShowBlockingOverlay() {
  // Set before the section itself starts: it keeps other triggers out during the frame until
  // StartGuide, which confirms it or has RefuseStart take it back.
  inGuideProgressing = true;
  // Input waits behind the mask for the frame before the section starts.
  if (auto* go = ViewMgr::ShowView(std::string(ViewMap::PlayerGuideView)))
    if (auto* view = go->GetComponent<PlayerGuideView>()) view->preStartBlockClick();
}

void PlayerGuideManager::StartGuideIE(int sectionNum) { engine::StartRoutine(this, StartNextFrame(sectionNum)); }

engine::Routine PlayerGuideManager::StartNextFrame(int section) {
  if (auto self = PlayerGuideManager::gi(); self && !self->turnOffPlayerGuide && !self->IsFinished(section))
    self->ShowBlockingOverlay();
  co_await engine::NextFrame{};
  if (auto self = PlayerGuideManager::gi()) self->StartGuide(section);
}

engine::Routine PlayerGuideManager::SignalAfter(float seconds, int signalIndex) {
  co_await engine::WaitSeconds(seconds);
  AnimationFinishSignal(signalIndex);
}

// Undoes what was put up before a start that failed: the mask, the busy flag and a held battle.
// progressingGuideID is 0 if StartGuide had not yet claimed it and this section if it had; any
// other value belongs to a running section.
void PlayerGuideManager::RefuseStart(int sectionNum) {
  // Another section that runs keeps its state; else nothing may stay blocked behind the refused one.
  if (progressingGuideID != 0 && progressingGuideID != sectionNum) return;
  inGuideProgressing = false;
  progressingGuideID = 0;
  ViewMgr::CloseView(std::string(ViewMap::PlayerGuideView));
  // A battle event was already taken for this section, so its role and callback must go back or
  // the battle stays held.
  if (battleSectionHolding == sectionNum) ReturnToBattle();
}

void PlayerGuideManager::StartGuide(int sectionNum) {
  engine::console::Log("开始教程" + std::to_string(sectionNum));
  if (turnOffPlayerGuide) {
    engine::console::Log("开始教程" + std::to_string(sectionNum) + "失败， 因为已全局关闭");
    RefuseStart(sectionNum);
    return;
  }
  // EndGuide marks 99 finished like any other section; the exception lets the reminder play again.
  if (IsFinished(sectionNum) && sectionNum != 99) {
    RefuseStart(sectionNum);
    return;
  }
  auto group = GroupRow(sectionNum);
  if (!group || group->StepCount == 0) {
    engine::console::Error("PlayerGuideManager: section " + std::to_string(sectionNum) + " has no steps to play");
    RefuseStart(sectionNum);
    return;
  }
  if (sectionNum == FishGuideSectionID) AddFishingGuideListener();
  // Claimed before the overlay is shown, and given up again by RefuseStart if that fails.
  progressingGuideID = sectionNum;
  inGuideProgressing = true;
  auto* go = ViewMgr::ShowView(std::string(ViewMap::PlayerGuideView));
  auto* view = go ? go->GetComponent<PlayerGuideView>() : nullptr;
  if (!view) {
    engine::console::Error("PlayerGuideManager: the tutorial overlay could not be shown; section " +
                           std::to_string(sectionNum) + " not started");
    RefuseStart(sectionNum);
    return;
  }
  view->StartTutorSection(sectionNum);
}

// Closes the running section. It is marked finished for this login whatever step was reached; at
// the next one the saved step decides.
void PlayerGuideManager::EndGuide() {
  // A section still on the overlay stops there first; its stop comes back here.
  if (auto* go = ViewMgr::GetView(std::string(ViewMap::PlayerGuideView)))
    if (auto* view = go->GetComponent<PlayerGuideView>(); view && view->Playing()) {
      view->StopTutorial();
      return;
    }
  const int section = progressingGuideID;
  engine::console::Log("教程" + std::to_string(section) + " 结束。");
  auto group = section != 0 ? GroupRow(section) : nullptr;
  // Asked both ways: a section of trigger type 5, or one that holds the battle, even if its table
  // row is missing.
  if ((group && group->TriggerType == 5) || (section != 0 && battleSectionHolding == section)) ReturnToBattle();
  if (section == FishGuideSectionID && fishingFrozen) {
    // The fishing hooks froze the frames; a section that stops early must not leave the game frozen.
    fishingFrozen = false;
    if (auto timers = TimerManager::gi()) timers->TimeScale(1);
  }
  if (section != 0) PlayerGuideFinished[section] = true;
  inGuideProgressing = false;
  progressingGuideID = 0;
  ViewMgr::CloseView(std::string(ViewMap::PlayerGuideView));
}

// Empties the finished map as well, so nothing of one account carries over to the next.
void PlayerGuideManager::ClearArmedSections() {
  AccountLevelTriggerredPlayerGuideUnStartedList.clear();
  StageLevelTriggerredPlayerGuideUnStartedList.clear();
  FirstEntryScenePlayerGuideUnStartedList.clear();
  AVGNodePlayerGuideUnStartedList.clear();
  BattlePlayerGuideUnStartedList.clear();
  SpecificPreBattleUnStartedList.clear();
  MessageTriggeredGuideUnstartedList.clear();
  MessageTriggeredStartAtStageGuideUnstartedList.clear();
  StageLevelTriggeredFirstEntryUnstartedList.clear();
  MainSceneWaitList.clear();
  isWaitingForMainScene = false;
  StageSceneWaitList.clear();
  isChapterCompleteWaitingForStageScene = false;
  PlayerGuideFinished.clear();
}

void PlayerGuideManager::ResetPlayerGuide() {
  if (!Initialized) return;
  // Saved while the progress is still this account's. Ending the section needs its state, so the
  // lists are cleared after it.
  SaveProgressToNative();
  if (progressingGuideID != 0) EndGuide();
  // Back at the login the battle is gone: nothing is given back to it.
  battleSectionHolding = 0;
  OnBattleEnded();
  inGuideProgressing = false;
  EnterGameGoToStageMapDirect = false;
  ClearArmedSections();
  Initialized = false;
}

// From here on StartGuide refuses each section and BattleGuideFinished answers true, so the battle
// does not wait for one.
void PlayerGuideManager::TurnOffPlayerGuide() {
  ViewMgr::CloseView(std::string(ViewMap::PlayerGuideView));
  turnOffPlayerGuide = true;
  inGuideProgressing = false;
}

// ---- battle hooks

const char* PlayerGuideManager::BattleEventOf(int section) {
  switch (section) {
    case BattleStartGuideID: return Notif::GUIDE_BATTLE_START;
    case BattleAttackGuideID: return Notif::GUIDE_ATTACK;
    case BattlePowerBallGuideID: return Notif::GUIDE_POWER_BALL;
    case BattlePowerFullGuideID: return Notif::GUIDE_POWER_FULL;
    case BattleCombineSkillGuideID: return Notif::GUIDE_COMBINED_SKILL;
    case BattleATSystemGuideID: return Notif::GUIDE_AT_SYSTEM;
    default: return "";
  }
}

// Worked out anew at each test unless a value was forced, so the answer follows the battle as it
// goes.
BattleGuidePredicate::operator bool() const { return forced_ ? *forced_ : owner_.BattleGuideFinished(section_); }

void PlayerGuideManager::ReadBattleGuideStages() {
  const std::pair<int, int*> stages[] = {
      {BattleStartGuideID, &BattleStartGuideStageID},         {BattleAttackGuideID, &BattleAttackGuideStageID},
      {BattlePowerBallGuideID, &BattlePowerBallGuideStageID}, {BattlePowerFullGuideID, &BattlePowerFullGuideStageID},
      {BattleCombineSkillGuideID, &BattleCombineSkillGuideStageID},
      {BattleATSystemGuideID, &BattleATSystemGuideStageID},
  };
  auto groups = PlayerGuideGroupDB::gi();
  if (!groups) return;
  for (auto [section, field] : stages)
    if (auto row = groups->GetDataByProperty("Id", section)) *field = row->TriggerParm;
}

// True means the battle need not wait for this section: tutorials off, no main stage battle
// running, another stage, event not armed, or section done. False is given only while the event is
// armed.
bool PlayerGuideManager::BattleGuideFinished(int section) const {
  if (turnOffPlayerGuide) return true;
  auto& running = GuideJoins::Get().runningBattle;
  auto battle = running ? running() : std::nullopt;
  if (!battle || !battle->mainStage || battle->over) return true;
  int stage = 0;
  switch (section) {
    case BattleStartGuideID: stage = BattleStartGuideStageID; break;
    case BattleAttackGuideID: stage = BattleAttackGuideStageID; break;
    case BattlePowerBallGuideID: stage = BattlePowerBallGuideStageID; break;
    case BattlePowerFullGuideID: stage = BattlePowerFullGuideStageID; break;
    case BattleCombineSkillGuideID: stage = BattleCombineSkillGuideStageID; break;
    case BattleATSystemGuideID: stage = BattleATSystemGuideStageID; break;
    default: return true;
  }
  if (battle->stageId != stage) return true;
  // Unarmed, the battle's event would reach no handler and the battle would wait for ever.
  if (!BattlePlayerGuideUnStartedList.count(BattleEventOf(section))) return true;
  return IsFinished(section);
}

// Only armed events get a handler, so this comes after the arming. A new battle event needs a
// branch here, in RemoveBattleHandler with the same method, and in BattleEventOf.
void PlayerGuideManager::AddBattleGuideListener() {
  for (const auto& [name, section] : BattlePlayerGuideUnStartedList) {
    if (name == Notif::GUIDE_BATTLE_START)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattleStartGuide));
    else if (name == Notif::GUIDE_ATTACK)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattleAttackGuide));
    else if (name == Notif::GUIDE_POWER_BALL)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattlePowerBall));
    else if (name == Notif::GUIDE_POWER_FULL)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattlePowerFull));
    else if (name == Notif::GUIDE_COMBINED_SKILL)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattleCombinedSkillGuide));
    else if (name == Notif::GUIDE_AT_SYSTEM)
      Messenger::AddEventListener(name, this, ENGINE_BIND(this, PlayerGuideManager::BattleATSystemGuide));
  }
}

void PlayerGuideManager::RemoveBattleHandler(const std::string& name) {
  if (name == Notif::GUIDE_BATTLE_START)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattleStartGuide));
  else if (name == Notif::GUIDE_ATTACK)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattleAttackGuide));
  else if (name == Notif::GUIDE_POWER_BALL)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattlePowerBall));
  else if (name == Notif::GUIDE_POWER_FULL)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattlePowerFull));
  else if (name == Notif::GUIDE_COMBINED_SKILL)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattleCombinedSkillGuide));
  else if (name == Notif::GUIDE_AT_SYSTEM)
    Messenger::RemoveEventListener(name, ENGINE_BIND(this, PlayerGuideManager::BattleATSystemGuide));
}

bool PlayerGuideManager::BattleOver() const {
  auto& running = GuideJoins::Get().runningBattle;
  auto battle = running ? running() : std::nullopt;
  return !battle || battle->over;
}

// Lets a section take a battle event. On true the battle is held, and role and finish are kept for
// ReturnToBattle; on false both have already been given back and the battle goes on.
bool PlayerGuideManager::TakeBattleEvent(const char* name, std::shared_ptr<WaitRole> role, CallBack<> finish) {
  auto giveBack = [&] {
    if (role) Messenger::DispatchEvent(Notif::MOVE_COMPLETED, role);
    if (finish) finish();
    return false;
  };
  auto it = BattlePlayerGuideUnStartedList.find(name);
  // Unarmed (a reset emptied the list) or not startable now: the battle goes on at once; an armed event
  // stays armed for the next time.
  if (it == BattlePlayerGuideUnStartedList.end()) return giveBack();
  const int section = it->second;
  // A held battle counts as busy too: the event must not overwrite the role and callback kept for
  // the section before it.
  if (inGuideProgressing || battleSectionHolding != 0) {
    engine::console::Log(kBusy);
    return giveBack();
  }
  if (turnOffPlayerGuide || IsFinished(section)) return giveBack();

  // Stored before the start, which may be refused and then gives them back through RefuseStart.
  curRole = std::move(role);
  BattleAttackFinishCallback = std::move(finish);
  battleSectionHolding = section;
  // Only these two sections have NeedToWait cleared on step 1; for the others first is 0 and the
  // block is skipped.
  if (const int first = section == BattleCombineSkillGuideID ? 30001 : section == BattleATSystemGuideID ? 31001 : 0) {
    if (auto steps = PlayerGuideDB::gi())
      if (auto row = steps->GetDataById(first)) row->NeedToWait = 0;
  }
  HoldBattle(true);
  // A copy, as the erase destroys the key by which the handler is then removed.
  const std::string key = it->first;
  BattlePlayerGuideUnStartedList.erase(it);
  RemoveBattleHandler(key);
  StartGuideIE(section);
  return true;
}

// Gives the battle back what TakeBattleEvent kept. The fields are emptied before anything is
// called, since the role event or the callback may lead to a new battle event that fills them
// again; a second call then finds nothing to give.
void PlayerGuideManager::ReturnToBattle() {
  battleSectionHolding = 0;
  auto role = std::exchange(curRole, nullptr);
  auto finish = std::exchange(BattleAttackFinishCallback, CallBack<>{});
  HoldBattle(false);
  // A battle that has ended gets neither: its role and callback are dropped.
  if (BattleOver()) return;
  if (role) Messenger::DispatchEvent(Notif::MOVE_COMPLETED, role);
  if (finish) finish();
}

void PlayerGuideManager::OnBattleEnded() {
  curRole.reset();
  BattleAttackFinishCallback = {};
  HoldBattle(false);
}

void PlayerGuideManager::HoldBattle(bool hold) {
  // Only a change reaches the battle screen, so repeated releases do not touch its speed again.
  if (battlePauseHeld == hold) return;
  battlePauseHeld = hold;
  if (auto& holdBattle = GuideJoins::Get().holdBattle) holdBattle(hold);
}

void PlayerGuideManager::BattleStartGuide(std::shared_ptr<WaitRole> role) {
  TakeBattleEvent(Notif::GUIDE_BATTLE_START, std::move(role), {});
}
void PlayerGuideManager::BattleAttackGuide(CallBack<> finish) { TakeBattleEvent(Notif::GUIDE_ATTACK, {}, std::move(finish)); }
void PlayerGuideManager::BattlePowerBall() { TakeBattleEvent(Notif::GUIDE_POWER_BALL, {}, {}); }
void PlayerGuideManager::BattlePowerFull() { TakeBattleEvent(Notif::GUIDE_POWER_FULL, {}, {}); }
void PlayerGuideManager::BattleCombinedSkillGuide() { TakeBattleEvent(Notif::GUIDE_COMBINED_SKILL, {}, {}); }
void PlayerGuideManager::BattleATSystemGuide() { TakeBattleEvent(Notif::GUIDE_AT_SYSTEM, {}, {}); }

// ---- fishing hooks

void PlayerGuideManager::AddFishingGuideListener() {
  Messenger::AddEventListener(Notif::FISH_PLAYER_GUIDE_CRITICAL_SET_HOOK, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnFishCriticalSetHook));
  Messenger::AddEventListener(Notif::FISH_PLAYER_GUIDE_FISH_START_RUNNING, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnFishStartRunning));
  Messenger::AddEventListener(Notif::FISH_PLAYER_GUIDE_FISH_RAMPAGE, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnFishRampage));
  Messenger::AddEventListener(Notif::FISH_PLAYER_GUIDE_FISH_TIRED, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnFishTired));
  Messenger::AddEventListener(Notif::FISH_PLAYER_GUIDE_START_FISHING, this,
                              ENGINE_BIND(this, PlayerGuideManager::OnFishStartFishing));
}

// Time stops before the signal goes out, so the step waiting for it begins on still frames;
// fishingFrozen has EndGuide start time again.
void PlayerGuideManager::FreezeForFishing(int signalIndex) {
  fishingFrozen = true;
  if (auto timers = TimerManager::gi()) timers->TimeScale(0);
  AnimationFinishSignal(signalIndex);
}

engine::Routine PlayerGuideManager::FreezeAfter(float seconds, int signalIndex) {
  co_await engine::WaitSeconds(seconds);
  // The section may have ended during the wait, and its EndGuide could then no longer undo the
  // freeze.
  if (auto self = PlayerGuideManager::gi(); self && self->progressingGuideID == FishGuideSectionID)
    self->FreezeForFishing(signalIndex);
}

void PlayerGuideManager::OnFishCriticalSetHook() {
  // The exchange lets the hook work once: the first event freezes and sends signal 1, later ones
  // do nothing. The four hooks below follow the same pattern with signals 2 to 5.
  if (std::exchange(firstEntry1, false)) FreezeForFishing(1);
}
void PlayerGuideManager::OnFishStartRunning() {
  if (std::exchange(firstEntry2, false)) engine::StartRoutine(this, FreezeAfter(1.0f, 2));
}
void PlayerGuideManager::OnFishRampage() {
  if (std::exchange(firstEntry3, false)) FreezeForFishing(3);
}
void PlayerGuideManager::OnFishTired() {
  if (std::exchange(firstEntry4, false)) FreezeForFishing(4);
}
void PlayerGuideManager::OnFishStartFishing() {
  if (std::exchange(firstEntry5, false)) FreezeForFishing(5);
}

// ---- signals

void PlayerGuideManager::AnimationFinishSignal(int signalIndex) { GuideAnimationFinished(signalIndex); }

}  // namespace varel::game
