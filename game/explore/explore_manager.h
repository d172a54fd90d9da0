#pragma once
// The planning state of the one exploration task open in the task screen: its drop keys, card maximum and
// the cards chosen for it.
#include <optional>
#include <set>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class ExploreManager : public SingleMonoBehaviour<ExploreManager> {
 public:
  // Kinds of drop the task's sub-events show (a card whose kind matches one can raise that drop); none while
  // no task screen is open.
  std::optional<std::set<int>> CurTaskDropKeys;
  int MacCardCount = 0;
  std::vector<int> CurTaskCards;
  // The character the task screen plans with; none while it is closed (the card choice then sorts without it).
  std::optional<int> CurTaskRoleID;

  void SetCurTaskDropKeys(const ExplorationInfo& task);
  // The drop key of one shown drop: 0 for a kind no card raises.
  static int DropKey(int dropId);
  void RefreshTaskCards(const std::vector<int>& cards) { CurTaskCards = cards; }
};

}  // namespace varel::game
