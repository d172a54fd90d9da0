#include "game/stages/chapter_service.h"

#include <algorithm>
#include <charconv>

#include <google/protobuf/util/json_util.h>

#include "account/account_data_service.h"
#include "config/function_open_db.h"
#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/messenger_tables.h"
#include "config/text_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "frame/items/resource.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/sweep_response.h"
#include "game/stages/sweep_view.h"
#include "net/auth_processor.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

std::string Json(const google::protobuf::Message& msg) {
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(msg, &out).ok()) out = msg.ShortDebugString();
  return out;
}

int Decimal(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

int ConstantValue(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

std::shared_ptr<StageDataModel> StageRow(int stageId) {
  auto table = StageDataDB::gi();
  return table ? table->GetDataById(stageId) : nullptr;
}

// The cap of both highest chapters; a table without it caps nothing (a chapter 0 opens no map).
int CapChapter(int chapter) {
  const int cap = ConstantValue("MaxChapterNum");
  return cap > 0 ? std::min(chapter, cap) : chapter;
}

NetworkManager* Network() {
  auto network = NetworkManager::gi();
  return network ? network.get() : nullptr;
}

}  // namespace

// ---- login, cache and pushes

void ChapterService::InitializeData() {
  RequestSpeStageData(AllNeedIDs(), CallBack<StageMap>([](StageMap) {
                        Messenger::DispatchEvent(Notif::MODULE_INIT_FINISHED);
                        Messenger::DispatchEvent(Notif::INITIALIZED_STAGE_DATA);
                      }));
  if (auto* network = Network()) {
    const auto storyUpd = ENGINE_BIND(this, ChapterService::LogicMsgL2CStoryUpd);
    // By number: the enum forms wrap the handler, and a wrapped one could not be removed again.
    network->RemoveMsgHandler(LOGIC_MSG_L2C_STORY_UPD, storyUpd);
    network->RegisterMsgHandler(static_cast<int>(LOGIC_MSG_L2C_STORY_UPD), storyUpd, false);
    network->RegisterMsgHandler(static_cast<int>(LOGIC_MSG_L2C_CHAPTER_UPD),
                                ENGINE_BIND(this, ChapterService::LogicMsgL2CChapterUpd), true);
  }
  const auto reset = ENGINE_BIND(this, ChapterService::ResetData);
  Messenger::RemoveEventListener(Notif::LOG_OUT, reset);
  Messenger::AddEventListener(Notif::LOG_OUT, reset);
}

std::vector<int> ChapterService::AllNeedIDs() const {
  std::vector<int> ids{101};
  if (auto chapters = ChapterInfoDB::gi())
    if (auto first = chapters->GetDataById(1)) ids.push_back(Decimal(first->FirstStageIdHard));
  for (int id : FunctionOpenNeedIDs()) ids.push_back(id);
  if (int qa = QASendStageID(); qa != 0) ids.push_back(qa);
  for (int id : WeChatAutoCompleteIDs()) ids.push_back(id);
  std::vector<int> unique;
  for (int id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  return unique;
}

std::vector<int> ChapterService::FunctionOpenNeedIDs() const {
  std::vector<int> ids;
  if (auto table = FunctionOpenDB::gi())
    for (const auto& row : table->GetAllData())
      if (row && row->StageId != 0) ids.push_back(row->StageId);
  return ids;
}

int ChapterService::QASendStageID() const {
  return ConstantValue(engine::app::Platform() == "Android" ? "QuestionnaireCondition" : "QuestionnaireConditionIOS");
}

std::vector<int> ChapterService::WeChatAutoCompleteIDs() const {
  std::vector<int> ids;
  auto table = WeChatMessageDB::gi();
  if (!table) return ids;
  for (const auto& row : table->GetAllData()) {
    if (!row) continue;
    const std::string& text = row->AutoComplete;
    const size_t first = text.find('_');
    if (first == std::string::npos || text.substr(0, first) != "1") continue;
    const size_t second = text.find('_', first + 1);
    const std::string part = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int id = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    if (ec != std::errc() || end != part.data() + part.size()) {
      engine::console::Error("ChapterService: messenger row " + std::to_string(row->Id) +
                             " names no stage in AutoComplete \"" + text + "\"");
      continue;
    }
    ids.push_back(id);
  }
  return ids;
}

void ChapterService::RequestSpeStageData(const std::vector<int>& stageIDs, CallBack<StageMap> onEnd) {
  StageMap result;
  std::vector<int> missing;
  for (int id : stageIDs) {
    auto row = StageRow(id);
    if (!row) {
      engine::console::Error("RequestSpeStageData错误的关卡ID：" + std::to_string(id));
      continue;
    }
    auto chapter = ChapterDataDict.find(row->Chapter);
    if (chapter != ChapterDataDict.end())
      if (auto it = chapter->second.find(id); it != chapter->second.end() && it->second) {
        result[id] = it->second;
        continue;
      }
    if (std::find(missing.begin(), missing.end(), id) == missing.end()) missing.push_back(id);
  }
  auto* network = Network();
  if (missing.empty() || !network) {
    if (!missing.empty()) engine::console::Error("ChapterService: no network, the stages asked for stay unknown");
    onEnd(std::move(result));
    return;
  }
  c2l_story_stage_init request;
  for (int id : missing) request.add_stage_ids(id);
  // Screens ask on their showing (the opinion screen, a date, the workshop): one ask of the same stages.
  network->AskWithCallback(LOGIC_MSG_C2L_STORY_STAGE_INIT, request, LOGIC_MSG_L2C_STORY_STAGE_INIT,
                           NetworkManager::Handler([result, missing, onEnd](TcpClientEventArgs e) mutable {
                             auto self = ChapterService::gi();
                             l2c_story_stage_init reply;
                             if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                               // The caller goes on with what was cached, so a refused load never stalls the
                               // login.
                               engine::console::Error("请求关卡节点数据错误");
                               onEnd(std::move(result));
                               return;
                             }
                             for (const auto& info : reply.stage_info()) {
                               auto data = std::make_shared<StageData>(info);
                               if (self->AddStageDataToDict(data)) result[data->StageID] = data;
                             }
                             for (int id : missing) {
                               if (self->GetMainStageData(id)) continue;
                               auto data = std::make_shared<StageData>(StageMapType::Main, id);
                               if (self->AddStageDataToDict(data)) result[id] = data;
                             }
                             onEnd(std::move(result));
                           }));
}

bool ChapterService::AddStageDataToDict(std::shared_ptr<StageData> data) {
  if (!data) return false;
  auto row = data->GetCfg<StageDataModel>();
  if (!row) {
    engine::console::Error("ChapterService: stage " + std::to_string(data->StageID) + " has no stage row, not kept");
    return false;
  }
  ChapterDataDict[row->Chapter][data->StageID] = std::move(data);
  return true;
}

std::shared_ptr<StageData> ChapterService::ApplyStoryUpd(const l2c_story_upd& msg) {
  auto old = GetMainStageData(msg.stage_id());
  auto data = std::make_shared<StageData>(msg);
  if (!AddStageDataToDict(data)) return nullptr;
  if (auto* map = ui::ShownStageMapView()) map->Refresh();
  Messenger::DispatchEvent(Notif::UPDATE_STAGE_NODE, data);
  if (data->IsPassed() && (!old || !old->IsPassed())) Messenger::DispatchEvent(Notif::PASSED_STAGE_NODE, data, true);
  return data;
}

void ChapterService::LogicMsgL2CStoryUpd(TcpClientEventArgs e) {
  l2c_story_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("ChapterService: an unreadable story update dropped");
    return;
  }
  Logger::Log("=============Story Upd============\n" + Json(msg));
  ApplyStoryUpd(msg);
}

