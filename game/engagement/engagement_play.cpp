// Playing a date: the start through the server, the gift step and the end report, the way back; and the
// fates built from the server's claim list.
#include <algorithm>

#include "config/tables/chapter_tables.h"
#include "config/tables/engagement_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_fate_info.h"
#include "game/engagement/engagement_joins.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"

namespace varel::game {

// The order matters: both lookups come first, so an unknown date or story returns before any state
// changes. After that the story is recorded, the date's reached nodes go to the join, the gift
// record is emptied and the start is requested. The story itself is played only from the start
// callback.
void EngagementManager::EnterStory(int story, int engagementID, Opening<engine::Component> asker) {
  auto info = GetInfo(engagementID);
  if (!info) {
    // Its reached nodes and its end report both read the entry.
    engine::console::Error("EnterStory: no date " + std::to_string(engagementID));
    return;
  }
  auto stories = StoryDB::gi();
  auto row = stories ? stories->GetDataById(story) : nullptr;
  if (!row) {
    engine::console::Error("EnterStory: no story " + std::to_string(story));
    return;
  }
  // ExitStory depends on these two: a storyID of 0 means no date story is running, and storyFile
  // is what a finished resource's name is compared with.
  storyID = story;
  storyFile = row->StoryFile;
  if (auto& reachedNodes = EngagementJoins::Get().reachedNodes) reachedNodes(info->SerData->nodeList);
  // The end report turns this list into its gift entries, so anything left from an earlier run
  // would be reported again.
  if (curSendGiftResource) curSendGiftResource->clear();
  auto service = EngagementService::gi();
  if (!service) return;
  // The start is the account's (a date entered plays again free); its story does not come over wherever the
  // player went meanwhile, nor is a later story's exit read as this date's.
  service->StartEngagement(SelectEngagementID, CallBack<>([story, asker] {
                             if (!asker.OpensFor("the date's story " + std::to_string(story))) {
                               // storyID is reset only while it still names this story; if another
                               // EnterStory has replaced it meanwhile, the newer value stays.
                               if (auto self = EngagementManager::gi(); self && self->storyID == story) self->storyID = 0;
                               return;
                             }
                             if (auto& playStory = EngagementJoins::Get().playStory) playStory(story, asker);
                           }));
}

// Ends in one of two ways. Without actions the player leaves, and the date screen of the selected
// role is opened again. With actions the story has run through, and the date's Type decides the
// next step: 1 opens the gift step, 2 goes straight to the settlement.
void EngagementManager::ExitStory(bool hasActions, const std::string& resName) {
  if (storyID == 0) return;  // not a date's story
  auto stories = StoryDB::gi();
  auto row = stories ? stories->GetDataById(storyID) : nullptr;
  if (!row || row->Type != 2) {
    engine::console::Log((row ? row->StoryFile : std::string("null")) + ":" + std::to_string(storyID));
    return;
  }
  if (!hasActions) {
    if (!EngagementJoins::Get().leaveStory) return;
    // The reset waits for leaveStory's callback, so storyID keeps naming this date's story until
    // then.
    EngagementJoins::Get().leaveStory([] {
      auto self = EngagementManager::gi();
      if (!self) return;
      self->storyID = 0;
      self->EnterEngagementView(static_cast<BaseView*>(nullptr), self->SelectRoleID);
    });
    return;
  }
  // The end of any other resource than the entered story's file must not trigger the gift step or
  // a settlement.
  if (resName != storyFile) return;
  auto info = GetInfo(SelectEngagementID);
  if (!info || !info->LocalData) return;
  if (info->LocalData->Type == 1)
    Messenger::DispatchEvent("ENGAGEMENT_ENTERSENDGIFT");
  else if (info->LocalData->Type == 2)
    RequesStoryAccountReward();
}

void EngagementManager::RequesSendGiftsList() {
  auto service = EngagementService::gi();
  if (!service) return;
  service->RequesSendGiftsList(CallBack<std::shared_ptr<StorySendGiftsList>>([](std::shared_ptr<StorySendGiftsList> list) {
    auto self = EngagementManager::gi();
    if (!self) return;
    // Kept because SendGift later removes used-up items from this same list through dropGift.
    self->tempStorySendGiftsList = list;
    Messenger::DispatchEvent("ENGAGEMENT_REQUESSENDGIFTSLIST", list);
  }));
}

// Moves units from the offered stack to the record of gifts sent, then reports them. With 5 in the
// stack, giving 2 leaves 3 there and records 2; giving 2 more leaves 1 and records 4. The server
// gets only the amount of this step, not the sum.
void EngagementManager::SendGift(std::shared_ptr<Resource> res, int amount) {
  if (!res || amount < 1 || amount > res->Amount) {
    engine::console::Error("SendGift: " + std::to_string(amount) + " of item " + std::to_string(res ? res->id : 0) +
                           " cannot be given");
    return;
  }
  if (!curSendGiftResource) curSendGiftResource = std::make_shared<std::vector<std::shared_ptr<Resource>>>();
  res->Amount -= amount;
  if (res->Amount < 1 && tempStorySendGiftsList && EngagementJoins::Get().dropGift)
    EngagementJoins::Get().dropGift(*tempStorySendGiftsList, res);
  auto& sent = *curSendGiftResource;
  auto entry = std::find_if(sent.begin(), sent.end(), [&](const auto& r) { return r && r->id == res->id; });
  std::shared_ptr<Resource> record;
  if (entry != sent.end()) {
    record = *entry;
    record->Amount += amount;
  } else {
    // The record is a Resource of its own, since its Amount counts what was given while the
    // stack's counts what is left. The same object goes to the service, which subtracts from it
    // and finds it by pointer when the gift fails.
    record = std::make_shared<Resource>(res->Type, amount, res->id);
    sent.push_back(record);
  }
  if (auto service = EngagementService::gi()) service->RequesRecieveGift(record, amount);
}

void EngagementManager::RequesStoryAccountReward() {
  auto service = EngagementService::gi();
  if (!service) return;
  auto& readNodes = EngagementJoins::Get().readNodes;
  std::vector<PlayedNode> read = readNodes ? readNodes() : std::vector<PlayedNode>{};
  // Shared by both outcomes below. The reply is a bare pointer that is used only during this call,
  // while the caller's shared pointer holds it; null stands for no settlement.
  auto dispatch = [](const l2c_ends_engagement* reply) {
    auto dates = EngagementService::gi();
    auto& settlement = EngagementJoins::Get().settlement;
    if (!dates || !settlement) return;
    Messenger::DispatchEvent("ENGAGEMENT_REQUESSTORYACCOUNTREWARD",
                             settlement(reply, dates->oldFavorabilityLevel, dates->oldFavorabilityExp));
  };
  service->RequesStoryAccountReward(
      SelectEngagementID, static_cast<int>(read.size()), read,
      CallBack<std::shared_ptr<l2c_ends_engagement>>([dispatch](std::shared_ptr<l2c_ends_engagement> reply) {
        dispatch(reply.get());
      }),
      // No settlement came: the window closes on the level and exp the date started with.
      CallBack<>([dispatch] { dispatch(nullptr); }));
}

// Starts from an empty map, so a repeated call cannot append the same fates twice. Fates are
// grouped by role and then ordered by sortTime; the stable sort keeps table order where the times
// are equal.
void EngagementManager::InitEnagementFateInfos(const std::vector<int>& fateIDs) {
  fates = {};
  if (auto table = DestinyDB::gi())
    for (const auto& row : table->GetAllData())
      fates[row->RoleID].push_back(std::make_shared<EngagementFateInfo>(row, fateIDs));
  for (auto& [role, list] : fates)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->sortTime < b->sortTime; });
}

// Returns a copy of the list, empty for a role without fates. The entries are shared, so a change
// to a fate's reward state is seen through the manager too.
std::vector<std::shared_ptr<EngagementFateInfo>> EngagementManager::GetEnagementFateInfos(int roleID) const {
  const auto* list = fates.Find(roleID);
  return list ? *list : std::vector<std::shared_ptr<EngagementFateInfo>>{};
}

// Searches only within the given role; an id that belongs to another role gives null.
std::shared_ptr<EngagementFateInfo> EngagementManager::GetEnagementFateInfo(int roleID, int id) const {
  const auto* list = fates.Find(roleID);
  if (!list) return nullptr;
  for (const auto& fate : *list)
    if (fate->id == id) return fate;
  return nullptr;
}

}  // namespace varel::game
