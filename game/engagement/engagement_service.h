#pragma once
// Dates per character: every date's state from the server, unlocking, starting and ending a date's story,
// gifts during a date, unlocking a locked choice, and the fate rewards.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_joins.h"
#include "ui/widgets/claim_gate.h"

class l2c_engagement_upd;
class l2c_ends_engagement;
namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}

namespace varel::game {

class EngagementFateInfo;
class Resource;
struct UnLocksEngagement;
class StorySendGiftsList;
struct TcpClientEventArgs;

class EngagementService : public BaseService<EngagementService> {
 public:
  static constexpr int kFirstRole = 2, kLastRole = 8;
  static constexpr int ROLE_MAX = kLastRole + 1;  // one past the last role with dates
  // The top favourability level, where the settlement's level count stops.
  static constexpr int FAVORABILITYMAXLEVEL = 100;
  // A date's start ("start"), a date's unlock ("unlock:<date>"), a choice's unlock
  // ("choice:<date>:<node>") and a fate's reward ("fate:<fate>"): each once until its answer. An unlock
  // is a plain send whose only answer is the date's push.
  ClaimGate requests;

  // The selected character's favourability level and experience saved when the current date started.
  int oldFavorabilityLevel = 0;
  int oldFavorabilityExp = 0;
  // What the player received as gifts in the current date story (emptied when a date starts).
  std::vector<std::shared_ptr<Resource>> curStoryRecieveGiftsList;

  // Fates whose reward the server reports as claimed, as of the login.
  std::vector<int> fateReardIds;
  // The gift list of the current date, built from the inventory when first asked for; null until then.
  std::shared_ptr<StorySendGiftsList> curStorySendGiftsList;
  int rolesLoaded = 0;                      // the last role whose dates are in

  // A login's start: the push handler, the fate status and the roles' dates one role after another.
  void InitializeData();
  // Asks the roles after `roleID` one after the other, announcing "ENGAGEMENT_UPDATE" at each step.
  void RequestAllEngagentData(int roleID);
  // All pages of one role's records, then `callBack`; a failed role is logged and `callBack` still runs.
  void RequesRoleEngagement(int role, CallBack<> callBack = {});
  void AskUnlockFromItem(int dateId);
  // `onStart` runs when the server lets the story start.
  void StartEngagement(int dateId, CallBack<> onStart = {});
  // The end of a run: `onSettled` gets the settlement; `onFailed` runs when nothing came back (a refusal,
  // an error answer, a message too large to send).
  void RequesStoryAccountReward(int dateId, int finishCount, const std::vector<PlayedNode>& played,
                                CallBack<std::shared_ptr<l2c_ends_engagement>> onSettled = {},
                                CallBack<> onFailed = {});
  void RequesSendGiftsList(CallBack<std::shared_ptr<StorySendGiftsList>> data);
  // Gives `amount` of `res`'s item to the selected role in the selected date; `res` is the sent record's
  // entry, which keeps the run's sum. A failed answer takes the gift back out of the record.
  void RequesRecieveGift(std::shared_ptr<Resource> res, int amount);
  void AskUnlockStoryChoice(int dateId, int nodeMark, CallBack<> onUnlocked = {});
  void AskGetDateFateReward(std::shared_ptr<EngagementFateInfo> info, CallBack<> callBack = {});

  // One server record as the dates manager writes it, its node lists each value once.
  static UnLocksEngagement UpdateEngagements(const l2c_engagement_upd& record);
  // A page's records converted in order and written together.
  static void UpdateEngagements(const google::protobuf::RepeatedPtrField<l2c_engagement_upd>& list);

  // The exp within its level shown after a date, from the total.
  static int ExpWithinLevel(int totalExp);

 private:
  void UnlockNewEngagement(TcpClientEventArgs e);
};

}  // namespace varel::game
