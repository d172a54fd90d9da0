/*
 * Turns the server's achievement records into the sorted lists, trophy level and red dots that the
 * screens show. A fetch replaces every record, and later pushes change one at a time. Both paths
 * store the server's values first, then apply the prerequisite locks, then rebuild the lists and
 * dots, and that order matters because storing a record ignores its lock. List entries share their
 * record with the status map, so a record updated in place shows through. Claims go out through
 * one gated helper, and their replies show the rewards.
 */
#include "game/missions/achievement_service.h"

#include <algorithm>

#include "config/tables/mission_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "frame/items/resource.h"
#include "game/missions/reward_rows.h"
#include "frame/items/resource_type.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

// Null when the table is not loaded. Callers treat null as an achievement without a row, so an
// early call degrades instead of crashing.
std::shared_ptr<const AchievementModel> RowOf(int id) {
  auto table = AchievementDB::gi();
  return table ? table->GetDataById(id) : nullptr;
}

void ShowRewards(const google::protobuf::RepeatedPtrField<PTGameElement>& rewards) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}

// Log text only: type, id and count of each element, so two rewards may read "1:0x50,2:1001x3".
std::string Describe(const google::protobuf::RepeatedPtrField<PTGameElement>& rewards) {
  std::string out;
  for (const auto& e : rewards) {
    if (!out.empty()) out += ",";
    out += std::to_string(e.etype()) + ":" + std::to_string(e.nid()) + "x" + std::to_string(e.ncount());
  }
  return out;
}

}  // namespace

