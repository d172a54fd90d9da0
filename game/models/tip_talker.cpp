/*
 * Speaks the home character's lines on a tap or a shake. Enabling the component builds the working
 * list sayAndActions from the role's tips asset, and m_pool holds the indexes into that list not
 * yet drawn, so the two must change together. A tap draws from the pool, while a shake takes any
 * line of a separate list once the shaking has died down. Both then go through the same steps:
 * text, motion, voice, then hold and fade. The time Voice returns sets both how long the line
 * stays and how long inCoolDown turns away further taps and shakes.
 */
#include "game/models/tip_talker.h"

#include <charconv>

#include "config/config_joins.h"
#include "config/tables/character_tables.h"
#include "core/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/input.h"
#include "engine/loop/time.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/platform/host.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "net/net_joins.h"
#include "resources/resource_manager.h"
#include "ui/widgets/panel_controller.h"

std::shared_ptr<varel::game::CAT2SO> SayAndAction::Motion(const engine::Ref<engine::DataAsset>& asset) {
  return asset ? asset->As<varel::game::CAT2SO>() : nullptr;
}

// The pointer leads into this Tips object, so it is good only while that object lives. A stage
// outside 0..5 gives null, which OnEnabled reports as a configuration error.
const std::vector<SayAndAction>* Tips::FavorStageTips(int stage) const {
  switch (stage) {
    case 0: return &FavorStage0Tips;
    case 1: return &FavorStage1Tips;
    case 2: return &FavorStage2Tips;
    case 3: return &FavorStage3Tips;
    case 4: return &FavorStage4Tips;
    case 5: return &FavorStage5Tips;
    default: return nullptr;
  }
}

