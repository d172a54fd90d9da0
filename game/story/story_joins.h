#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/join.h"

namespace varel::game {

class BaseView;
struct StoryConditionFacts;
enum class WechatItem : int32_t;

// One line of the story's recap: who spoke and what.
struct StoryReviewLine {
  std::string actorName;
  std::string dialog;
};

struct StoryJoins {
  // The screens a node sends the player into belong to features above the story, so each opens through a
  // join the top fills; each calls `opened` with the screen once it is open (null: none could be).
  using Opened = std::function<void(BaseView*)>;
  engine::RequiredJoin<void(WechatItem type, int id, Opened)> weChat{"StoryJoins::weChat"};
  // The dress-up challenge with its hint panel filled (the story's title and recap).
  engine::RequiredJoin<void(int miniGameID, const std::string& title,
                            const std::vector<StoryReviewLine>& recap, Opened)>
      clothChange{"StoryJoins::clothChange"};
  engine::RequiredJoin<void(Opened)> tailor{"StoryJoins::tailor"};
  engine::RequiredJoin<void(int roleID, Opened)> clothing{"StoryJoins::clothing"};
  // Opened at once in the top holder, on the story's auto-play choice.
  engine::RequiredJoin<BaseView*(int roleID, const std::string& soundCallName, int mainRoleID, bool autoPlay)>
      soundCall{"StoryJoins::soundCall"};
  engine::RequiredJoin<void(Opened)> fishing{"StoryJoins::fishing"};
  engine::RequiredJoin<void(int miniGameID, Opened)> speech{"StoryJoins::speech"};
  engine::RequiredJoin<void()> publicOpinion{"StoryJoins::publicOpinion"};
  engine::RequiredJoin<void(int stageID, int fightType)> fight{"StoryJoins::fight"};
  // The mini-games' results the condition tests read (dress-up rank and bounds, speech outcomes); the
  // mini-games sit above the story and fill them in.
  engine::RequiredJoin<void(StoryConditionFacts&)> miniGameFacts{"StoryJoins::miniGameFacts"};

  static StoryJoins& Get();
};

// Fills the joins of the layers below that this library answers; called once by the client's wiring step.
void WireStoryJoins();

}  // namespace varel::game
