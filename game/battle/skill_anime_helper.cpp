#include "game/battle/skill_anime_helper.h"

#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "game/battle/role.h"

namespace varel::game {

void CutIn::Init(std::vector<engine::Ref<Role>> cutInRoles, SkillAnimeHelper* helper) {
  roles = std::move(cutInRoles);
  playing = true;
  const int mine = ++generation_;
  engine::Ref<CutIn> self(this);
  engine::Ref<SkillAnimeHelper> owner(helper);
  if (helper) helper->OnDoEnter();
  engine::Tweens::DelayedCall(duration, engine::TweenCallback([self, owner, mine] {
    if (!self || self->generation_ != mine || !self->playing || !owner) return;
    owner->OnDoExit();
    owner->EndCompleted();
  }));
}

CutIn* SkillAnimeHelper::PickCutIn(const std::vector<engine::Ref<Role>>& roles) const {
  if (roles.size() == 1) {
    const Role* role = roles[0].get();
    return role && role->Camp == RoleCamp::FRIENDLY ? selfActiveSkillCutIn.get() : enemyActiveSkillCutIn.get();
  }
  const size_t at = roles.size() - 2;
  return at < cutinList.size() ? cutinList[at].get() : nullptr;
}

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
  animEndCallBack_ = std::move(overCallBack);
  const int mine = ++generation_;
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, false);
  if (Player) {
    engine::Ref<SkillAnimeHelper> self(this);
    Player(roles, [self, mine] {
      if (SkillAnimeHelper* helper = self.get(); helper && helper->generation_ == mine) helper->EndCompleted();
    });
    return;
  }
  curCutIn = PickCutIn(roles);
  if (curCutIn)
    curCutIn->Init(std::move(roles), this);
  else
    EndCompleted();
}

void SkillAnimeHelper::EndCompleted() {
  if (!playing_) return;
  Logger::Log("SkillAnimeHelper Completed");
  playing_ = false;
  // The fighters were taken at the start; any set meanwhile are the next cut-in's, kept for the cast that
  // waited for this one.
  if (CutIn* cutIn = curCutIn.get()) cutIn->OnCutInOver();
  curCutIn = nullptr;
  Messenger::DispatchEvent(Notif::BATTLE_TIME_SWITCH, true);
  auto callBack = std::move(animEndCallBack_);
  animEndCallBack_ = {};
  if (callBack) callBack();
}

void SkillAnimeHelper::OnDoEnter() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("battle_Cutin_In.ogg");
}

void SkillAnimeHelper::OnDoExit() {
  if (auto audio = AudioManager::gi()) audio->PlayUISound("battle_Cutin_Out.ogg");
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::CutIn, engine::Component) { t.Field("duration", &varel::game::CutIn::duration); }
ENGINE_REGISTER(varel::game::SkillAnimeHelper, engine::Component) {
  using H = varel::game::SkillAnimeHelper;
  t.Field("enemyActiveSkillCutIn", &H::enemyActiveSkillCutIn);
  t.Field("selfActiveSkillCutIn", &H::selfActiveSkillCutIn);
  t.Field("cutinList", &H::cutinList);
}