void ChapterService::SetRedDot(const ChapterData& data) {
  bool claimable = false;
  if (auto table = StageRewardDB::gi())
    for (const auto& row : table->GetDatasByProperty("Chapter", data.chapterID)) {
      if (!row || row->Difficulty != data.diffculty) continue;
      const auto& claimed = data.collectedTreasures;
      if (std::find(claimed.begin(), claimed.end(), row->Id) == claimed.end() && row->NeedStar <= data.currentStars) {
        claimable = true;
        break;
      }
    }
  chapterTreasureRedDot[{data.chapterID, data.diffculty}] = claimable;
}

void ChapterService::LogicMsgL2CChapterUpd(TcpClientEventArgs e) {
  l2c_chapter_upd msg;
  if (e.hasErrors || !msg.ParseFromString(e.msg)) {
    engine::console::Error("ChapterService: an unreadable chapter update dropped");
    return;
  }
  Logger::Log("=============Chapter Treasure Upd============\n" + Json(msg));
  auto data = std::make_shared<ChapterData>(msg);
  chapterTreasureDic[data->chapterID][data->diffculty] = data;
  SetRedDot(*data);
  if (auto* map = ui::ShownStageMapView()) map->RefreshTreasure();
  if (auto* map = ui::ShownStageMapView()) map->RefreshChapterList();
}