namespace ui {

// Sets the status from the server's values alone, without looking at prerequisites. Whoever calls
// this must run the unlock check afterwards, or a follow-up whose predecessor is unclaimed would
// look open.
void AchievementStatus::Update(int serverStatus, int64_t completeTime, int completeProportion, int stageId,
                               int completeCount, int progressTarget) {
  // The server does not tell running from claimable here, so the counts decide: 3 of 5 is in
  // progress, 5 of 5 claimable. Any other server status is taken over as it is, which relies on
  // the protocol's end value and kClaimed both being 2.
  if (serverStatus == ACHIEVEMENT_STATUS_NULL || serverStatus == ACHIEVEMENT_STATUS_OPEN)
    status = completeCount < progressTarget ? kInProgress : kClaimable;
  else
    status = serverStatus;
  // A time sent for a record still in progress is ignored, and 0 means none, so neither shows up
  // as a date near 1970.
  finishedTime = status == kInProgress || completeTime == 0
                     ? DateTime{}
                     : Utils::ConvertIntDateTime(static_cast<double>(completeTime));
  progress = completeCount;
  total = progressTarget;
  finishedRate = static_cast<float>(completeProportion);
  id = stageId;
  auto row = RowOf(stageId);
  // The -1 keeps a record without a row out of the lists: Listable rejects it before it could be
  // used as an array index.
  tap = row ? row->Type : -1;
}

// On false the entry is already partly filled, so callers must drop it: UpdateModel erases an old
// entry and does not add a new one.
bool AchievementItemRenderModel::SetData(const std::shared_ptr<AchievementStatus>& record) {
  status = record;
  data = RowOf(record->id);
  total = record->total;
  reward = nullptr;
  if (!data) {
    engine::console::Error("AchievementService: achievement " + std::to_string(record->id) + " has no row, not listed");
    return false;
  }
  auto rewards = RewardRowsOfGroup(data->Reward);
  if (rewards.empty()) {
    engine::console::Error("AchievementService: achievement " + std::to_string(record->id) +
                           " has an empty reward group, not listed");
    return false;
  }
  // Gold and AdminExp go to their own fields, and the last row of another type becomes the main
  // reward. With gold 100, item A and item B, reward_Gold is 100, reward is B and
  // isNeedRewardDetail is set because one icon cannot stand for both.
  for (const auto& row : rewards) {
    if (row->Type == static_cast<int>(ResourceType::GOLD)) {
      reward_Gold = row->Num;
    } else if (row->Type == static_cast<int>(ResourceType::AdminExp)) {
      reward_Exp = row->Num;
    } else {
      if (reward) isNeedRewardDetail = true;
      reward = row;
    }
  }
  // A group of nothing but gold or experience still needs a main reward, so its first row serves.
  // The list is known not to be empty here.
  if (!reward) reward = rewards.front();
  isShowed = record->status != AchievementStatus::kClaimable;
  return true;
}

// Empties only the lists. The records in statusList stay, which is what lets a failed fetch
// rebuild the lists from them.
void AchievementViewModel::Init() {
  for (auto& list : achievementItemModelList) list.clear();
}

void AchievementViewModel::UpdateStatus(int serverStatus, int64_t completeTime, int completeProportion, int id,
                                        int completeCount, int progressTarget) {
  // A known record is changed in place rather than replaced, because list entries hold the same
  // pointer and would otherwise keep showing the old values.
  if (auto* held = statusList.Find(id); held && *held) {
    (*held)->Update(serverStatus, completeTime, completeProportion, id, completeCount, progressTarget);
    return;
  }
  statusList.Set(id, std::make_shared<AchievementStatus>(serverStatus, completeTime, completeProportion, id,
                                                         completeCount, progressTarget));
}

// `exp` is the total over all levels. GetLevelModel fills remainingExp with the part inside this
// level, so it must run before CanCollectReward, which compares the two. For a level without a row
// TrophyModel is null and the level dot goes out.
void AchievementViewModel::SetLevel(int level, int exp) {
  trophyExp = exp;
  TrophyModel = AchievementService::GetLevelModel(exp, remainingExp, level);
  currentReward = nullptr;
  if (TrophyModel && TrophyModel->Reward != 0) {
    auto rewards = RewardRowsOfGroup(TrophyModel->Reward);
    if (!rewards.empty()) currentReward = rewards.front();
    else engine::console::Error("AchievementService: level " + std::to_string(level) + " has an empty reward group");
  }
  if (auto service = AchievementService::gi()) service->SetRedDot(0, CanCollectReward());
  engine::console::Log("当前成就等级：" + std::to_string(level) + " - " + std::to_string(remainingExp) + "/" +
                       std::to_string(trophyExp));
}

// GetLevelModel caps remainingExp at the level's need, so the comparison holds exactly when the
// level is full: 200 of 200 can be collected, 150 of 200 cannot.
bool AchievementViewModel::CanCollectReward() const { return TrophyModel && remainingExp >= TrophyModel->ExpReq; }

namespace {

// Records that a list may show: not locked, with a type that names a list.
bool Listable(const AchievementStatus& record) {
  if (record.status == AchievementStatus::kLocked) return false;
  if (record.tap < 0 || record.tap >= AchievementViewModel::typeCount) {
    engine::console::Error("AchievementService: achievement " + std::to_string(record.id) + " of type " +
                           std::to_string(record.tap) + " fits no list, not listed");
    return false;
  }
  return true;
}

}  // namespace

// Brings the lists in line with all records. Existing entries are bound again through SetData,
// because after ClearStatus the map holds new record objects and an entry made earlier would still
// point at an old one.
void AchievementViewModel::UpdateModel() {
  for (const auto& [id, record] : statusList) {
    if (!record || !Listable(*record)) continue;
    auto& list = achievementItemModelList[record->tap];
    auto entry = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->status->id == id; });
    // List 3 drops its claimed achievements, while lists 0 to 2 keep theirs and sort them to the
    // end.
    if (record->tap == 3 && record->status == AchievementStatus::kClaimed) {
      if (entry != list.end()) list.erase(entry);
      continue;
    }
    if (entry != list.end()) {
      if (!(*entry)->SetData(record)) list.erase(entry);
      continue;
    }
    auto fresh = std::make_shared<AchievementItemRenderModel>();
    if (fresh->SetData(record)) list.push_back(std::move(fresh));
  }
  for (int tap = 0; tap < typeCount; ++tap) SortStatusList(tap);
  RefreshRedDots();
}

// The version for a single record. An entry already listed is not bound again, since it shares the
// record that was just updated. Unknown and locked ids leave the lists untouched.
void AchievementViewModel::UpdateModelById(int id) {
  auto* held = statusList.Find(id);
  if (!held || !*held || !Listable(**held)) return;
  const auto& record = *held;
  auto& list = achievementItemModelList[record->tap];
  if (std::none_of(list.begin(), list.end(), [id](const auto& e) { return e->status->id == id; })) {
    auto fresh = std::make_shared<AchievementItemRenderModel>();
    if (fresh->SetData(record)) list.push_back(std::move(fresh));
  }
  if (record->status == AchievementStatus::kInProgress) return;
  SortStatusList(record->tap);
  RefreshRedDots();
}

