#pragma once
// The battle's logic-server requests: the start of a stage (through the feature that owns it) and the
// verification upload of a won battle's round log.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "frame/view/opening.h"
#include "game/battle/fight_type.h"

class CombatRountInfo;
class c2l_combat_verify;

namespace varel::game {

class RandomStageClientInfo;

class BattleService : public BaseService<BattleService> {
 public:
  // The encoded size a page may reach before total_page is set (which adds two or three bytes).
  static constexpr size_t kPageBound = 3968;

  BattleService();

  // A feature's start of its stages: sends the start request and calls onStarted with the stage id to enter,
  // only when the server accepted the start (a failure is the feature's to report).
  using StartAdaptor = std::function<void(int stageId, CallBack<int> onStarted)>;
  // One per fight type; the owning features install theirs when they start. An empty adaptor removes it.
  static void RegisterStart(FightType fightType, StartAdaptor adaptor);
  // The fight types Story … MultiTower that have no start, in their order.
  static std::vector<FightType> MissingStarts();
  // The start-up's check: throws std::runtime_error naming every fight type without a start, since its
  // stages could not be fought.
  static void RequireStarts();

  // Starts a stage of any kind; on success enters its battle, then runs callBack (which may be empty). A
  // number without a start sends nothing. Neither once `asker`'s opening (the screen whose Start asked; none:
  // on its own) has ended by the answer: no battle comes over wherever the player went.
  void RequestStart(int fightType, int stageId, CallBack<> callBack, Opening<engine::Component> asker = {});
  // A random stage's start with its offer, which the battle keeps to report its result against. Entered on
  // any reply (while `asker`'s opening is shown); the entry itself refuses a start the server did not grant.
  void RequestStart(int fightType, std::shared_ptr<RandomStageClientInfo> info, Opening<engine::Component> asker = {});

  // Fight type to c2l_combat_verify's CombatType; NONE has none.
  std::map<FightType, int> fightType2CombatType;

  // Sends the log page by page; onBack runs once: true when every page was accepted, false when a page was
  // refused, answered with an error or garbled, or the fight type has no combat type.
  void RequestVerify(int fightType, int stageId, const std::vector<CombatRountInfo>& roundInfos,
                     CallBack<bool> onBack);
  // The log's pages in order; a record too big for any page gets one of its own, an empty log one empty page.
  std::vector<c2l_combat_verify> BuildPages(int combatType, int stageId,
                                            const std::vector<CombatRountInfo>& roundInfos) const;
  void RequestVerify(std::shared_ptr<const std::vector<c2l_combat_verify>> pkts, int pktIdx,
                     CallBack<bool> onBack);
};

}  // namespace varel::game
