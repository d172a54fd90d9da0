// The story's actor models (copies made for the story, dressed in its outfits) and the rewards attached to
// its nodes.
#include <charconv>

#include "config/tables/reward_tables.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/object/transform.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_runtime.h"
#include "game/outfits/cloth_changing.h"
#include "game/outfits/role_clothing_data.h"
#include "game/story/game_story_manager.h"
#include "game/story/graph/story_types.h"

namespace varel::game {
namespace {

const char* ActorTypeName(ActorType type) {
  switch (type) {
    case ActorType::None: return "None";
    case ActorType::MainActor: return "MainActor";
    case ActorType::MainActorMan: return "MainActorMan";
    case ActorType::NPC: return "NPC";
    case ActorType::MainActorCopy: return "MainActorCopy";
  }
  return "";
}

// The outfit change is given shared pointers to fresh copies, so the story's own list is not what
// it receives.
std::vector<std::shared_ptr<EquipItem>> Shared(const std::vector<EquipItem>& list) {
  std::vector<std::shared_ptr<EquipItem>> out;
  for (const EquipItem& item : list) out.push_back(std::make_shared<EquipItem>(item));
  return out;
}

// True when the whole text is one integer that fits: "12" passes, while "", "12a", " 12" and "+12"
// fail. With "12a" `out` already holds 12 on return, so test the result before using it.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Empty pieces are kept: "a||b" split by '|' gives three pieces, and an empty text gives one empty
// piece. The pieces point into `text`, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(by, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The Reward column's entries as (node mark, reward group); an entry that is not two integers joined by
// "_" is skipped with a log, so one typo does not hide the rest.
std::vector<std::pair<int, int>> RewardEntries(const std::string& column) {
  std::vector<std::pair<int, int>> out;
  // Split would turn an empty column into one empty entry, which would then be logged as a format
  // error.
  if (column.empty()) return out;
  for (std::string_view entry : Split(column, '|')) {
    std::vector<std::string_view> parts = Split(entry, '_');
    int mark = 0, group = 0;
    if (parts.size() != 2 || !ParseInt(parts[0], mark) || !ParseInt(parts[1], group)) {
      engine::console::Error("剧情奖励格式错误：" + std::string(entry));
      continue;
    }
    out.emplace_back(mark, group);
  }
  return out;
}

}  // namespace

// Null has two meanings: the actor was never asked for, or it was and no model came back, since
// GetOneActorModel stores that null too.
engine::GameObject* GameStoryManager::ActorModel(int acttorID) const {
  auto found = actorDic.find(acttorID);
  return found == actorDic.end() ? nullptr : found->second.get();
}

// An actor who speaks in several nodes is loaded once, as GetOneActorModel returns early for a
// model already held.
void GameStoryManager::CollectAllActor(const StoryActions& actions) {
  for (const StoryActionData& node : actions.actionDatas) {
    if (node.actorID <= 0) continue;
    if (const Actor* actor = node.TalkActor()) GetOneActorModel(actor->acttorID);
  }
}

void GameStoryManager::GetOneActorModel(int acttorID) {
  if (ActorModel(acttorID)) return;
  auto stage = Live2DCapture::gi();
  engine::GameObject* model = stage ? stage->GetRoleObjctWithRoleID(acttorID) : nullptr;
  // Stored before the dressing below, because ChangeToRoleSystemClothing finds the model through
  // this dictionary. A null entry does not block a later attempt: the check at the top counts it
  // as absent.
  actorDic[acttorID] = model;
  if (!model) {
    engine::console::Warning("GameStoryManager: actor " + std::to_string(acttorID) + " has no model");
    return;
  }
  const Actor* actor = StoryActors::GetActor(acttorID);
  if (actor && actor->actorType != ActorType::None && actor->actorType != ActorType::NPC) {
    RoleClothingData::ChangeToEquipingClothing(actor->actorType == ActorType::MainActorCopy ? 1 : acttorID, model);
    ChangeToRoleSystemClothing(acttorID);
  }
  model->SetActive(false);
}

void GameStoryManager::ChangeToRoleSystemClothing(int roleID) {
  if (!StoryActors::CanChangeClothing(roleID)) return;
  engine::GameObject* model = ActorModel(roleID);
  const Actor* actor = StoryActors::GetActor(roleID);
  if (!model) {
    engine::console::Error("模型为空:" + std::to_string(roleID) + ":" +
                           ActorTypeName(actor ? actor->actorType : ActorType::None));
    return;
  }
  const bool copy = actor && actor->actorType == ActorType::MainActorCopy;
  const int role = copy ? 1 : roleID;
  // Clothing the story names for the role wins; with no graph, no list or an empty list, the
  // equipped outfit is used. For a MainActorCopy the lookup goes by role 1, while the model is
  // still the one stored under the copy's own id.
  std::shared_ptr<std::vector<EquipItem>> list =
      CurStoryActions ? CurStoryActions->GetActtorClothing(role, StoryID) : nullptr;
  if (list && !list->empty())
    RoleClothingData::ChangeToNeedClothing(Shared(*list), role, model);
  else
    RoleClothingData::ChangeToEquipingClothing(role, model);
  // Done last, so that it applies to whichever outfit was just put on.
  ClothChanging::takeOffCloth(model, 6);
}

void GameStoryManager::ChangeClothingPart(const StoryActionEvent& actionEvent) {
  if (actionEvent.clothingActorID < 1) {
    engine::console::Error("找不到角色");
    return;
  }
  // An actor fetched this late stays inactive, as GetOneActorModel hides what it loads and nothing
  // here shows it.
  if (!ActorModel(actionEvent.clothingActorID)) GetOneActorModel(actionEvent.clothingActorID);
  if (engine::GameObject* model = ActorModel(actionEvent.clothingActorID))
    RoleClothingData::ChangeClothing(model, actionEvent.clothingActorID, actionEvent.clothingID);
}

// The mask textures are released while the models can still be reached through the dictionary.
// Entries may be null.
void GameStoryManager::ClearModel() {
  for (auto& [id, model] : actorDic)
    if (model)
      if (auto* masks = model->GetComponent<CubismMaskController>()) masks->MaskTexture()->Release();
  actorDic.clear();
}

void GameStoryManager::UnLoadTexture() {
  if (!texture2DAlta) return;
  engine::resources::Unload(texture2DAlta);
  texture2DAlta = nullptr;
}

// Returns the node mark of the first well-formed entry, not its reward group: "3_501|7_502" gives
// 3. The result is -1 for a missing row, an empty column or no valid entry.
int GameStoryManager::GetNodeRewardID() {
  auto db = StoryDB::gi();
  auto row = db ? db->GetDataById(StoryID) : nullptr;
  if (!row || row->Reward.empty()) return -1;
  std::vector<std::pair<int, int>> entries = RewardEntries(row->Reward);
  return entries.empty() ? -1 : entries.front().first;
}

// Picks the entry whose mark equals the current node's: with "3_501|7_502" and mark 7, the rewards
// of group 502 come back. If a mark appears twice, the first entry wins.
std::vector<Resource> GameStoryManager::GetNodeRewardValue() {
  auto db = StoryDB::gi();
  auto row = db ? db->GetDataById(StoryID) : nullptr;
  if (!row || row->Reward.empty() || !CurStoryActionData) return {};
  for (const auto& [mark, group] : RewardEntries(row->Reward))
    if (mark == CurStoryActionData->nodeMark) return GetReward(group);
  return {};
}

std::vector<Resource> GameStoryManager::GetReward(int rewardGroup) {
  auto groups = RewardGroupDB::gi();
  auto row = groups ? groups->GetDataById(rewardGroup) : nullptr;
  if (!row) {
    engine::console::Error("找不到奖励组：" + std::to_string(rewardGroup));
    return {};
  }
  std::vector<Resource> out;
  for (std::string_view part : Split(row->RewardId, '|')) {
    int id = 0;
    if (!ParseInt(part, id)) {
      engine::console::Error("找不到奖励：" + std::string(part));
      continue;
    }
    // An id without a reward row still adds a default Resource, so the list has one element for
    // each piece that parses as an integer.
    out.push_back(GetResource(id));
  }
  return out;
}

Resource GameStoryManager::GetResource(int rewardID) {
  auto rewards = RewardDB::gi();
  auto row = rewards ? rewards->GetDataById(rewardID) : nullptr;
  if (!row) {
    engine::console::Error("找不到奖励：" + std::to_string(rewardID));
    return Resource();
  }
  return Resource(*row);
}

}  // namespace varel::game
