/*
 * Picks the outgoing branch of a node and keeps the running story parameters up to date. BranchOf
 * hands condition nodes to JugeCondition, which runs JugeConditon on each entry and folds the
 * answers into one index. Nothing is kept between calls: the caller owns the parameters and
 * supplies the facts. A node's deltas count in a parameter test only if ApplyParameters ran for it
 * first.
 */
#include "game/story/graph/story_step.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"

namespace varel::game {

// Adds to the running totals, so applying the same node twice counts its deltas twice. The list
// never shrinks: totals {3, 5} with the single delta 1 become {4, 5}.
void StoryStep::ApplyParameters(const StoryActionData& node, std::vector<StoryParameter>& params) {
  if (params.size() < node.storyParameters.size()) params.resize(node.storyParameters.size());
  for (size_t i = 0; i < node.storyParameters.size(); ++i) params[i].value += node.storyParameters[i].delta;
}

bool StoryStep::JugeConditon(const StoryConditionInfo& c, int position,
                             const std::vector<StoryParameter>& params, const StoryConditionFacts& facts) {
  switch (c.type) {
    case ConditionType::LikeGrade:
      // Holds while the character's level has not passed the bound.
      return c.likeDegree >= (facts.favourLevel ? facts.favourLevel(c.actorID) : 1);
    case ConditionType::MiniGameGrade: {
      const std::vector<int> bounds = facts.miniGameBounds ? facts.miniGameBounds() : std::vector<int>{};
      if (position < 0 || static_cast<size_t>(position) >= bounds.size()) {
        engine::console::Error("MiniGameGrade: no rank bound at position " + std::to_string(position));
        return false;
      }
      const float rank = facts.miniGameRank ? facts.miniGameRank() : 0.f;
      // Neighbouring bounds form bands that are open below and closed above, and the last band has
      // no upper end. With bounds {0, 60, 80}, rank 60 fits position 0, rank 61 position 1 and
      // rank 81 position 2. The position is the condition's place in the node's list, so
      // reordering conditions changes their bands.
      const auto p = static_cast<size_t>(position);
      if (p + 1 >= bounds.size()) return rank > static_cast<float>(bounds[p]);
      return static_cast<float>(bounds[p]) < rank && rank <= static_cast<float>(bounds[p + 1]);
    }
    case ConditionType::StoryChoice:
      return facts.nodeFinished && facts.nodeFinished(c.nodeOnlyID);
    case ConditionType::StoryParameters:
      if (c.storyParameterIndex < 0 || static_cast<size_t>(c.storyParameterIndex) >= params.size()) {
        engine::console::Error("StoryParameters: no parameter " + std::to_string(c.storyParameterIndex));
        return false;
      }
      return params[static_cast<size_t>(c.storyParameterIndex)].value >= c.storyParameters;
    case ConditionType::StoryParametersMax: {
      int first = 0;
      // The strict comparison lets the lowest index win a tie: {4, 7, 7} gives 1. An empty list
      // leaves 0.
      for (size_t i = 1; i < params.size(); ++i)
        if (params[i].value > params[static_cast<size_t>(first)].value) first = static_cast<int>(i);
      return first == c.storyParameterMaxIndex;
    }
    case ConditionType::SpeechGrade: {
      const int want = c.speechGrade == StoryConditionInfo::SpeechGrade::fail      ? 0
                       : c.speechGrade == StoryConditionInfo::SpeechGrade::perfect ? 2
                                                                                   : 1;
      if ((facts.speechGrade ? facts.speechGrade(c.speechId) : 0) != want) return false;
      // The draw happens only once the grade matches, so a mismatch uses up no random number. In
      // the fallback, dropping 8 bits of a 32-bit value leaves 24, which a float holds exactly, so
      // the quotient stays below 1 and a ratio of 1 always passes.
      const float draw = facts.random01
                             ? facts.random01()
                             : static_cast<float>(engine::SharedRandom().NextUInt() >> 8) / 16777216.f;
      return draw < c.speechRandomRatio;
    }
    case ConditionType::SpeechDressTag: {
      bool banned = false, suggested = false;  // no dress result meets neither tag
      if (facts.speechDress)
        if (const auto result = facts.speechDress(c._speechId)) {
          banned = result->banned;
          suggested = result->suggested;
        }
      switch (c.speechDressTag) {
        case StoryConditionInfo::SpeechDressTag::HasBanned:
          return banned;
        case StoryConditionInfo::SpeechDressTag::AllBest_NoBanned:
          return suggested && !banned;
        default:
          return true;
      }
    }
    case ConditionType::SpeechQTE:
      return !facts.speechQTE || facts.speechQTE(c.speechQTENodeId, static_cast<int>(c.speechQTEResult));
    default:  // None, Stage and unknown kinds
      return true;
  }
}

int StoryStep::JugeCondition(const StoryActionData& node, const std::vector<StoryParameter>& params,
                             const StoryConditionFacts& facts) {
  // All conditions run before the relation is looked at, so later ones still log and draw random
  // numbers when an earlier one has settled the result.
  std::vector<bool> held;
  for (size_t p = 0; p < node.conditions.size(); ++p)
    held.push_back(JugeConditon(node.conditions[p], static_cast<int>(p), params, facts));
  switch (node.conditionRelationType) {
    case StoryRelationType::Mutual: {
      // The first condition that holds gives the branch: {false, false, true} yields 2. When none
      // holds the result is 1.
      auto first = std::find(held.begin(), held.end(), true);
      return first == held.end() ? 1 : static_cast<int>(first - held.begin());
    }
    case StoryRelationType::And:
      // With no conditions And yields 0, since all_of is true on an empty list, while Or yields 1.
      return std::all_of(held.begin(), held.end(), [](bool b) { return b; }) ? 0 : 1;
    case StoryRelationType::Or:
      return std::any_of(held.begin(), held.end(), [](bool b) { return b; }) ? 0 : 1;
    default:
      return 0;
  }
}

int StoryStep::BranchOf(const StoryActionData& node, int chosen, const std::vector<StoryParameter>& params,
                        const StoryConditionFacts& facts) {
  switch (node.actionType) {
    case StoryActionType::ClickChoice:
      // Passed on without a range check; StoryActions::NextOf rejects an index the node has no
      // branch for.
      return chosen;
    case StoryActionType::Condition:
      return JugeCondition(node, params, facts);
    default:
      return 0;
  }
}

}  // namespace varel::game