// Lists 0 to 2 share one flag and list 3 has its own. The tab dots belong to the view model and
// are set even when there is no service to announce the flags.
void AchievementViewModel::RefreshRedDots() {
  for (int tap = 0; tap < typeCount; ++tap) {
    const auto& list = achievementItemModelList[tap];
    tabRedDot[tap] = std::any_of(list.begin(), list.end(),
                                 [](const auto& e) { return e->status->status == AchievementStatus::kClaimable; });
  }
  auto service = AchievementService::gi();
  if (!service) return;
  service->SetRedDot(1, tabRedDot[0] || tabRedDot[1] || tabRedDot[2]);
  service->SetRedDot(2, tabRedDot[3]);
}

void AchievementViewModel::SortStatusList(int tap) {
  if (tap < 0 || tap >= typeCount) return;
  auto& list = achievementItemModelList[tap];
  // Relies on the numeric order of the status constants: claimable 0 comes first, then in progress
  // 1, then claimed 2. Within a status the lower id leads, so the order does not depend on when
  // the records arrived. Renumbering the constants would reorder the lists.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a->status->status != b->status->status) return a->status->status < b->status->status;
    return a->status->id < b->status->id;
  });
}

}  // namespace ui

AchievementService::AchievementService() : viewModel(VModel::New<ui::AchievementViewModel>()) {}

void AchievementService::SetRedDot(int type, bool value) {
  if (type == 0) levelHasReward = value;
  else if (type == 1) achievesHasReward = value;
  else if (type == 2) stageHasReward = value;
  Messenger::DispatchEvent("ACHIEVEMENT_RED_DOT", achievesHasReward || levelHasReward);
  Messenger::DispatchEvent("ACHIEVEMENT_STAGE_RED_DOT", stageHasReward);
}

// May run more than once. The icon caches start afresh each time, but the prerequisite index is
// built only once, because a second pass would append every follower again.
void AchievementService::Init() {
  trophyDic.clear();
  TypeIconDic.clear();
  rewardLevelDic.clear();
  if (unlockInfoBuilt) return;
  auto table = AchievementDB::gi();
  if (!table) return;  // built at the first call that has the table
  unlockInfoBuilt = true;
  for (const auto& row : table->GetAllData()) UnlockInfoDic[row->Prepose].push_back(row->Id);
}

// Uses unscaled time, so the period does not stretch or shrink with the game's time scale. Only
// this method moves timeSaver; a direct InitializeData does not postpone the next timed fetch.
// Starting from 0, the first one is due once the clock passes 1800 seconds.
void AchievementService::CheckRefreshTimer() {
  if (engine::Time::unscaledTime() - timeSaver <= kRefreshSeconds) return;
  engine::console::Log("触发刷新，正在试图拉取数据");
  InitializeData();
  timeSaver = engine::Time::unscaledTime();
}