namespace varel::game {
namespace {

// Role 3 loads "Tips/Role3Tips.asset". An exception from loading is logged and turned into null,
// so callers have a single failure to test for.
std::shared_ptr<::Tips> LoadTips(int roleID) {
  auto resources = ResourceManager::gi();
  if (!resources) return nullptr;
  try {
    auto* asset = resources->LoadResources<engine::DataAsset>("Tips/Role" + std::to_string(roleID) + "Tips.asset", {}, true);
    return asset ? asset->As<::Tips>() : nullptr;
  } catch (const std::exception& e) {
    engine::console::Error("TipTalker: " + std::string(e.what()));
    return nullptr;
  }
}

// Without an audio manager the answer is false: flagged lines then stay in the list and lines use
// their ordinary motion.
bool VoiceIsZH() {
  auto audio = AudioManager::gi();
  return audio && audio->CurLanguage == AudioLanguage::ZH;
}

}  // namespace

engine::CanvasGroup* TipTalker::Group() const { return GetComponent<engine::CanvasGroup>(); }

// Looked up afresh on each call and not kept, as the model belongs to the stage. Null when there
// is no stage or it has no object for the role.
engine::GameObject* TipTalker::Model() const {
  auto stage = Live2DCapture::gi();
  return stage ? stage->GetRoleObject(roleID) : nullptr;
}

// ---- Activation

void TipTalker::OnEnabled() {
  // A cooldown left from an earlier activation is dropped here; otherwise only SetCoolDownBack
  // clears the flag.
  inCoolDown = false;
  auto prefs = NativeDataManager::gi();
  roleID = prefs ? prefs->GetInt(NativeDataManager::RoleAtMain, 0) : 0;
  auto& favorLevel = ConfigJoins::Get().favorLevel;
  // Level 0 is stage 0 without a table lookup. Without the join the level counts as 1 and still
  // goes through the table.
  const int level = favorLevel ? favorLevel(roleID) : 1;
  int stage = 0;
  bool stageKnown = true;
  if (level != 0) {
    auto levels = FavorabilityExpDB::gi();
    auto row = levels ? levels->GetDataById(level) : nullptr;
    // A level without a row is a misconfigured stage, like one outside 0..5.
    stage = row ? row->Stage : -1;
    stageKnown = row != nullptr;
  }
  mainRolefavorStage = stage;
  sayAndActions.clear();
  // Emptied along with the list it indexes, so the early returns below leave no index without a
  // line.
  m_pool.clear();
  // No home character chosen yet: no tips to look for.
  tips = roleID > 0 ? LoadTips(roleID) : nullptr;
  if (!tips) return;
  const std::vector<SayAndAction>* lines = stageKnown ? tips->FavorStageTips(stage) : nullptr;
  if (!lines) {
    engine::console::Error("角色好感度阶级配置错误");
    return;
  }
  // A copy, because unlock lines are added to it and flagged lines erased from it, while the
  // loaded asset must stay as it is.
  sayAndActions = *lines;
  auto& maxNormalStage = NetJoins::Get().maxNormalStage;
  const int progress = maxNormalStage ? maxNormalStage() : 0;
  // Both ends count: progress 12 takes the ranges 10..12 and 12..20 but not 13..20. Ranges may
  // overlap, and each one that matches adds its lines.
  for (const StageUnlockTips& unlock : tips->stageUnlockTips)
    if (unlock.StartLevelID <= progress && progress <= unlock.EndLevelID)
      sayAndActions.insert(sayAndActions.end(), unlock.Tips.begin(), unlock.Tips.end());
  removeHide();
  ResetPool();
}

// Erasing shifts the later lines down, so indexes already in m_pool no longer fit; ResetPool
// rebuilds them right after. Erased lines return only when OnEnabled copies the list again.
void TipTalker::removeHide() {
  if (!VoiceIsZH()) return;
  std::erase_if(sayAndActions, [](const SayAndAction& line) { return line.HideWhileCN; });
}

void TipTalker::ResetPool() {
  removeHide();
  m_pool.clear();
  for (int i = 0; i < static_cast<int>(sayAndActions.size()); ++i) m_pool.push_back(i);
}

int TipTalker::getAnIndexFromPool() {
  if (m_pool.empty()) ResetPool();
  if (m_pool.empty()) return -1;
  const int k = engine::SharedRandom().Range(0, static_cast<int>(m_pool.size()));
  const int index = m_pool[k];
  m_pool.erase(m_pool.begin() + k);
  return index;
}

// The mouth components sit on the model, not on this object, so they are switched off one by one
// here; a model may lack some of them.
void TipTalker::OnDisabled() {
  if (auto audio = AudioManager::gi()) audio->StopVoice(true);
  if (engine::GameObject* model = Model()) {
    if (auto* mouth = model->GetComponentInChildren<CubismMouthController>(true)) mouth->enabled(false);
    if (auto* autoMouth = model->GetComponentInChildren<CubismAutoMouthInput>(true)) autoMouth->enabled(false);
    if (auto* audioMouth = model->GetComponentInChildren<CubismAudioMouthInput>(true)) audioMouth->enabled(false);
  }
}

// ---- Lines

void TipTalker::ShowATip() {
  // A drawn line flagged for Chinese voices is passed over; each line is passed over at most once per tap,
  // so a pool left with flagged lines only shows nothing.
  for (size_t attempt = 0; attempt <= sayAndActions.size(); ++attempt) {
    if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_PressingShort.ogg", false, {}, -1);
    // Tested before the draw, so a tap that is turned away uses up no line.
    if (shaking || inCoolDown || !tips || sayAndActions.empty()) return;
    const int i = getAnIndexFromPool();
    if (i < 0) return;
    // Taken only after the draw, since a refill inside getAnIndexFromPool may erase elements and
    // move the others.
    const SayAndAction& line = sayAndActions[i];
    if (line.HideWhileCN) continue;
    ShowText(line);
    // The Chinese motion needs both the Chinese voice and a set CNAction; in the other cases the
    // line's ordinary action plays.
    std::shared_ptr<CAT2SO> motion = VoiceIsZH() && line.CNAction ? SayAndAction::Motion(line.CNAction)
                                                                   : SayAndAction::Motion(line.action);
    PlayMotion(motion);
    if (rect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect.get());
    // Voice starts the clip and its result is the hold time, so it has to run before the fade is
    // set up.
    HoldAndFade(Voice(line));
    return;
  }
}

void TipTalker::ShowText(const SayAndAction& line) {
  if (engine::CanvasGroup* group = Group()) {
    // A fade under way ends at once (hiding the panel) before the new line shows.
    engine::Tweens::Complete(group);
    // When Complete ends the hold tween, that tween's callback in HoldAndFade starts the fade-out
    // on the same group. Kill removes that one too, or it would pull the new line's alpha down.
    engine::Tweens::Kill(group);
    group->alpha(1);
  }
  const std::string text = hooks().replaceName ? hooks().replaceName(line.say) : line.say;
  if (_TipsText) _TipsText->text(text);
}

// A missing motion, model or player only skips the motion; the line's text and voice go on without
// it.
void TipTalker::PlayMotion(const std::shared_ptr<CAT2SO>& motion) {
  if (!motion) return;
  engine::GameObject* model = Model();
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  if (player) player->PlayACustomAnimation(motion->customAnimation);
}

// A line with no voice path, or one that is a single space, is held for ShowTimer, as is one whose
// clip can't be loaded.
float TipTalker::Voice(const SayAndAction& line) {
  if (!line.HasVoice()) return ShowTimer;
  auto audio = AudioManager::gi();
  auto resources = ResourceManager::gi();
  engine::AudioClip* clip = nullptr;
  if (audio && resources) {
    try {
      clip = resources->LoadResources<engine::AudioClip>(audio->CombineUniformSuffix(line.VoicePath), {}, true);
    } catch (const std::exception&) {
      clip = nullptr;
    }
  }
  if (!clip) {
    engine::console::Error("找不到语音文件：" + line.VoicePath);
    return ShowTimer;
  }
  // A clip is loaded only when audio is set, so audio needs no second test here.
  audio->PlayVoice(clip, false, false, {}, MixerGroup::Main);
  LipSync::SetUp(roleID, clip, line.mouthVoiceType);
  // A clip of 3.5 s holds the line for 5.5 s.
  return clip->length() + 2;
}

// ShowText has already set alpha to 1, so the first tween changes nothing visible and serves as
// the hold timer; the second does the fading. With a hold of 5 s, the cooldown ends at 5 s and the
// panel hides at 7 s, so a tap in between cuts the fade short.
void TipTalker::HoldAndFade(float hold) {
  if (engine::CanvasGroup* group = Group()) {
    engine::Ref<TipTalker> self = this;
    engine::DoFade(group, 1.f, hold)->OnComplete([self, group] {
      engine::DoFade(group, 0.f, HidingDuration)->OnComplete([self] {
        // The component may be gone by the time the fade ends, so the reference is tested before
        // use.
        if (!self) return;
        if (auto* panel = self->GetComponent<PanelController>()) panel->HidePanel();
      });
    });
  }
  inCoolDown = true;
  StartRoutine(SetCoolDownBack(hold));
}

engine::Routine TipTalker::SetCoolDownBack(float timer) {
  co_await engine::WaitSeconds{timer};
  inCoolDown = false;
}

// ---- Shaking

void TipTalker::OnFrame() {
  if (inCoolDown) return;
  if (shaking) {
    // The shake line waits until 0.8 s have passed without a new jolt: jolts at 0 s and 0.5 s
    // bring it at about 1.3 s. ShowATip turns taps away during that time.
    shakeCountDown -= engine::Time::deltaTime();
    if (shakeCountDown < 0) {
      Shock();
      shaking = false;
    }
  }
  const float y = engine::Input::acceleration().y;
  // The change since the last sampled frame, not the acceleration itself. Only a rise counts: from
  // 0.2 to 1.4 gives 1.2, above the 1.1 threshold, while the way back gives -1.2 and does nothing.
  currentDistance = y - old_y;
  old_y = new_y = y;
  if (currentDistance > distance) startShake();
}

// The first jolt starts the motion and the vibration; later ones in the same shake only renew the
// countdown.
void TipTalker::startShake() {
  if (!shaking) {
    playShakingAnime();
    engine::host::Current()->Vibrate();
    shaking = true;
  }
  shakeCountDown = 0.8f;
}

void TipTalker::playShakingAnime() {
  engine::console::Log("开始摇晃!````````````````````````");
  if (tips) PlayMotion(SayAndAction::Motion(tips->ShakingAction.action));
}

// Repeats the cooldown test because testShock comes here without passing OnFrame. Lines are drawn
// from the whole list each time, apart from m_pool, so the same one may come twice running.
void TipTalker::Shock() {
  if (inCoolDown || !tips || tips->ShakeActionTips.empty()) return;
  const int i = engine::SharedRandom().Range(0, static_cast<int>(tips->ShakeActionTips.size()));
  const SayAndAction line = tips->ShakeActionTips[i];
  ShowText(line);
  PlayMotion(SayAndAction::Motion(line.action));
  if (rect) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect.get());
  HoldAndFade(Voice(line));
  StartRoutine(backToZhengchang());
}