void ChapterService::ResetData() {
  initedChapterDict.clear();
  ChapterDataDict.clear();
  chapterTreasureDic.clear();
  chapterRecordsIn = false;
  chapterTreasureRedDot.Clear();  // a new account's red dots start from its own chapter records
}

// ---- chapter loading

void ChapterService::InitChapterData(int chapterID, CallBack<> onBack, CallBack<> onFailed) {
  const bool haveThis = initedChapterDict.count(chapterID) != 0;
  const bool haveNext = initedChapterDict.count(chapterID + 1) != 0;
  if (haveThis && haveNext) {
    onBack();
    return;
  }
  CallBack<> records([onBack, onFailed] {
    if (auto self = ChapterService::gi()) self->LoadChapterRecords(onBack, onFailed);
  });
  if (!haveThis && !haveNext) {
    RequestStageData(chapterID, CallBack<>([chapterID, records, onFailed] {
                       if (auto self = ChapterService::gi())
                         self->RequestStageData(chapterID + 1, records, onFailed);
                     }),
                     onFailed);
  } else if (haveThis) {
    RequestStageData(chapterID + 1, records, onFailed);
  } else {
    RequestStageData(chapterID, records, onFailed);
  }
}

void ChapterService::LoadChapterRecords(CallBack<> onBack, CallBack<> onFailed) {
  if (!chapterRecordsIn)
    RequestChapterData(std::move(onBack), std::move(onFailed));
  else onBack();
}

void ChapterService::RequestStageData(int chapterID, CallBack<> onBack, CallBack<> onFailed) {
  auto* network = Network();
  if (!network) {
    engine::console::Error("ChapterService: no network to load chapter " + std::to_string(chapterID));
    if (onFailed) onFailed();
    return;
  }
  c2l_story_init request;
  request.set_chapter_id(chapterID);
  network->AskWithCallback(
      LOGIC_MSG_C2L_STORY_INIT, request, LOGIC_MSG_L2C_STORY_INIT,
      NetworkManager::Handler([chapterID, onBack, onFailed](TcpClientEventArgs e) {
        auto self = ChapterService::gi();
        l2c_story_init reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ChapterService: chapter " + std::to_string(chapterID) + " did not load");
          if (onFailed) onFailed();
          return;
        }
        auto& stages = self->ChapterDataDict[chapterID];
        for (const auto& info : reply.stage_info()) {
          auto data = std::make_shared<StageData>(info);
          if (!data->GetCfg<StageDataModel>()) {
            engine::console::Error("ChapterService: stage " + std::to_string(data->StageID) +
                                   " has no stage row, not kept");
            continue;
          }
          stages[data->StageID] = data;  // under the chapter asked for, whatever the row says
        }
        self->initedChapterDict.insert(chapterID);
        if (Logger::Enable) {
          std::string dump = "{";
          for (const auto& [id, data] : stages) {
            if (dump.size() > 1) dump += ",";
            dump += "\"" + std::to_string(id) + "\":{\"State\":" + std::to_string(static_cast<int>(data->State)) +
                    ",\"IsPassed\":" + (data->IsPassed() ? "true" : "false") + "}";
          }
          Logger::Log("=============ChapterData:" + std::to_string(chapterID) + "============\n" + dump + "}");
        }
        onBack();
      }));
}

void ChapterService::RequestChapterData(CallBack<> onBack, CallBack<> onFailed) {
  auto* network = Network();
  if (!network) {
    engine::console::Error("ChapterService: no network to load the chapter records");
    if (onFailed) onFailed();
    return;
  }
  // Asked at every showing of the map and by every chain that opens one: one ask while the first is out.
  network->AskWithCallback(LOGIC_MSG_C2L_CHAPTER_INIT, c2l_chapter_init(), LOGIC_MSG_L2C_CHAPTER_INIT,
                           NetworkManager::Handler([onBack, onFailed](TcpClientEventArgs e) {
                             auto self = ChapterService::gi();
                             l2c_chapter_init reply;
                             if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
                               engine::console::Error("ChapterService: the chapter records did not load");
                               if (onFailed) onFailed();
                               return;
                             }
                             self->chapterRecordsIn = true;
                             for (const auto& info : reply.chapter_info()) {
                               auto data = std::make_shared<ChapterData>(info);
                               self->chapterTreasureDic[data->chapterID][data->diffculty] = data;
                               self->SetRedDot(*data);
                             }
                             onBack();
                           }));
}