// The lists are emptied at once, but the records are kept until a good answer arrives. Each way
// out therefore ends in UpdateModel: without a network or after a failure it shows the kept
// records, after success the new ones.
void AchievementService::InitializeData() {
  ++fetchRequests;
  viewModel->Init();
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("AchievementService: no network manager, achievements not loaded");
    viewModel->UpdateModel();
    return;
  }
  // The request's op id, known once it is sent: a frame of a reply id under another op id (a level push
  // overtaking the answer) is no page of it.
  auto opId = std::make_shared<std::string>();
  auto own = [opId](const TcpClientEventArgs& a) { return !opId->empty() && a.wrap.opId == *opId; };
  NetworkManager::FrameFunc stagePage = [own](const TcpClientEventArgs& a) -> std::pair<int, int> {
    if (!own(a)) return {NetworkManager::kNotAPage, 0};
    l2c_achievement_stage_init page;
    if (!page.ParseFromString(a.msg)) return {NetworkManager::kNotAPage, 0};
    return {page.page_num(), page.total_page()};
  };
  NetworkManager::FrameFunc levelPage = [own](const TcpClientEventArgs& a) -> std::pair<int, int> {
    if (!own(a)) return {NetworkManager::kNotAPage, 0};
    // The level record carries no page numbers, so its frame counts as page 0 of 1. It is only
    // matched by op id here and is parsed later in the callback.
    return {0, 1};
  };
  // Asked again by home's showing on a timer: while one is out, that one's pages answer both.
  network->AskWithMultipleCallback(
      LOGIC_MSG_C2L_ACHIEVEMENT_INIT, c2l_achievement_init(),
      std::vector<int>{LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, LOGIC_MSG_L2C_ACHIEVEMENT_UPD},
      NetworkManager::PagedCallback([](bool failed, NetworkManager::PagedResult result) {
        auto self = AchievementService::gi();
        if (!self) return;
        auto& model = *self->viewModel;
        if (failed) {
          engine::console::Error("成就系统接收初始化数据失败");
          // The lists were emptied for the answer: show the records kept instead.
          model.UpdateModel();
          return;
        }
        self->levelHasReward = false;
        self->achievesHasReward = false;
        // Cleared only once the fetch has succeeded, so that records the server no longer sends
        // disappear without a failure costing the old ones.
        model.ClearStatus();
        for (const auto& [index, page] : result[LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT]) {
          l2c_achievement_stage_init msg;
          if (!msg.ParseFromString(page.msg)) {
            engine::console::Error("AchievementService: an unreadable achievement page skipped");
            continue;
          }
          for (const auto& s : msg.stage())
            model.UpdateStatus(s.status(), s.complete_time(), s.complete_proportion(), s.stage_id(),
                               s.complete_count(), s.progress_target());
        }
        // Has to wait for every page, because a predecessor may come on a later page than its
        // follower. UpdateModel comes after it so that records just locked are left out of the
        // lists.
        self->CheckUnlock();
        model.UpdateModel();
        for (const auto& [index, page] : result[LOGIC_MSG_L2C_ACHIEVEMENT_UPD]) {
          l2c_achievement_upd level;
          if (!level.ParseFromString(page.msg)) {
            engine::console::Error("AchievementService: an unreadable level record skipped");
            continue;
          }
          model.SetLevel(level.now_level(), level.exp());
          self->currentLevel = level.now_level();
        }
        if (auto net = NetworkManager::gi()) {
          // Registered only after the fetched records are in place, so these handlers work on a
          // full set in which predecessors can be found. They look the service up on each call
          // instead of keeping a pointer to it.
          net->RegisterMsgHandler(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                    if (auto s = AchievementService::gi()) s->HandleUpdateStage(a.msg);
                                  }));
          net->RegisterMsgHandler(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, NetworkManager::Handler([](TcpClientEventArgs a) {
                                    if (auto s = AchievementService::gi()) s->HandleLevelUpdate(a.msg);
                                  }));
        }
        Messenger::DispatchEvent("ACHIEVEMENT_UPDATE");
        engine::console::Log("成就系统初始化完成");
      }),
      {{LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, stagePage}, {LOGIC_MSG_L2C_ACHIEVEMENT_UPD, levelPage}});
  // The page matchers were handed over before the id was known, and they see it now because they
  // share this string. If the last packet sent is a different one, the string stays empty and
  // these matchers accept no frame.
  if (!network->sentPackets.empty() && network->sentPackets.back().proto == LOGIC_MSG_C2L_ACHIEVEMENT_INIT)
    *opId = network->sentPackets.back().guid;
}

void AchievementService::HandleUpdateStage(const std::string& bytes) {
  l2c_achievement_stage_upd msg;
  if (!msg.ParseFromString(bytes)) {
    engine::console::Error("AchievementService: an achievement update that does not parse, dropped");
    return;
  }
  viewModel->UpdateStatus(msg.status(), msg.complete_time(), msg.complete_proportion(), msg.stage_id(),
                          msg.complete_count(), msg.progress_target());
  // UpdateStatus has just overwritten any lock, so the record's own check comes first. Its
  // followers are next, since this push may have claimed the achievement they wait for. Only then
  // is the record itself listed.
  CheckUnlockSelf(msg.stage_id());
  CheckUnlockOther(msg.stage_id());
  viewModel->UpdateModelById(msg.stage_id());
  Messenger::DispatchEvent("ACHIEVEMENT_UPDATE");
}