engine::Routine TipTalker::backToZhengchang() {
  // Fixed at 3 s whatever the hold: a line without voice stays 2 s longer than its motion. The
  // role and model are read after the wait, so they are those current at that moment.
  co_await engine::WaitSeconds{3};
  engine::GameObject* model = Model();
  auto* player = model ? model->GetComponent<CustomAnimationPlayer>() : nullptr;
  std::shared_ptr<CAT2SO> neutral = CAT2SO::Load("CATs/R" + std::to_string(roleID) + " zhengchang");
  if (!player) co_return;
  player->m_CAT2SO = neutral;
  if (neutral) player->PlayACustomAnimation(neutral->customAnimation);
}

// ---- Developer aids

void TipTalker::runAnAnime(int role, const std::string& act) {
  // "0" stands for no animation. Otherwise act is a list such as "mood_3|pose_1", which sets the
  // animator's integers mood to 3 and pose to 1.
  if (act == "0") return;
  engine::GameObject* model = engine::GameObject::Find("Role" + std::to_string(role));
  auto* animator = model ? model->GetComponent<engine::Animator>() : nullptr;
  if (!animator) return;
  size_t start = 0;
  // The equal case lets a trailing bar through: the last part is then empty, has no underscore and
  // is skipped.
  while (start <= act.size()) {
    size_t bar = act.find('|', start);
    const std::string part = act.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const size_t cut = part.find('_');
    // Only parts with exactly one underscore are used, so "left_arm_2" is skipped.
    if (cut != std::string::npos && part.find('_', cut + 1) == std::string::npos) {
      int value = 0;
      const std::string number = part.substr(cut + 1);
      // Text that doesn't start with a number leaves value at 0, so "mood_x" sets mood to 0.
      std::from_chars(number.data(), number.data() + number.size(), value);
      animator->SetInteger(part.substr(0, cut), value);
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

// Dumps the tips of each id in roles as text, one "voice|text|action|CNAction" row per line, with
// 无 for an unset motion. Roles whose asset doesn't load are left out.
std::string TipTalker::logTips() {
  auto name = [](const engine::Ref<engine::DataAsset>& asset) { return asset ? asset->name() : std::string("无"); };
  auto lines = [&](const std::vector<SayAndAction>& list) {
    std::string out;
    for (const SayAndAction& line : list)
      out += line.VoicePath + "|" + line.say + "|" + name(line.action) + "|" + name(line.CNAction) + "\n";
    return out;
  };
  std::string text;
  for (int id : roles) {
    auto asset = LoadTips(id);
    if (!asset) continue;
    const std::string role = "Role" + std::to_string(id);
    // Stays within 0..5, where FavorStageTips never returns null; the dereference below relies on
    // it.
    for (int stage = 0; stage <= 5; ++stage)
      text += role + " Fav:" + std::to_string(stage) + "\n" + lines(*asset->FavorStageTips(stage));
    text += role + " StageUnlocks\n";
    for (const StageUnlockTips& unlock : asset->stageUnlockTips)
      text += role + "  StartLevelID  " + std::to_string(unlock.StartLevelID) + "  EndLevelID  " +
              std::to_string(unlock.EndLevelID) + " \n" + lines(unlock.Tips);
  }
  return text;
}

}  // namespace varel::game

// Names are registered as text beside the member pointers, so renaming a C++ member doesn't change
// its registered name.
ENGINE_REGISTER(SayAndAction, void) {
  t.Field("say", &SayAndAction::say);
  t.Field("action", &SayAndAction::action);
  t.Field("length", &SayAndAction::length);
  t.Field("VoicePath", &SayAndAction::VoicePath);
  t.Field("mouthVoiceType", &SayAndAction::mouthVoiceType);
  t.Field("CNAction", &SayAndAction::CNAction);
  t.Field("HideWhileCN", &SayAndAction::HideWhileCN);
}
ENGINE_REGISTER(StageUnlockTips, void) {
  t.Field("StartLevelID", &StageUnlockTips::StartLevelID);
  t.Field("EndLevelID", &StageUnlockTips::EndLevelID);
  t.Field("Tips", &StageUnlockTips::Tips);
}
ENGINE_REGISTER(Tips, void) {
  t.Field("RoleID", &Tips::RoleID);
  t.Field("FavorStage0Tips", &Tips::FavorStage0Tips);
  t.Field("FavorStage1Tips", &Tips::FavorStage1Tips);
  t.Field("FavorStage2Tips", &Tips::FavorStage2Tips);
  t.Field("FavorStage3Tips", &Tips::FavorStage3Tips);
  t.Field("FavorStage4Tips", &Tips::FavorStage4Tips);
  t.Field("FavorStage5Tips", &Tips::FavorStage5Tips);
  t.Field("stageUnlockTips", &Tips::stageUnlockTips);
  t.Field("ShakingAction", &Tips::ShakingAction);
  t.Field("ShakeActionTips", &Tips::ShakeActionTips);
}
ENGINE_REGISTER(varel::game::TipTalker, engine::Component) {
  using T = varel::game::TipTalker;
  t.Field("_TipsText", &T::_TipsText);
  t.Field("rect", &T::rect);
  t.Method("ShowATip", &T::ShowATip);
  t.Method("testShock", &T::testShock);
}