// ---- queries

std::shared_ptr<StageData> ChapterService::GetStageData(int stageId) const {
  for (const auto& [chapter, stages] : ChapterDataDict)
    if (auto it = stages.find(stageId); it != stages.end()) return it->second;
  return nullptr;
}

std::shared_ptr<StageData> ChapterService::GetMainStageData(int stageID) const {
  auto table = StageDataDB::gi();
  auto row = table ? table->GetDataById(stageID) : nullptr;
  if (!row) {
    // Only records made by hand lack a row (filing refuses them); look for them anywhere.
    auto data = GetStageData(stageID);
    return data && data->MapType == StageMapType::Main ? data : nullptr;
  }
  auto chapter = ChapterDataDict.find(row->Chapter);
  if (chapter == ChapterDataDict.end()) return nullptr;
  auto it = chapter->second.find(stageID);
  return it == chapter->second.end() ? nullptr : it->second;
}

std::shared_ptr<ChapterData> ChapterService::GetChapterData(int chapter, int diff) {
  auto& slot = chapterTreasureDic[chapter][diff];
  if (!slot) slot = std::make_shared<ChapterData>(chapter, diff);
  return slot;
}

int ChapterService::GetTreasureIndex(int chapter, int diff, bool& canCollect, StarInfo& starInfo,
                                     int& collectedCount) {
  auto data = GetChapterData(chapter, diff);
  canCollect = false;
  collectedCount = 0;
  starInfo = {data->currentStars, 0};
  int result = 1;
  auto table = StageRewardDB::gi();
  if (!table) return result;
  for (const auto& row : table->GetDatasByProperty("Chapter", chapter)) {
    if (!row || row->Difficulty != diff) continue;
    if (row->NeedStar <= data->currentStars) {
      result = std::max(result, row->Num);
      const auto& claimed = data->collectedTreasures;
      if (std::find(claimed.begin(), claimed.end(), row->Id) == claimed.end()) canCollect = true;
      else ++collectedCount;
    }
    if (row->NeedStar > starInfo.needed) starInfo.needed = row->NeedStar;
  }
  return result;
}

std::tuple<std::vector<int>, bool, bool> ChapterService::GetRedDot(int chapter, int diff) const {
  std::vector<int> chapters;
  bool other = false, same = false;
  for (const auto& [key, on] : chapterTreasureRedDot) {
    if (!on) continue;
    if (std::find(chapters.begin(), chapters.end(), key.first) == chapters.end()) chapters.push_back(key.first);
    if (key.first == chapter && key.second != diff) other = true;
    if (key.first == chapter && key.second == diff) same = true;
  }
  return {chapters, other, same};
}

bool ChapterService::StageCanSweep(int stageID, int restSweepCount) const {
  auto data = GetMainStageData(stageID);
  if (!data) return false;
  auto row = data->GetCfg<StageDataModel>();
  if (!row || row->StageSign == 1) return false;
  if (data->StarStates.size() < 3) return false;
  for (bool lit : data->StarStates)
    if (!lit) return false;
  if (row->DailyLimit == 0) return true;
  if (restSweepCount != -1) return restSweepCount > 0;
  return data->HasFightResult && data->FightResult.RemainingCount > 0;
}

bool ChapterService::IsHardChapterOpen(int chapterID) const {
  auto chapter = ChapterDataDict.find(chapterID);
  if (chapter == ChapterDataDict.end()) return false;
  return AnyHardStageOpen(chapter->second);
}

bool ChapterService::ChapterAllPassed(int chapterID, bool isHard) const {
  auto chapter = ChapterDataDict.find(chapterID);
  if (chapter == ChapterDataDict.end() || chapter->second.empty()) return false;
  auto table = ChapterInfoDB::gi();
  auto row = table ? table->GetDataById(chapterID) : nullptr;
  if (!row) return false;
  auto last = chapter->second.find(Decimal(isHard ? row->LastStageIdHard : row->LastStageId));
  return last != chapter->second.end() && last->second && last->second->IsPassed();
}

