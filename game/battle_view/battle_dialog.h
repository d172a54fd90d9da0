#pragma once
// The battle's talks. Headless there is no talk to show: a talk request ends at once, so the battle
// never waits on a dialogue.
#include <functional>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"

namespace varel::game {

class WaitRole;

enum class FightTalkType {
  START = 1, DIE = 2, INTERVENE = 3, ACTION = 4, WIN = 5, FAILED = 6, HP_LOW = 7, ESCAPE = 8, WIN_COMPLETE = 9,
  FAILED_COMPLETE = 10,
};

struct BattleDialog {
  struct DialogModel {
    int stageId = 0;
    std::vector<int> roles;
    FightTalkType fightTalkType = FightTalkType::START;
  };
};

class BattleDialogView : public engine::Component {
 public:
  void StartDoActionDialog(const std::shared_ptr<WaitRole>& /*action*/, const std::function<void()>& onEnd) {
    if (onEnd) onEnd();
  }
  void StartBattleCompleteDialog() {}
};

}  // namespace varel::game
