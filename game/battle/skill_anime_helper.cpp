#include "game/battle/skill_anime_helper.h"

#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"

namespace varel::game {

void SkillAnimeHelper::StartCutIn(CallBack<> overCallBack) {
  if (playing_) {
    Logger::LogError("Start CutIn Twice!!");
    return;
  }
  auto roles = std::move(cutInRoles_);
  cutInRoles_.clear();
  if (roles.empty()) {
    if (overCallBack) overCallBack();
    return;
  }
  playing_ = true;
  const int mine = ++generation_;
  engine::Ref<SkillAnimeHelper> self(this);
  auto finish = [self, mine, overCallBack]() {
    SkillAnimeHelper* helper = self.get();
    if (!helper || helper->generation_ != mine || !helper->playing_) return;
    helper->playing_ = false;
    Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
    if (overCallBack) overCallBack();
  };
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, false);
  if (Player)
    Player(roles, finish);
  else
    finish();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SkillAnimeHelper, engine::Component) {}