void AchievementService::HandleLevelUpdate(const std::string& bytes) {
  l2c_achievement_upd msg;
  if (!msg.ParseFromString(bytes)) {
    engine::console::Error("AchievementService: a level update that does not parse, dropped");
    return;
  }
  viewModel->SetLevel(msg.now_level(), msg.exp());
  currentLevel = msg.now_level();
  Messenger::DispatchEvent("ACHIEVEMENT_UPDATE");
  engine::console::Log("更新了成就等级：" + std::to_string(msg.now_level()) + "-" + std::to_string(msg.exp()));
}

// Locks or opens one record by its direct predecessor. A claimed record is never touched, nor is
// one without a prerequisite. A predecessor the server sent no record for counts as unclaimed, so
// the follower stays locked.
void AchievementService::CheckUnlockSelf(int id) {
  auto* held = viewModel->statusList.Find(id);
  auto row = RowOf(id);
  if (!held || !*held || !row || row->Prepose == 0) return;
  auto& record = **held;
  if (record.status == ui::AchievementStatus::kClaimed) return;
  const auto* before = viewModel->statusList.Find(row->Prepose);
  // Once the predecessor is claimed, the status is worked out again from the counts, since kLocked
  // had replaced it. A follower already at 5 of 5 becomes claimable at once.
  if (before && *before && (*before)->status == ui::AchievementStatus::kClaimed)
    record.status = record.progress < record.total ? ui::AchievementStatus::kInProgress
                                                   : ui::AchievementStatus::kClaimable;
  else
    record.status = ui::AchievementStatus::kLocked;
}

// One step down the chain is enough. CheckUnlockSelf never sets kClaimed, so opening a follower
// cannot open the followers behind it.
void AchievementService::CheckUnlockOther(int id) {
  auto it = UnlockInfoDic.find(id);
  if (it == UnlockInfoDic.end()) return;
  for (int follower : it->second) {
    CheckUnlockSelf(follower);
    viewModel->UpdateModelById(follower);
  }
}

// The order of the ids does not matter: the checks depend only on which predecessors are claimed,
// and no check changes that.
void AchievementService::CheckUnlock() {
  std::vector<int> ids;
  for (const auto& [id, record] : viewModel->statusList) ids.push_back(id);
  for (int id : ids) {
    CheckUnlockSelf(id);
    CheckUnlockOther(id);
  }
}

// Takes the need of each row before `level` off the total, so the table must list its levels in
// ascending order. With needs of 100 and 200, a total of 250 at level 2 leaves 150. Without a
// table or a matching row remainingExp is 0.
std::shared_ptr<const AchievementLevelModel> AchievementService::GetLevelModel(int currentExp, int& remainingExp,
                                                                               int level) {
  remainingExp = 0;
  auto table = AchievementLevelDB::gi();
  if (!table) return nullptr;
  // 64 bits: a server's points near the int's ends, less each level's need, must not wrap around.
  int64_t value = currentExp;
  for (const auto& row : table->GetAllData()) {
    if (row->Level == level) {
      // Points beyond the need are cut off, so 320 in that example gives 200 rather than 220. The
      // inner max keeps the upper bound from falling below 0, as std::clamp requires, and the
      // result fits an int again.
      remainingExp = static_cast<int>(std::clamp<int64_t>(value, 0, std::max(row->ExpReq, 0)));
      return row;
    }
    value -= row->ExpReq;
  }
  engine::console::Error("AchievementService: trophy level " + std::to_string(level) + " has no row");
  return nullptr;
}