std::string ChapterService::StoredKey(const char* suffix) { return AuthProcessor::Account + suffix; }

int ChapterService::MaxNormalChapter() const {
  auto account = AccountDataService::gi();
  const int maxNormal = account ? account->getAccountData().maxNormal : 0;
  int reached = 1;
  if (maxNormal >= 1)
    if (auto row = StageRow(maxNormal)) reached = row->Chapter;
  return CapChapter(std::max(reached, engine::Prefs::GetInt(StoredKey("_MaxNormalChapter"), 0)));
}

void ChapterService::MaxNormalChapter(int value) { engine::Prefs::SetInt(StoredKey("_MaxNormalChapter"), value); }

int ChapterService::MaxHardChapter() const {
  auto account = AccountDataService::gi();
  const int maxHard = account ? account->getAccountData().maxDifficult : 0;
  int reached = 0;
  if (maxHard >= 1)
    if (auto row = StageRow(maxHard)) reached = row->Chapter;
  return CapChapter(std::max(reached, engine::Prefs::GetInt(StoredKey("_MaxHardChapter"), 0)));
}

void ChapterService::MaxHardChapter(int value) { engine::Prefs::SetInt(StoredKey("_MaxHardChapter"), value); }

// ---- actions

void ChapterService::CollectReward(int chapter, int diff, const std::vector<int>& rewards) {
  auto* network = Network();
  const std::string key = std::to_string(chapter) + "/" + std::to_string(diff);
  if (!network || !requests.Enter(key)) return;
  c2l_star_treasure request;
  request.set_chapter(chapter);
  request.set_diffcultly(diff);
  for (int num : rewards) request.add_treasure_num(num);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORY_STAR_TREASURE, request, LOGIC_MSG_L2C_STORY_STAR_TREASURE,
      NetworkManager::Handler(requests.Answered(key, [chapter, diff](TcpClientEventArgs e) {
        l2c_star_treasure reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ChapterService: the star treasure of chapter " + std::to_string(chapter) + "/" +
                                 std::to_string(diff) + " was refused");
          return;
        }
        std::vector<std::shared_ptr<Resource>> granted = Resource::GetResource(reply.eles());
        if (!granted.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {granted});
      })));
}

void ChapterService::SweepMainStage(int stateId, int sweepNum,
                                    CallBack<std::shared_ptr<SweepResponseData>> callback, bool showSweepView,
                                    CallBack<> onFailed, Opening<engine::Component> asker) {
  auto* network = Network();
  if (!network) {
    if (onFailed) onFailed();
    return;
  }
  if (!requests.Enter("sweep")) return;
  c2l_story_fast request;
  request.set_stage_id(stateId);
  request.set_times(sweepNum);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORY_FAST, request, LOGIC_MSG_L2C_STORY_FAST,
      NetworkManager::Handler(requests.Answered("sweep", [stateId, sweepNum, callback, showSweepView,
                                                          onFailed, asker](TcpClientEventArgs e) {
        l2c_story_fast reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ChapterService: the sweep of stage " + std::to_string(stateId) + " was refused");
          if (onFailed) onFailed();
          return;
        }
        auto data = std::make_shared<SweepResponseData>();
        data->Init(reply);
        if (showSweepView) ui::ShowSweepView(sweepNum, *data, asker);
        callback(data);
      })));
}

void ChapterService::RequestBuyStageFightCount(int stageID, CallBack<std::shared_ptr<StageData>> onBack) {
  auto* network = Network();
  if (!network || !requests.Enter("buy")) return;
  c2l_story_add_cnts request;
  request.set_story_id(stageID);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_STORY_ADD_CNTS, request, LOGIC_MSG_L2C_STORY_UPD,
      NetworkManager::Handler(requests.Answered("buy", [stageID, onBack](TcpClientEventArgs e) {
        auto self = ChapterService::gi();
        l2c_story_upd reply;
        if (!self || e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("购买挑战次数错误" + std::to_string(stageID));
          return;
        }
        Logger::Log("=============Story Upd============\n" + Json(reply));
        self->ApplyStoryUpd(reply);
        onBack(std::make_shared<StageData>(reply));
      })));
}

}  // namespace varel::game
