#include "game/story/story_records.h"

#include <algorithm>

#include "config/level_walk.h"
#include "engine/reflect/register.h"
#include "frame/items/resource.h"
#include "game/characters/character_service.h"
#include "game/engagement/engagement_service.h"
#include "game/stages/chapter_service.h"
#include "proto/logic.pb.h"

namespace varel::game {
namespace {

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Every item of the groups as an entity, each item first taking its group's type.
std::vector<std::shared_ptr<Resource>> Flatten(const std::vector<StoryAccountTypeReward>& groups,
                                               bool skipFavour) {
  std::vector<std::shared_ptr<Resource>> out;
  for (const StoryAccountTypeReward& group : groups) {
    for (const auto& item : group.items) {
      if (!item) continue;
      item->type = static_cast<ResourceType>(group.type);
      auto resource = std::make_shared<Resource>(item);
      if (skipFavour && resource->Type == ResourceType::GOODFEELING) continue;
      out.push_back(std::move(resource));
    }
  }
  return out;
}

}  // namespace

// ---- Story progress

StoryNodeServerData::StoryNodeServerData() = default;
StoryNodeServerData::~StoryNodeServerData() = default;

StoryNodeServerData::StoryNodeServerData(std::shared_ptr<StageData> stage, int story)
    : storyID(story), stageData(std::move(stage)) {
  Init();
}

StoryNodeServerData::StoryNodeServerData(const std::vector<int>& finished, int story, int engagement)
    : storyID(story), engagementID(engagement), finishNodes(finished) {}

void StoryNodeServerData::Init() {
  if (!stageData) return;
  stageID = stageData->StageID;
  isFinish = stageData->StoryIsComleted;
  finishCount = stageData->FinishedCount;
  finishNodes.clear();
  if (stageData->NodeIDs) finishNodes = *stageData->NodeIDs;
}

void StoryNodeServerData::UpdateStoryNodeServerData(const l2c_story_upd& message) {
  stageID = message.stage_id();
  isFinish = message.plot_complete();
  finishCount = message.finished_count();
  for (int id : message.nodes())
    if (!Contains(finishNodes, id)) finishNodes.push_back(id);
}

void StoryNodeServerData::UpdateFinishNodes(int nodeID, int markNode, const std::vector<int>& mutuallyNodes) {
  if (!Contains(allfinishNodes, nodeID)) allfinishNodes.push_back(nodeID);
  finishCount = static_cast<int>(allfinishNodes.size());
  if (markNode > 0 && !Contains(finishNodes, markNode)) finishNodes.push_back(markNode);
  std::erase_if(finishNodes, [&](int id) { return Contains(mutuallyNodes, id); });
}

std::shared_ptr<::c2l_story_result> StoryNodeServerData::GetC2l_story_result() {
  if (!c2l_story_result_) c2l_story_result_ = std::make_shared<::c2l_story_result>();
  c2l_story_result_->set_stage_id(stageID);
  c2l_story_result_->set_plot_complete(true);
  c2l_story_result_->set_finshed_count(finishCount);
  c2l_story_result_->clear_nodes();
  for (int id : finishNodes) c2l_story_result_->add_nodes(id);
  return c2l_story_result_;
}

std::shared_ptr<::c2l_ends_engagement> StoryNodeServerData::GetC2l_ends_engagement() {
  if (!c2l_ends_engagement_) c2l_ends_engagement_ = std::make_shared<::c2l_ends_engagement>();
  c2l_ends_engagement_->set_engagement_id(engagementID);
  c2l_ends_engagement_->set_finish_count(finishCount);
  c2l_ends_engagement_->clear_choosed_nodes();
  for (int id : finishNodes) c2l_ends_engagement_->add_choosed_nodes(static_cast<uint32_t>(id));
  return c2l_ends_engagement_;
}

// ---- Date settlement

void StoryAccountReward::Setrewards(const l2c_ends_engagement& message) {
  favorabilitylevel = message.favor_level();
  favorabilityexp = CharacterService::GetRemainExp(message.favor_exp());
  for (const PTGameElement& element : message.rewards()) {
    const int type = static_cast<int>(element.etype());
    auto group = std::find_if(rewards.begin(), rewards.end(), [&](const auto& g) { return g.type == type; });
    if (group == rewards.end()) {
      rewards.push_back(StoryAccountTypeReward{type, {}});
      group = std::prev(rewards.end());
    }
    auto item = std::find_if(group->items.begin(), group->items.end(),
                             [&](const auto& i) { return i && i->id == element.nid(); });
    if (item == group->items.end()) {
      auto added = std::make_shared<ResourceServerData>();
      added->type = static_cast<ResourceType>(type);
      added->id = element.nid();
      group->items.push_back(added);
      item = std::prev(group->items.end());
    }
    (*item)->amount = level_walk::Plus((*item)->amount, element.ncount());
  }
}

std::vector<std::shared_ptr<Resource>> StoryAccountReward::GetRewradList() { return Flatten(rewards, true); }

bool StoryAccountReward::IsNotNeedShowAcount(int /*roleID*/) const {
  auto dates = EngagementService::gi();
  // Without the date's starting state nothing shows it unchanged, so the settlement is shown.
  if (!dates) return false;
  return dates->oldFavorabilityLevel == favorabilitylevel && dates->oldFavorabilityExp == favorabilityexp &&
         rewards.empty() && dates->curStoryRecieveGiftsList.empty();
}

// ---- Gifts

std::vector<std::shared_ptr<Resource>>& StorySendGiftsList::GetList() {
  if (!giftsList)
    giftsList = std::make_shared<std::vector<std::shared_ptr<Resource>>>(Flatten(gifts, false));
  std::stable_sort(giftsList->begin(), giftsList->end(), [](const auto& a, const auto& b) {
    const int qa = a->Quality(), qb = b->Quality();
    return qa != qb ? qa > qb : a->id < b->id;
  });
  return *giftsList;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryActionReward, engine::Component) {}
