#pragma once
// One step along a graph: the branch a node takes (a choice's position, a condition node's result, else 0),
// the condition tests with the facts they ask of other features, and the story parameters gathered on the
// way. The runner, the messenger and the speech game step through graphs with it.
#include <functional>
#include <optional>
#include <vector>

#include "game/story/graph/story_types.h"

namespace varel::game {

// What the condition tests ask outside the graph; an unset function reads as "nothing recorded".
struct StoryConditionFacts {
  // The character's favourability level (1 for a character the player does not own).
  std::function<int(int roleID)> favourLevel;
  // Whether a unique node id is finished.
  std::function<bool(int onlyID)> nodeFinished;
  // The dress-up challenge's last result rank and its rank bounds.
  std::function<float()> miniGameRank;
  std::function<std::vector<int>()> miniGameBounds;
  // The speech game's recorded grade of a game (0 when none).
  std::function<int(int speechId)> speechGrade;
  struct DressResult {
    bool banned = false;
    bool suggested = false;
  };
  // The speech game's recorded outfit result of a game; nullopt when none.
  std::function<std::optional<DressResult>(int speechId)> speechDress;
  // Whether the speech game's recorded result of a timed-input step matches an expected outcome (their
  // numbers run the other way); unset, the test holds (the story player does not ask it).
  std::function<bool(int nodeId, int expected)> speechQTE;
  // A uniform draw from [0, 1); the shared engine generator when unset.
  std::function<float()> random01;
};

class StoryStep {
 public:
  // Adds the node's parameter deltas by position, first growing `params` to the node's count.
  static void ApplyParameters(const StoryActionData& node, std::vector<StoryParameter>& params);
  // One condition at its position in the node's list. A StoryParameters test past the parameters gathered
  // so far, or a MiniGameGrade test past the rank bounds, fails (logged).
  static bool JugeConditon(const StoryConditionInfo& condition, int position,
                           const std::vector<StoryParameter>& params, const StoryConditionFacts& facts);
  // The branch index of a condition node: every condition is tested, then combined by the relation.
  static int JugeCondition(const StoryActionData& node, const std::vector<StoryParameter>& params,
                           const StoryConditionFacts& facts);
  // The branch index a step from `node` takes: the chosen choice's position for a choice node, the
  // conditions' result for a condition node, 0 for the rest.
  static int BranchOf(const StoryActionData& node, int chosen, const std::vector<StoryParameter>& params,
                      const StoryConditionFacts& facts);
};

}  // namespace varel::game
