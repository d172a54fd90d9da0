/*
 * Plays one cut-in at a time between a cast's request and its continuation. StartCutIn takes the
 * stored fighters, stops the battle clock by message and hands them either to the installed player
 * or to a CutIn view, whose Init dresses the view and schedules the end. Once the clock is
 * stopped, the ways out lead to EndCompleted, which releases the view, restarts the clock and
 * calls the cast's callback. Both classes keep a generation number, so a finish left over from an
 * earlier cut-in does nothing.
 */
#include "game/battle/skill_anime_helper.h"

#include <algorithm>
#include <string>

#include "config/tables/battle_talk_tables.h"
#include "core/audio_manager.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/reflect/register.h"
#include "engine/render/texture.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/tween/tween.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "game/battle/view/battle_view_util.h"
#include "resources/resource_manager.h"

namespace varel::game {

void CutIn::Init(std::vector<engine::Ref<Role>> cutInRoles, SkillAnimeHelper* helper) {
  // Read before SetRoleImgs sorts the list, so the camp comes from the fighter passed first. An
  // empty list or a dead reference counts as the enemy side.
  const Role* first = cutInRoles.empty() ? nullptr : cutInRoles[0].get();
  const int camp = first ? static_cast<int>(first->Camp) : static_cast<int>(RoleCamp::ENEMY);
  if (engine::Animator* a = animator.get()) {
    a->ResetTrigger("skill1_" + std::to_string(camp) + "_End");
    a->ResetTrigger("skillBtnEnd");
  }
  if (engine::Button* close = closeBtn.get()) {
    engine::Ref<CutIn> self(this);
    close->onClick.AddListener(CallBack<>([self] {
      if (!self) return;
      // The button only moves the animator and stops the voice; the cast still waits for the
      // delayed call below.
      self->Trigger("skillBtnEnd");
      if (auto audio = AudioManager::gi()) audio->StopVoice(true);
    }));
  }
  SeUIImg(camp);
  SetRoleImgs(cutInRoles);
  if (cutInRoles.size() == 1) {
    auto lines = CutInDialogDB::gi();
    auto line = lines && first ? lines->GetCutInDialogCfg(first->Id) : nullptr;
    SetDialog(line);
    PlayRoleCutInVoice(camp, line);
  }
  // One caster gives "skill1_" plus the camp number, three give "skill3" with no side.
  Trigger("skill" + std::to_string(cutInRoles.size()) + (cutInRoles.size() == 1 ? "_" + std::to_string(camp) : ""));

  roles = std::move(cutInRoles);
  playing = true;
  const int mine = ++generation_;
  engine::Ref<CutIn> self(this);
  engine::Ref<SkillAnimeHelper> owner(helper);
  if (helper) helper->OnDoEnter();
  // The call can outlive what it was made for. It needs both objects alive, the same generation
  // and a view still playing, so after an early end or a restart it neither sounds the exit nor
  // ends the newer cut-in.
  engine::Tweens::DelayedCall(duration, engine::TweenCallback([self, owner, mine] {
    if (!self || self->generation_ != mine || !self->playing || !owner) return;
    owner->OnDoExit();
    owner->EndCompleted();
  }));
}

void CutIn::Trigger(const std::string& name) {
  // Recorded even when there is no animator, so the list shows what was asked for.
  triggers.push_back(name);
  if (engine::Animator* a = animator.get()) a->SetTrigger(name);
}

void CutIn::SeUIImg(int roleCamp) {
  for (const CutInIMGAsset& asset : cutInIMGAssets)
    if (engine::RawImage* image = asset.image.get())
      image->texture(roleCamp == static_cast<int>(RoleCamp::FRIENDLY) ? asset.blue.get() : asset.red.get());
}

void CutIn::SetRoleImgs(std::vector<engine::Ref<Role>>& cutInRoles) {
  // Sorts the caller's own list, so Init later stores the sorted order in `roles`: ids 30, 10, 20
  // fill slots 0 to 2 as 10, 20, 30. Dead references sort as id 0, and the loop below leaves their
  // slots untouched without shifting the others.
  std::sort(cutInRoles.begin(), cutInRoles.end(), [](const engine::Ref<Role>& a, const engine::Ref<Role>& b) {
    return (a ? a->Id : 0) < (b ? b->Id : 0);
  });
  auto rigs = BattleRTMgr::gi();
  if (!rigs) return;
  const auto kind = cutInRoles.size() == 1 ? BattleRTMgr::RTType::ActiveSkill : BattleRTMgr::RTType::OrderSkill;
  for (size_t k = 0; k < cutInRoles.size(); ++k) {
    const Role* role = cutInRoles[k].get();
    if (!role) continue;
    auto rt = rigs->GetRT(kind, role->Id, {0, 0, 0});
    if (!rt) continue;  // logged by the rigs; this caster shows no picture
    // Noted before the slot is checked, so a texture borrowed for a caster without a slot is still
    // given back.
    usingRT.push_back(rt);
    // The rig's camera draws into its texture; the slot's image stands for it.
    if (k < img.size())
      if (engine::RawImage* slot = img[k].get()) slot->color(engine::Color::white());
  }
}

void CutIn::SetDialog(const std::shared_ptr<CutInDialogModel>& dialogCfg) {
  engine::GameObject* box = cutInDialog.get();
  if (!box) return;
  // Clears all the groups, because a line fills just one and the others would keep an earlier
  // cut-in's words.
  for (const DialogTexts& group : dialogTextList)
    for (const auto& text : group.Texts)
      if (engine::Text* t = text.get()) t->text("");
  box->SetActive(dialogCfg != nullptr);
  if (!dialogCfg) return;
  // Content types count from 1 and the list from 0. With three groups, 1 to 3 pick entries 0 to 2,
  // while 0 or 4 is logged and writes no text.
  if (dialogCfg->ContentType < 1 || dialogCfg->ContentType > static_cast<int>(dialogTextList.size())) {
    Logger::LogError("CutIn: line " + std::to_string(dialogCfg->Id) + " has content type " +
                     std::to_string(dialogCfg->ContentType) + ", outside its " +
                     std::to_string(dialogTextList.size()) + " groups");
    return;
  }
  battle_view::ShowCutInLine(*dialogCfg, dialogTextList[dialogCfg->ContentType - 1].Texts);
}

void CutIn::PlayRoleCutInVoice(int camp, const std::shared_ptr<CutInDialogModel>& dialogCfg) {
  const std::string end = "skill1_" + std::to_string(camp) + "_End";
  auto audio = AudioManager::gi();
  engine::AudioClip* clip = nullptr;
  if (dialogCfg && audio && !dialogCfg->Voice.empty())
    if (auto resources = ResourceManager::gi())
      clip = resources->LoadResources<engine::AudioClip>("AudioClip/Cutin/" +
                                                         audio->CombineUniformSuffix(dialogCfg->Voice));
  // Without a line, a voice name, a manager or a loaded clip, no voice callback will come, so the
  // end trigger is set right here. Past this point `audio` is not null, since a clip is only
  // loaded through it.
  if (!clip) {
    Trigger(end);
    return;
  }
  engine::Ref<CutIn> self(this);
  audio->PlayVoice(clip, false, false, CallBack<>([self, end] {
                     if (self) self->Trigger(end);
                   }),
                   MixerGroup::Battle);
}

void CutIn::OnCutInOver() {
  playing = false;
  ++overCount;
  ReturnRTs();
}

void CutIn::ReturnRTs() {
  if (auto rigs = BattleRTMgr::gi())
    for (const auto& rt : usingRT) rigs->ReturnRT(rt);
  // Emptied so that a second call cannot return the same texture twice.
  usingRT.clear();
}

CutIn* SkillAnimeHelper::PickCutIn(const std::vector<engine::Ref<Role>>& roles) const {
  if (roles.size() == 1) {
    const Role* role = roles[0].get();
    return role && role->Camp == RoleCamp::FRIENDLY ? selfActiveSkillCutIn.get() : enemyActiveSkillCutIn.get();
  }
  // Three fighters use entry 1. The subtraction is unsigned, so an empty list would wrap to a huge
  // index and give null; StartCutIn deals with that case earlier.
  const size_t at = roles.size() - 2;
  return at < cutinList.size() ? cutinList[at].get() : nullptr;
}

void SkillAnimeHelper::StartCutIn(CallBack<> overCallBack) {
  // A refused start leaves the running cut-in, its callback and the newly stored fighters as they
  // are, and does not call the callback it was given.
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
  // Set, with the callback, before anything is shown: the player may finish inside its own call,
  // and EndCompleted ignores an end while this is false.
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
  // Moved out and cleared before the call, because the callback may start the next cut-in, which
  // stores its own callback in the same member.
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

ENGINE_REGISTER(varel::game::CutInIMGAsset, void) {
  using A = varel::game::CutInIMGAsset;
  t.Field("image", &A::image);
  t.Field("blue", &A::blue);
  t.Field("red", &A::red);
}
// Lists the references and the duration; run state such as `usingRT`, `roles` and `playing` is
// left out.
ENGINE_REGISTER(varel::game::CutIn, engine::Component) {
  using C = varel::game::CutIn;
  t.Field("animator", &C::animator);
  t.Field("img", &C::img);
  t.Field("cutInIMGAssets", &C::cutInIMGAssets);
  t.Field("closeBtn", &C::closeBtn);
  t.Field("cutInDialog", &C::cutInDialog);
  t.Field("dialogTextList", &C::dialogTextList);
  t.Field("duration", &C::duration);
}
ENGINE_REGISTER(varel::game::SkillAnimeHelper, engine::Component) {
  using H = varel::game::SkillAnimeHelper;
  t.Field("enemyActiveSkillCutIn", &H::enemyActiveSkillCutIn);
  t.Field("selfActiveSkillCutIn", &H::selfActiveSkillCutIn);
  t.Field("cutinList", &H::cutinList);
}
