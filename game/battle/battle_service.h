#pragma once
// The battle's logic-server requests: the verification upload of a won battle's round log.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/battle/fight_type.h"

class CombatRountInfo;
class c2l_combat_verify;

namespace varel::game {

class BattleService : public BaseService<BattleService> {
 public:
  // The encoded size a page may reach before total_page is set (which adds two or three bytes).
  static constexpr size_t kPageBound = 3968;

  BattleService();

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