namespace {

engine::Sprite* Cached(std::map<std::string, engine::Sprite*>& cache, const std::string& name,
                       const std::string& path) {
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  engine::Sprite* sprite = SpriteLoader::LoadSpriteWithFullPath(path);
  // A failed load is not remembered, so the next request tries again instead of returning null
  // until the caches are cleared.
  if (sprite) cache[name] = sprite;
  return sprite;
}

// Sent once under `key` until its answer; `onRefused` after an error answer.
template <class Reply>
void Claim(const std::string& key, int proto, const google::protobuf::Message& request, int replyProto,
           const char* refused, std::function<void(const Reply&)> onReply, CallBack<> onRefused = {}) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error(std::string("AchievementService: no network manager, ") + refused);
    return;
  }
  auto self = AchievementService::gi();
  // Entered only after the network check, so a claim that cannot be sent does not leave its key
  // held. Answered wraps the handler with the same key, which must match for the claim to be
  // possible again.
  if (self && !self->claims.Enter(key)) return;
  auto answered = [refused, onReply, onRefused](TcpClientEventArgs args) {
    Reply reply;
    // A reply that does not parse is handled like an error from the server: it is logged and
    // onRefused runs, never onReply.
    if (args.hasErrors || !reply.ParseFromString(args.msg)) {
      engine::console::Error(refused);
      if (onRefused) onRefused();
      return;
    }
    onReply(reply);
  };
  network->SendPktWithCallback(proto, request, replyProto,
                               self ? NetworkManager::Handler(self->claims.Answered(key, answered))
                                    : NetworkManager::Handler(answered));
}

}  // namespace

engine::Sprite* AchievementService::GetTrophySp(const std::string& name) {
  return Cached(trophyDic, name, std::string(TROPHYSPRITE_PATH) + name + ".png");
}

engine::Sprite* AchievementService::GetTypeIcon(const std::string& name) {
  return Cached(TypeIconDic, name, std::string(TYPEICON_PATH) + name + ".png");
}

engine::Sprite* AchievementService::GetRewardLevel(const std::string& name) {
  // Name "0" uses the picture of "4". The swap happens before the lookup, so both names share one
  // cache entry.
  const std::string key = name == "0" ? "4" : name;
  return Cached(rewardLevelDic, key, std::string(REWARDLEVEL_PATH) + key);
}

void AchievementService::ViewDestory() {
  trophyDic.clear();
  TypeIconDic.clear();
  rewardLevelDic.clear();
}

void AchievementService::GetRewardById(int id, CallBack<> refused) {
  c2l_achievement_get_reward request;
  request.set_stage_id(id);
  // The prefix keeps the keys apart: claiming achievement 3 and claiming all of type 3 are
  // separate requests and must not block each other.
  Claim<l2c_achievement_get_reward>("one:" + std::to_string(id), LOGIC_MSG_C2L_ACHIEVEMENT_GET_REWARD,
                                    request, LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, "成就奖励回调数据失败",
                                    [](const l2c_achievement_get_reward& reply) {
                                      engine::console::Log("获得成就奖励:" + Describe(reply.rewards()));
                                      ShowRewards(reply.rewards());
                                    },
                                    std::move(refused));
}

void AchievementService::GetRewardByType(int type) {
  c2l_achievement_get_all_reward request;
  request.set_type(type);
  Claim<l2c_achievement_get_all_reward>("all:" + std::to_string(type), LOGIC_MSG_C2L_ACHIEVEMENT_GET_ALL_REWARD,
                                        request, LOGIC_MSG_L2C_ACHIEVEMENT_GET_ALL_REWARD, "成就奖励回调数据失败",
                                        [](const l2c_achievement_get_all_reward& reply) {
                                          engine::console::Log("一键获得成就奖励:" + Describe(reply.rewards()));
                                          ShowRewards(reply.rewards());
                                        });
}

void AchievementService::HandleLevelUp(CallBack<> successCallback, CallBack<> refused) {
  Claim<l2c_achievement_level_up>(
      "level", LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP, c2l_achievement_level_up(),
      LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP,
      "升级奖励回调数据失败", [successCallback](const l2c_achievement_level_up& reply) {
        engine::console::Log("获得成就升级奖励 lv" + std::to_string(reply.new_level()) + " - " +
                             Describe(reply.rewards()));
        ShowRewards(reply.rewards());
        if (auto self = AchievementService::gi()) {
          // The reply gives the new level but no points, so the total already held is split again
          // for that level. This runs before successCallback, which can then read the new level
          // and what remains in it.
          self->viewModel->SetLevel(reply.new_level(), self->viewModel->trophyExp);
          self->currentLevel = reply.new_level();
        }
        if (successCallback) successCallback();
      },
      std::move(refused));
}

}  // namespace varel::game
