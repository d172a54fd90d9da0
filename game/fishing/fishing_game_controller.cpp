/*
 * Runs one fishing round from cast to catch, started and quit over the bus and advanced by
 * OnFrame. StartFishing loads fish, rod and accessory and arms the bite; Bite opens the hook
 * stage, a hook press leads through BeginReelIn to the reel-in, and ReelInStep weighs taps against
 * decay and escape until CatchSuccess or CatchFail. fishStage decides which step runs, fishState
 * how the reel-in behaves. Delayed steps go through After, which drops them once roundSerial has
 * moved on, so StartFishing and QuitFishing raise it before anything else.
 */
#include "game/fishing/fishing_game_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "config/tables/text_tables.h"
#include "core/audio_manager.h"
#include "core/extend.h"
#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/anim/timeline.h"
#include "engine/assets/resources.h"
#include "engine/base/text.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/fishing/fishing_manager.h"
#include "game/fishing/fishing_panels.h"
#include "game/fishing/fishing_parts.h"
#include "game/workshop/upgrade_exp_bar.h"
#include "game/guide/player_guide_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/asset_name.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/view_parts.h"

ENGINE_REGISTER(varel::game::FishingGameController, engine::Component) {
  using C = varel::game::FishingGameController;
  t.Field("CritialSetHookIncrease", &C::CritialSetHookIncrease);
  t.Field("fish_start_Sound_delay", &C::fish_start_Sound_delay);
  t.Field("isTestingMode", &C::isTestingMode);
  t.Field("TestingFishID", &C::TestingFishID);
  t.Field("TrackPositions", &C::TrackPositions);
  t.Field("ReelInBtnSprite1_1", &C::ReelInBtnSprite1_1);
  t.Field("ReelInBtnSprite2_1", &C::ReelInBtnSprite2_1);
  t.Field("ReelInBtnSprite3_1", &C::ReelInBtnSprite3_1);
  t.Field("ReelInBtnSprite1_2", &C::ReelInBtnSprite1_2);
  t.Field("ReelInBtnSprite2_2", &C::ReelInBtnSprite2_2);
  t.Field("ReelInBtnSprite3_2", &C::ReelInBtnSprite3_2);
  t.Field("FishNormalStateBarSprite", &C::FishNormalStateBarSprite);
  t.Field("FishRampageStateBarSprite", &C::FishRampageStateBarSprite);
  t.Field("FishTiredStateBarSprite", &C::FishTiredStateBarSprite);
  t.Method("NormalSetHook", &C::NormalSetHook);
  t.Method("CriticalSetHook", &C::CriticalSetHook);
  t.Method("ReelInKeyDown", &C::ReelInKeyDown);
  t.Method("ReelInKeyUp", &C::ReelInKeyUp);
}

namespace varel::game {

namespace {

bool InGuide() {
  auto guide = PlayerGuideManager::gi();
  return guide && guide->isInGuideProgressing();
}

// Sends the event only while a guide is running, so callers can fire it on every frame or state
// change without checking.
void GuideEvent(const char* name) {
  if (InGuide()) Messenger::DispatchEvent(name);
}

// A cell that does not read as pairs gives none; negative times are no moment of a round.
template <class V>
std::map<float, V> TimedPairs(const std::string& cell, const char* what, int fishId) {
  // The map orders entries by time, and a time written twice keeps the later value. With V = int
  // the value is cut to a whole number, so a mechanism type of 1.0 becomes 1.
  std::map<float, V> out;
  try {
    for (const auto& [time, value] : Utils::ParseEncodedFloatFloatDic(cell))
      if (time >= 0) out[time] = static_cast<V>(value);
  } catch (const std::exception&) {
    engine::console::Error("FishingGameController: unreadable " + std::string(what) + " of fish " + std::to_string(fishId));
    out.clear();
  }
  return out;
}

using fishing_parts::SetText;
using parts::Show;

constexpr const char* kCastSound = "Fishing/sound_effect_Fish_Start.ogg";
constexpr const char* kBiteSound = "Fishing/sound_effect_Fish_Bite.ogg";
constexpr const char* kWheelSound = "Fishing/sound_effect_Fish_Wheel.ogg";
constexpr const char* kVortexSound = "Fishing/sound_effect_Fish_Vortex.ogg";
constexpr const char* kFinishSound = "Fishing/sound_effect_Fish_Finish.ogg";
constexpr const char* kHookFolder = "SpineAnimation/Fishing/shanggou/";

// Returns -1 without an audio manager, and StopSound ignores negative ids, so callers can pass the
// result on without a check.
int PlaySound(const char* clip, CallBack<> onEnd = {}) {
  auto audio = AudioManager::gi();
  return audio ? audio->PlayUISound(clip, false, std::move(onEnd)) : -1;
}
void StopSound(int uid) {
  if (auto audio = AudioManager::gi(); audio && uid >= 0) audio->StopSound(uid);
}
void Play(const engine::Ref<engine::GameObject>& particle) {
  if (particle) {
    // Switching off first makes a particle that is already active start again; SetActive(true)
    // alone would change nothing on it.
    particle->SetActive(false);
    particle->SetActive(true);
  }
}
void SetPanel(const engine::Ref<PanelController>& panel, bool shown) {
  if (!panel) return;
  if (shown) panel->ShowPanel();
  else panel->HidePanel();
}
const char* StateName(FishState state) {
  switch (state) {
    case FishState::Normal: return "Normal";
    case FishState::Rampage: return "Rampage";
    case FishState::Tired: return "Tired";
  }
  return "";
}

// Runs a step after a delay, but only for the round that asked for it. A step queued in round 4 is
// dropped if a quit has raised the serial to 5 by the time the wait ends.
engine::Routine After(engine::Ref<FishingGameController> self, float seconds, int serial, CallBack<> step,
                      const int* current) {
  co_await engine::WaitSeconds{seconds};
  // `current` points into the controller itself, so `self` has to be tested first; reading the
  // serial of a destroyed controller would touch freed memory.
  if (self && *current == serial) step();
}

}  // namespace

FishingGameController::FishingGameController()
    : random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  // The rod StartFishing uses in the fishing guide in place of the equipped one. Its toughness and
  // control factors of 1 leave the fish's own numbers unchanged in the decay and the target.
  fakeRod.Id = 220001;
  fakeRod.RodLevel = 1;
  fakeRod.NormalReelInIncreaseRate = 50;
  fakeRod.RodToughness = 1;
  fakeRod.ControlForce = 1;
  fakeRod.FishingCork = "fupiao_01";
}

void FishingGameController::BindDisplay() {
  // Runs once per controller: OnEnabled calls this on each enable, and a second pass would add
  // every button listener again, so one press would count twice.
  if (displayBound) return;
  displayBound = true;
  engine::Transform* root = transform();
  auto obj = [&](const char* path) { return engine::Ref<engine::GameObject>(parts::ObjectAt(root, path)); };
  auto img = [&](const char* path) { return engine::Ref<engine::Image>(parts::At<engine::Image>(root, path)); };
  auto txt = [&](const char* path) { return engine::Ref<engine::Text>(parts::At<engine::Text>(root, path)); };
  SetHookPanel = engine::Ref<PanelController>(parts::At<PanelController>(root, "SetHookPanel"));
  ReelInPanel = engine::Ref<PanelController>(parts::At<PanelController>(root, "ReelInPanel"));
  NormalSetHookBtn = obj("SetHookPanel/NormalSetHookBtn");
  CriticalSetHookBtn = obj("SetHookPanel/CriticalSetHookBtn");
  ReelInBtn = obj("ReelInPanel/ReelInBtn");
  ReelInBtnImage1 = img("ReelInPanel/ReelInBtn/Image1");
  ReelInBtnImage2 = img("ReelInPanel/ReelInBtn/Image2");
  ReelInBtnImage3 = img("ReelInPanel/ReelInBtn/Image3");
  if (!reelRotate) reelRotate = engine::Ref<ReelRotate>(parts::At<ReelRotate>(root, "ReelInPanel/ReelInBtn/Reel"));
  ReelInBar = engine::Ref<UpgradeEXPBar>(parts::At<UpgradeEXPBar>(root, "ReelInPanel/ReelInBar"));
  EscapeBar = engine::Ref<UpgradeEXPBar>(parts::At<UpgradeEXPBar>(root, "ReelInPanel/EscapeBar"));
  EscapeBarImage = img("ReelInPanel/EscapeBar/Image");
  FishNormalStateBarSharkHead = obj("ReelInPanel/EscapeBar/NormalHead");
  FishRampageStateBarSharkHead = obj("ReelInPanel/EscapeBar/RampageHead");
  FishTiredStateBarSharkHead = obj("ReelInPanel/EscapeBar/TiredHead");
  SlowReelInShiningParticle = obj("ReelInPanel/SlowShining");
  FastReelInShiningParticle = obj("ReelInPanel/FastShining");
  _FocusNoticeParticle = obj("ReelInPanel/FocusNotice");
  _WarningNoticeParticle = obj("ReelInPanel/WarningNotice");
  RippleParticle = obj("Ripple");
  FloatImage = obj("FloatImage");
  fupiao = engine::Ref<engine::SkeletonAnimation>(parts::At<engine::SkeletonAnimation>(root, "Float"));
  fupiaoInParticle = obj("Float/InParticle");
  fupiaoMoveParticle = obj("Float/MoveParticle");
  FishingLineObj = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(parts::ChildAt(root, "FishingLine")));
  shuihuaPart = obj("Splash");
  shanggouLoadTarget = engine::Ref<engine::Transform>(parts::ChildAt(root, "Shanggou"));
  whirlpoolLoadTarget = engine::Ref<engine::Transform>(parts::ChildAt(root, "Whirlpools"));
  whirlpoolTemplate = obj("WhirlpoolPrefab");
  FishingTrackTimeline = engine::Ref<engine::TimelinePlayer>(parts::At<engine::TimelinePlayer>(root, "Track"));
  EscapingText = txt("Readouts/Escaping");
  ReelInText = txt("Readouts/ReelIn");
  fishStateText = txt("Readouts/State");
  RampageText = txt("Readouts/Rampage");
  ReelInstageTimerText = txt("Readouts/ReelInTime");
  TiredTimerText = txt("Readouts/TiredTime");
  RampageTimerText = txt("Readouts/RampageTime");
  winlostText = txt("Readouts/WinLost");
  // Takes a member function pointer so both hook buttons share one listener shape; the Ref test
  // makes a click on a destroyed controller do nothing.
  auto onClick = [&](const char* path, void (FishingGameController::*hook)()) {
    if (auto* button = parts::At<engine::Button>(root, path))
      button->onClick.AddListener([self = engine::Ref<FishingGameController>(this), hook] {
        if (self) (self.get()->*hook)();
      });
  };
  onClick("SetHookPanel/NormalSetHookBtn", &FishingGameController::NormalSetHook);
  onClick("SetHookPanel/CriticalSetHookBtn", &FishingGameController::CriticalSetHook);
  // The reel button needs press and release as separate events, not a click, because holding it
  // down repeats taps until ReelInKeyUp.
  if (ReelInBtn) {
    engine::Ref<FishingGameController> self(this);
    ExtendMethod::AddTriggerEventListener(ReelInBtn.get(), engine::EventTriggerType::PointerDown,
                            EventListener::TriggerAction([self](engine::BaseEventData&) {
                              if (self) self->ReelInKeyDown();
                            }));
    ExtendMethod::AddTriggerEventListener(ReelInBtn.get(), engine::EventTriggerType::PointerUp,
                            EventListener::TriggerAction([self](engine::BaseEventData&) {
                              if (self) self->ReelInKeyUp();
                            }));
  }
}

void FishingGameController::OnEnabled() {
  BindDisplay();
  if (FishingTrackTimeline) {
    // Kept as a member so that OnDisabled can remove this same delegate. A tired fish does not
    // restart the track, since StateStep holds it paused in that state.
    trackStopped = engine::Delegate<engine::TimelinePlayer*>([self = engine::Ref<FishingGameController>(this)](
                                                                 engine::TimelinePlayer*) {
      // The track loops while the reel-in runs.
      if (self && self->fishStage == FishStage::ReelIn && self->fishState != FishState::Tired) self->PlayTimeline();
    });
    FishingTrackTimeline->stopped.Add(trackStopped);
  }
  // These callbacks capture a bare `this`, so they must not outlive the enabled time; OnDisabled
  // clears them by owner.
  Messenger::AddEventListener("FISHING_SINGLE_GAME_START", this,
                              CallBack<int>([this](int fishID) { StartFishing(fishID); }));
  Messenger::AddEventListener("FISHING_SINGLE_GAME_QUIT", this, CallBack<>([this] { QuitFishing(); }));
}

void FishingGameController::OnDisabled() {
  Messenger::ClearListener(this);
  if (FishingTrackTimeline && trackStopped) FishingTrackTimeline->stopped.Remove(trackStopped);
}

void FishingGameController::PlayTimeline() {
  // One authored lap of DESIGNONECIRCLELENGTH seconds takes the fish's `SingleRoundLength`.
  if (FishingTrackTimeline && FishingTrackTimeline->asset()) {
    FishingTrackTimeline->Stop();
    FishingTrackTimeline->speed(m_speed);
    FishingTrackTimeline->Play();
  }
}

void FishingGameController::SetReelSprites(bool pressed) {
  // A sprite that is not set leaves the image with the one it has, so a partly filled set of
  // sprites does not blank the button.
  auto set = [](const engine::Ref<engine::Image>& image, const engine::Ref<engine::Sprite>& sprite) {
    if (image && sprite) image->sprite(sprite.get());
  };
  set(ReelInBtnImage1, pressed ? ReelInBtnSprite1_2 : ReelInBtnSprite1_1);
  set(ReelInBtnImage2, pressed ? ReelInBtnSprite2_2 : ReelInBtnSprite2_1);
  set(ReelInBtnImage3, pressed ? ReelInBtnSprite3_2 : ReelInBtnSprite3_1);
}

// The escape bar's look and the one shark head of the state.
void FishingGameController::ShowFishState(FishState state) {
  const engine::Ref<engine::Sprite>& sprite = state == FishState::Normal    ? FishNormalStateBarSprite
                                              : state == FishState::Rampage ? FishRampageStateBarSprite
                                                                            : FishTiredStateBarSprite;
  if (EscapeBarImage && sprite) EscapeBarImage->sprite(sprite.get());
  Show(FishNormalStateBarSharkHead.get(), state == FishState::Normal);
  Show(FishRampageStateBarSharkHead.get(), state == FishState::Rampage);
  Show(FishTiredStateBarSharkHead.get(), state == FishState::Tired);
}

// Rebuilds the whirlpools of the current lap only. It reads TrackNum, MechanismDic and the fish's
// lap length, so those must be set before the call. StartFishing calls it for lap 1 and ReelInStep
// on each new lap.
void FishingGameController::SetMechanismPosition() {
  if (whirlpoolLoadTarget) UGUITools::ClearCurrentChildren(whirlpoolLoadTarget.get());
  MechanismGameObjDic.clear();
  const float L = m_fishModel ? m_fishModel->SingleRoundLength : 0;
  // Without a lap length, 16 track points, a template or a parent no whirlpool is drawn; the
  // mechanisms still fire, because ReelInStep reads MechanismDic and not the objects.
  if (L <= 0 || TrackPositions.size() < 16 || !whirlpoolTemplate || !whirlpoolLoadTarget) return;
  for (const auto& [time, type] : MechanismDic) {
    // Keeps the times from the lap's start up to, but not including, its end: with L = 8 and
    // TrackNum = 2 that is 8 to 16, so a time of 8 belongs to lap 2. The 0.01 keeps an entry right
    // at the start from being lost to float rounding.
    if (type != 1 || time + 0.01f < L * (TrackNum - 1) || time >= L * TrackNum) continue;
    // Spreads the lap over 16 points. With L = 8, time 10.25 gives t = 20.5, so i = 4, j = 5 and f
    // = 0.5: halfway between points 4 and 5. Time 15.75 gives t = 31.5, where i = 15 and j wraps
    // to 0, closing the circle.
    const float t = time / L * 16;
    const int i = static_cast<int>(t) % 16, j = (static_cast<int>(t) + 1) % 16;
    const float f = std::fmod(t, 1.0f);
    const engine::Vector3 a = TrackPositions[i], b = TrackPositions[j];
    engine::GameObject* pool = engine::Instantiate(whirlpoolTemplate.get(), whirlpoolLoadTarget.get());
    pool->SetActive(true);
    pool->transform()->localPosition({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f});
    // Keyed by the very float from MechanismDic, so IntoMechanism finds the whirlpool again by an
    // exact match.
    MechanismGameObjDic[time] = engine::Ref<engine::GameObject>(pool);
  }
}

// The reel-in value needed for a catch. Endurance 1000, control 0.8, decreaser 0.1 and a critical
// multiplier of 2 give 1000 * 0.8 * 0.9 / 2 = 360. The multiplier also scales each tap in Tap, so
// 2 halves the target and doubles the taps.
float FishingGameController::Target() const {
  const float endurance = m_fishModel ? m_fishModel->FishEndurance : 0;
  const float control = m_rodModel ? m_rodModel->ControlForce : 0;
  return endurance * control * (1 - FishControlMultiDecreaser) / CriticalReelInMultiplier;
}

float FishingGameController::EscapeStartTime() const { return m_fishModel ? m_fishModel->EscapeStartTime : 0; }

// Puts display and round state back to the moment before a bite. It leaves roundSerial, the models
// and setHookState alone, so steps already queued for this round, such as the report of a catch,
// still run after it.
void FishingGameController::ResetAllFishingFlags() {
  SetPanel(SetHookPanel, true);
  SetPanel(ReelInPanel, false);
  if (ReelInBar) ReelInBar->SetToZero();
  if (EscapeBar) EscapeBar->SetToZero();
  for (auto* part : {ReelInBtn.get(), RippleParticle.get(), FloatImage.get(), NormalSetHookBtn.get(),
                     CriticalSetHookBtn.get(), shuihuaPart.get(), _FocusNoticeParticle.get(), _WarningNoticeParticle.get(),
                     SlowReelInShiningParticle.get(), FastReelInShiningParticle.get()})
    Show(part, false);
  Show(ReelInBar.get(), false);
  Show(EscapeBar.get(), false);
  Show(whirlpoolLoadTarget.get(), false);
  Show(fupiao.get(), false);
  if (FishingLineObj) {
    Show(FishingLineObj.get(), false);
    FishingLineObj->sizeDelta({55.5f, 840});
    FishingLineObj->localRotation(engine::Quaternion::identity());
  }
  SetHookStageTimer = 0;
  WaitingForBite = false;
  BiteHookTimer = ReelInStageTimer = ReelInValue = EscapeValue = FishRampageValue = 0;
  fishState = FishState::Normal;
  // With the stage idle and WaitingForBite off, OnFrame runs no step of the round until
  // StartFishing arms the next one.
  fishStage = FishStage::idle;
  FishRampageTimer = FishTiredTimer = KeyDownTimer = 0;
  ReelInBtnClicking = false;
  escapeShown = false;
  inCritical = false;
}

void FishingGameController::GetFishingEquiping() {
  auto fishing = FishingManager::gi();
  m_rodID = fishing ? fishing->EquipingRod() : 0;
  m_baitID = fishing ? fishing->EquipingBait() : 0;
  // Cleared before the early returns, so a round without a usable accessory has factors of 1 - 0 =
  // 1 and not those of the last round.
  FishControlMultiDecreaser = ToughnessMultiDecreaser = EscapeMultiDecreaser = 0;
  m_accessoryID = fishing ? fishing->EquipingAccessory() : 0;
  if (m_accessoryID == 0) return;
  auto accessories = FishAccessoryDB::gi();
  auto row = accessories ? accessories->GetDataById(m_accessoryID) : nullptr;
  if (!row) {
    engine::console::Error("找不到配饰 ID:" + std::to_string(m_accessoryID));
    return;
  }
  engine::OrderedMap<int32_t, float> effects;
  try {
    effects = Utils::ParseEncodedIntFloatDic(row->Parm1);
  } catch (const std::exception&) {
    engine::console::Error("FishingGameController: unreadable effects of accessory " + std::to_string(m_accessoryID));
  }
  // Other keys are ignored. The values are shares taken off: 0.2 under key 3 lets the escape value
  // grow at 80 percent of its rate. Unreadable effects leave the list empty and all three at 0.
  for (const auto& [key, value] : effects) {
    if (key == 1) FishControlMultiDecreaser = value;
    else if (key == 2) ToughnessMultiDecreaser = value;
    else if (key == 3) EscapeMultiDecreaser = value;
  }
}

void FishingGameController::StartFishing(int fishID) {
  // Raised first, so delayed steps of the previous round cannot fire into this one.
  ++roundSerial;
  ResetAllFishingFlags();
  GetFishingEquiping();
  m_fish_id = fishID;
  auto fishes = FishDB::gi();
  m_fishModel = fishes ? fishes->GetDataById(fishID) : nullptr;
  preFishRecord = nullptr;
  // A copy, not the shared pointer: AfterGotCallback needs the record as it stood before the
  // round, whatever happens to the manager's object meanwhile.
  if (auto fishing = FishingManager::gi())
    if (auto* record = fishing->fishRecords.Find(fishID); record && *record)
      preFishRecord = std::make_shared<FishRecordData>(**record);
  auto rods = FishingRodDB::gi();
  m_rodModel = rods ? rods->GetDataById(m_rodID) : nullptr;
  auto guide = PlayerGuideManager::gi();
  // InGuide comes first because it also proves the manager exists, which the call after it relies
  // on.
  const bool fishingGuide = InGuide() && guide->ProgressingGuideID() == kGuideFishing;
  // Set before the check below, so the guide's round works even when the player has no rod
  // equipped.
  if (fishingGuide) m_rodModel = std::make_shared<FishingRodModel>(fakeRod);
  if (!m_fishModel || !m_rodModel) {
    // Without the fish or the rod the round has no numbers: the server hears it quit, the screen goes back.
    engine::console::Error("FishingGameController: no round for fish " + std::to_string(fishID) + " with rod " +
                           std::to_string(m_rodID));
    // The reset above left the stage idle and no bite pending, so after this return OnFrame does
    // not reach the steps that use the missing models.
    Report(0);
    GoneBack();
    return;
  }
  // The name serves as folder and file: "a" loads "a/a_SkeletonData" below the hook folder. A name
  // that fails the check or does not load leaves the round without this animation; CatchSuccess
  // shows the parent object later.
  if (shanggouLoadTarget) {
    UGUITools::ClearCurrentChildren(shanggouLoadTarget.get());
    const std::string& hook = m_fishModel->HookAnimation;
    if (AssetName::IsPlain(hook, "FishingGameController: the hook animation"))
      if (auto* data = engine::resources::Load<engine::GameObject>(kHookFolder + hook + "/" + hook + "_SkeletonData"))
        engine::Instantiate(data, shanggouLoadTarget.get())->SetActive(true);
  }
  CriticalInterval = TimedPairs<float>(m_fishModel->CriticalDuration, "critical windows", fishID);
  // In the guide one window replaces the table's: it opens at 0.8 seconds and lasts 3, so it
  // closes at 3.8 plus CritialSetHookIncrease.
  if (fishingGuide) CriticalInterval = {{0.8f, 3.0f}};
  const float lap = m_fishModel->SingleRoundLength;
  // A fish whose lap is twice the authored length plays the track at half speed; without a lap
  // length it plays at normal speed.
  m_speed = lap > 0 ? DESIGNONECIRCLELENGTH / lap : 1;
  MechanismDic = TimedPairs<int>(m_fishModel->Mechanisms, "mechanisms", fishID);
  TrackNum = 1;
  SetMechanismPosition();
  Show(RippleParticle.get(), true);
  Show(fupiao.get(), true);
  if (fupiao && fupiao->animations.count("fupiaoFishIn")) {
    fupiao->SetAnimation(0, "fupiaoFishIn", false);
    engine::Ref<engine::SkeletonAnimation> floatRef = fupiao;
    // The float outlives the round, so old listeners are cleared or each round would add one more.
    // The name test below is needed because the listener also hears the other animations of the
    // float end.
    fupiao->completed.Clear();
    fupiao->completed.Add(engine::Delegate<const engine::SkeletonAnimation::TrackEntry&>(
        [floatRef](const engine::SkeletonAnimation::TrackEntry& entry) {
          if (floatRef && entry.name == "fupiaoFishIn" && floatRef->animations.count("fupiaoIdle"))
            floatRef->SetAnimation(0, "fupiaoIdle", true);
        }));
  }
  if (fupiao) {
    fupiao->eventRaised.Clear();
    fupiao->eventRaised.Add(engine::Delegate<const engine::SkeletonAnimation::TrackEntry&, const std::string&>(
        [self = engine::Ref<FishingGameController>(this)](const engine::SkeletonAnimation::TrackEntry&,
                                                            const std::string& name) {
          if (!self) return;
          if (name == "in_add") Play(self->fupiaoInParticle);
          else if (name == "move_add") Play(self->fupiaoMoveParticle);
        }));
  }
  StartRoutine(After(engine::Ref<FishingGameController>(this), fish_start_Sound_delay, roundSerial,
                     CallBack<>([] { PlaySound(kCastSound); }), &roundSerial));
  // Armed last, once the models are known to exist, because Bite reads m_fishModel without a
  // check.
  WaitingForBite = true;
}

// The steps stand in the order of a round, so a bite reaches SetHookStep within the same frame.
// Outside the hook stage its timer is held at 0, so each hook stage counts from the start. A step
// that ends the round sets the stage to idle, which skips the later ones.
void FishingGameController::OnFrame() {
  const float dt = engine::Time::deltaTime();
  if (WaitingForBite) Bite(dt);
  if (fishStage == FishStage::SetHook) SetHookStep(dt);
  else SetHookStageTimer = 0;
  if (fishStage == FishStage::ReelIn) ReelInStep(dt);
  if (fishStage != FishStage::idle) Readouts();
}

void FishingGameController::Readouts() {
  SetText(EscapingText.get(), "逃脱值：" + engine::FormatNumber(EscapeValue));
  SetText(ReelInText.get(), "捕获值： " + engine::FormatNumber(ReelInValue) + " / " + engine::FormatNumber(Target()));
  SetText(fishStateText.get(), std::string("鱼状态：") + StateName(fishState));
  SetText(RampageText.get(), "鱼狂暴值： " + engine::FormatNumber(FishRampageValue));
  SetText(ReelInstageTimerText.get(), "收线时长： " + engine::FormatNumber(ReelInStageTimer));
  SetText(TiredTimerText.get(), "疲劳时长： " + engine::FormatNumber(FishTiredTimer));
  SetText(RampageTimerText.get(), "狂暴时长： " + engine::FormatNumber(FishRampageTimer));
}

// Waits for the fish to bite. The bounds are counted in hundredths of a second with the upper one
// excluded: 2 and 4.5 become 200 and 450, and draws run from 2.00 to 4.49. A new draw is made each
// frame and compared with the growing timer, so the bite comes on the first frame whose timer
// reaches that frame's draw.
void FishingGameController::Bite(float dt) {
  std::vector<float> range;
  try {
    range = Utils::ParseEncodedFloatArray(m_fishModel->FishBiteHookTime);
  } catch (const std::exception&) {
    range.clear();
  }
  const int lo = range.empty() ? 0 : engine::mathf::TruncToInt(range[0] * 100);
  const int hi = range.size() < 2 ? lo : engine::mathf::TruncToInt(range[1] * 100);
  // An empty or reversed range waits its lower bound.
  randomFishBiteHookTime = hi > lo ? std::uniform_int_distribution<int>(lo, hi - 1)(random) : lo;
  if (BiteHookTimer >= randomFishBiteHookTime / 100.0f) {
    fishStage = FishStage::SetHook;
    // The id is kept so that BeginReelIn can cut the bite sound as soon as the player hooks.
    sethookEffectSoundId = PlaySound(kBiteSound);
    WaitingForBite = false;
    if (fupiao && fupiao->animations.count("fupiaoMove")) fupiao->SetAnimation(0, "fupiaoMove", true);
  }
  BiteHookTimer += dt;
}

void FishingGameController::SetHookStep(float dt) {
  if (SetHookStageTimer < m_fishModel->TotalSetHookTime) {
    // Both ends of a window count. A window of 0.8 with length 3 and an increase of 0.2 is
    // critical from 0.8 to 4.0 seconds; being inside one of several windows is enough. The result
    // is kept in a member because CriticalSetHook checks it again.
    inCritical = std::any_of(CriticalInterval.begin(), CriticalInterval.end(), [&](const auto& window) {
      return window.first <= SetHookStageTimer && SetHookStageTimer <= window.first + window.second + CritialSetHookIncrease;
    });
    Show(NormalSetHookBtn.get(), !inCritical);
    Show(CriticalSetHookBtn.get(), inCritical);
    if (inCritical) GuideEvent("FISH_PLAYER_GUIDE_CRITICAL_SET_HOOK");
    SetHookStageTimer += dt;
    return;
  }
  // The time ran out without a hook, which counts as a lost round.
  SetHookFail();
  PopupMessageManager::ShowInfo(119);
}

void FishingGameController::NormalSetHook() {
  // BeginReelIn leaves the hook stage at once, so a second press in the same round stops here. A
  // normal hook is also accepted inside a critical window.
  if (fishStage != FishStage::SetHook) return;
  // 1 is a normal hook and 2 a critical one; CatchSuccess passes the number on, while lost and
  // abandoned rounds report 0.
  setHookState = 1;
  BeginReelIn(false);
}

void FishingGameController::CriticalSetHook() {
  // The stored window state is checked as well as the stage, so a press that arrives when the
  // window has closed does not count as critical.
  if (fishStage != FishStage::SetHook || !inCritical) return;
  setHookState = 2;
  BeginReelIn(true);
}

void FishingGameController::BeginReelIn(bool critical) {
  // Idle while the float is pulled out: the hook countdown can no longer fail the round, and the
  // reel-in does not run yet.
  fishStage = FishStage::idle;
  Show(NormalSetHookBtn.get(), false);
  Show(CriticalSetHookBtn.get(), false);
  float pullOut = 0;
  if (fupiao && fupiao->animations.count("fupiaoFishOut")) {
    fupiao->SetAnimation(0, "fupiaoFishOut", false);
    // The animation's entry is its length in seconds. The count test comes first because
    // operator[] on a missing name would insert one.
    pullOut = fupiao->animations["fupiaoFishOut"];
  }
  Play(fupiaoInParticle);
  StopSound(sethookEffectSoundId);
  const int serial = roundSerial;
  // The float's pull-out plays first.
  StartRoutine(After(engine::Ref<FishingGameController>(this), pullOut + FupiaoOutWaitTime, serial, CallBack<>([this, critical] {
                       SetPanel(SetHookPanel, false);
                       SetPanel(ReelInPanel, true);
                       Show(SlowReelInShiningParticle.get(), true);
                       Show(FastReelInShiningParticle.get(), false);
                       fishStage = FishStage::ReelIn;
                       // Set anew in each round, so the bonus of an earlier critical hook does not
                       // carry over to a normal one.
                       CriticalReelInMultiplier = 1;
                       if (critical) {
                         auto constants = ConstantDB::gi();
                         auto row = constants ? constants->GetDataById("CriticalReelInMultiplier") : nullptr;
                         const float multiplier = row ? row->ValueFloat : 1;
                         // A multiplier of 0 or less would make the target endless or negative.
                         CriticalReelInMultiplier = multiplier > 0 ? multiplier : 1;
                         Messenger::DispatchEvent("FISH_PLAYER_GUIDE_START_FISHING");
                       }
                       Show(ReelInBtn.get(), true);
                       Show(RippleParticle.get(), false);
                       Show(FloatImage.get(), false);
                       Show(ReelInBar.get(), true);
                       Show(FishingLineObj.get(), true);
                       Show(shuihuaPart.get(), true);
                       Show(whirlpoolLoadTarget.get(), true);
                       PlayTimeline();
                     }),
                     &roundSerial));
}

void FishingGameController::ReelInStep(float dt) {
  // The due times are collected first and erased afterwards, since erasing inside the range loop
  // would invalidate its iterator. Erasing them makes each mechanism fire once, and a long frame
  // can fire several in order of time.
  std::vector<float> due;
  for (const auto& [time, type] : MechanismDic)
    if (ReelInStageTimer >= time) due.push_back(time);
  for (float time : due) IntoMechanism(time, MechanismDic[time]);
  for (float time : due) MechanismDic.erase(time);

  // Only a normal fish can go into a rampage. A mechanism that fired just above has already set
  // Tired, so it wins when both fall in one frame.
  if (FishRampageValue >= m_fishModel->FishRampageMAX && fishState == FishState::Normal) {
    Show(SlowReelInShiningParticle.get(), false);
    Show(FastReelInShiningParticle.get(), false);
    // Reset on entry because nothing resets it on the way out: neither the end of a rampage nor a
    // whirlpool that cuts one short.
    FishRampageTimer = 0;
    fishState = FishState::Rampage;
    GuideEvent("FISH_PLAYER_GUIDE_FISH_RAMPAGE");
  }
  // The same threshold starts the growth in StateStep, so the bar appears when the escape value
  // begins to rise. The flag makes this happen once per round.
  if (ReelInStageTimer >= EscapeStartTime() && !escapeShown) {
    escapeShown = true;
    Show(EscapeBar.get(), true);
    GuideEvent("FISH_PLAYER_GUIDE_FISH_START_RUNNING");
  }
  StateStep(dt);
  const float lap = m_fishModel->SingleRoundLength;
  // With a lap of 8, passing 8 seconds starts lap 2 and places the whirlpools of 8 to 16. The
  // timer stands still while the fish is tired, so laps stay in step with the paused track.
  if (lap > 0 && ReelInStageTimer > lap * TrackNum) {
    ++TrackNum;
    SetMechanismPosition();
  }
  {
    // Both bars are drawn against the same target and can be compared by eye: with a target of
    // 360, a reel-in of 180 shows 0.5 and an escape value of 90 shows 0.25. The fish is lost when
    // the second passes the first.
    const float target = Target();
    // A zero target has nothing to fill: the bars show full rather than a division by zero.
    if (ReelInBar) ReelInBar->ExpPercentage = target > 0 ? ReelInValue / target : 1.0f;
    if (EscapeBar) EscapeBar->ExpPercentage = target > 0 ? EscapeValue / target : 1.0f;
  }

  // Runs in all three states. A decrease of 10 with toughness 1 and a decreaser of 0.2 costs 8 per
  // second, or 0.16 in a frame of 0.02 seconds. A larger toughness factor means a faster loss.
  const float decay = dt * m_fishModel->ConstantReelInDecrease * m_rodModel->RodToughness * (1 - ToughnessMultiDecreaser);
  ReelInValue = std::max(0.0f, ReelInValue - decay);
  const float target = Target();
  // The catch is tested before the loss, so a frame that meets both is a win. The loss needs a
  // strictly larger escape value; otherwise the round would end at once, while both are still 0.
  if (ReelInValue >= target) {
    SetText(winlostText.get(), "游戏胜利");
    CatchSuccess();
  } else if (EscapeValue > ReelInValue) {
    SetText(winlostText.get(), "游戏失败");
    PopupMessageManager::ShowInfo(120);
    CatchFail();
  }
}

// Applies the look of a newly entered state, then advances its values and timers. It works on the
// state as it was at the start of the call; a change made further down takes effect in the next
// frame.
void FishingGameController::StateStep(float dt) {
  const FishState state = fishState;
  if (state != LastFrameFishState) {
    ShowFishState(state);
    if (state == FishState::Normal) {
      Show(SlowReelInShiningParticle.get(), true);
      Show(FastReelInShiningParticle.get(), false);
      if (FishingTrackTimeline && FishingTrackTimeline->state() == engine::TimelineState::Paused) FishingTrackTimeline->Resume();
    } else if (state == FishState::Rampage) {
      Show(SlowReelInShiningParticle.get(), false);
      Show(FastReelInShiningParticle.get(), false);
      Show(_FocusNoticeParticle.get(), false);
      Show(_WarningNoticeParticle.get(), true);
      if (FishingTrackTimeline && FishingTrackTimeline->state() == engine::TimelineState::Paused) FishingTrackTimeline->Resume();
    } else {
      Show(SlowReelInShiningParticle.get(), false);
      Show(FastReelInShiningParticle.get(), true);
      Show(_FocusNoticeParticle.get(), true);
      Show(_WarningNoticeParticle.get(), false);
      if (FishingTrackTimeline && FishingTrackTimeline->state() == engine::TimelineState::Playing) FishingTrackTimeline->Pause();
    }
  }
  // Being tired wipes the rampage value once, on entry, so a whirlpool reached shortly before a
  // rampage puts it off. LastFrameFishState still holds the previous state here.
  if (state == FishState::Tired && LastFrameFishState != FishState::Tired) FishRampageValue = 0;
  // Shared by Normal and Rampage; a tired fish gains neither value. A rate of 20 with a decreaser
  // of 0.25 adds 15 per second to the escape value. The accessory does not slow the rampage value.
  auto grow = [&] {
    if (ReelInStageTimer >= EscapeStartTime()) {
      EscapeValue += dt * m_fishModel->NormalEscapeIncreaseRate * (1 - EscapeMultiDecreaser);
      FishRampageValue += dt * m_fishModel->FishRampageIncreaseRate;
    }
  };
  switch (state) {
    case FishState::Normal:
      grow();
      HoldRepeat(false, dt);
      ReelInStageTimer += dt;
      break;
    case FishState::Rampage:
      if (FishRampageTimer >= m_fishModel->FishRampageDuration) {
        Show(_FocusNoticeParticle.get(), false);
        Show(_WarningNoticeParticle.get(), false);
        // Without this the value would still be at its maximum, and ReelInStep would start the
        // next rampage in the following frame.
        FishRampageValue = 0;
        fishState = FishState::Normal;
      } else {
        grow();
        HoldRepeat(true, dt);
        FishRampageTimer += dt;
      }
      ReelInStageTimer += dt;
      break;
    // ReelInStageTimer is not advanced here, so mechanisms, laps and the start of the escape all
    // wait until the fish has recovered.
    case FishState::Tired:
      if (FishTiredTimer >= m_fishModel->FishTiredDuration) {
        Show(SlowReelInShiningParticle.get(), true);
        Show(FastReelInShiningParticle.get(), false);
        Show(_FocusNoticeParticle.get(), false);
        fishState = FishState::Normal;
        FishTiredTimer = 0;
      } else {
        HoldRepeat(false, dt);
        FishTiredTimer += dt;
      }
      break;
  }
  // Stores the state this frame began with, not fishState: if the switch has just changed it, the
  // next frame still sees a difference and updates the bar, particles and track.
  LastFrameFishState = state;
}

// Turns a held button into repeated taps, at most one per frame. ReelInKeyDown has already made
// the first tap and zeroed the timer.
void FishingGameController::HoldRepeat(bool rampage, float dt) {
  if (!ReelInBtnClicking) return;
  if (KeyDownTimer >= CLICKINGINTERVAL) {
    Tap(rampage);
    // Subtracting keeps the overshoot: with an interval of, say, 0.25 a timer of 0.27 goes on from
    // 0.02, so the tap rate does not depend on the frame rate as long as frames are shorter than
    // the interval.
    KeyDownTimer -= CLICKINGINTERVAL;
  }
  KeyDownTimer += dt;
}

void FishingGameController::Tap(bool rampage) {
  const float rate = m_rodModel ? m_rodModel->NormalReelInIncreaseRate : 0;
  // With a rate of 50, a rampage multiplier of 0.5 and a critical multiplier of 2, a tap gives 100
  // normally and 50 in a rampage. A rampage tap also adds a flat amount to the escape value, which
  // the accessory does not reduce.
  if (rampage) {
    ReelInValue += rate * m_fishModel->RampageReelInIncreaseMultiplier * CriticalReelInMultiplier;
    EscapeValue += m_fishModel->RampageEscapeIncreaseRateOnReelIn;
  } else {
    ReelInValue += rate * CriticalReelInMultiplier;
  }
  if (reelRotate) reelRotate->OnReelClick();
}

void FishingGameController::IntoMechanism(float time, int type) {
  // Other types have no effect, but ReelInStep still erases them.
  if (type != 1) return;
  MechanismSound = PlaySound(kVortexSound);
  // Takes hold from any state, so a whirlpool also ends a rampage.
  fishState = FishState::Tired;
  FishTiredTimer = 0;
  // The whirlpool goes shortly after the tired state it caused: a duration of 3 removes it after
  // 3.05 seconds. It leaves the dictionary now but stays on screen, and the Ref is tested at the
  // end because SetMechanismPosition may have cleared it by then.
  if (auto placed = MechanismGameObjDic.find(time); placed != MechanismGameObjDic.end()) {
    engine::Ref<engine::GameObject> pool = placed->second;
    MechanismGameObjDic.erase(placed);
    StartRoutine(After(engine::Ref<FishingGameController>(this), m_fishModel->FishTiredDuration + 0.05f, roundSerial,
                       CallBack<>([this, pool] {
                         StopSound(MechanismSound);
                         if (pool) engine::Object::Destroy(pool.get());
                       }),
                       &roundSerial));
  }
  GuideEvent("FISH_PLAYER_GUIDE_FISH_TIRED");
}

void FishingGameController::ReelInKeyDown() {
  if (fishStage != FishStage::ReelIn) return;
  ReelInBtnClicking = !InGuide();  // no hold repeats in a guide; every tap still counts
  // The flag stays up until the clip's end callback, so quick taps do not stack the wheel sound. A
  // failed start gives -1 and leaves it down, so the next tap tries again.
  if (!fishwheelPlaying) {
    engine::Ref<FishingGameController> self(this);
    fishwheelPlaying = PlaySound(kWheelSound, CallBack<>([self] {
                         if (self) self->fishwheelPlaying = false;
                       })) >= 0;
  }
  // Zeroed so the first repeat comes a full interval after this press. The tap only changes the
  // values; whether it wins is decided in the next ReelInStep.
  KeyDownTimer = 0;
  SetReelSprites(true);
  Tap(fishState == FishState::Rampage);
}

// Has no stage check, unlike the press: a finger lifted after the round ended must still put the
// released sprites back.
void FishingGameController::ReelInKeyUp() {
  ReelInBtnClicking = false;
  SetReelSprites(false);
}

// Ends a won round. The reset stops the reel-in at once, so the win cannot be reached twice; the
// report follows 0.1 seconds later and is dropped if a quit or a new round comes first.
void FishingGameController::CatchSuccess() {
  const int serial = roundSerial;
  const int state = setHookState;
  ResetAllFishingFlags();
  Show(shanggouLoadTarget.get(), true);
  PlaySound(kFinishSound);
  StartRoutine(After(engine::Ref<FishingGameController>(this), 0.1f, serial, CallBack<>([this, state] {
                       // A test round is not reported; the fail event simply ends it for the
                       // listeners.
                       if (isTestingMode) {
                         Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL");
                         return;
                       }
                       auto fishing = FishingManager::gi();
                       if (!fishing) return;
                       // The catch is the account's either way; its panel and the round's end belong to
                       // the opening that played it (the screen listens on the bus while closed too).
                       Opening<FishingGameController> self = this;
                       // The first callback takes the result, the second sends the screen back
                       // when no result comes.
                       fishing->CatchSuccess(
                           m_fishingSpaceID, state, CallBack<SingleFishingResult>([self](SingleFishingResult result) {
                             if (self) {
                               self->AfterGotCallback(result);
                               return;
                             }
                             // Left before the answer: what the catch brought is still told, as a tip.
                             std::vector<std::shared_ptr<Resource>> rewards;
                             for (const auto& r : result.FishingRewards)
                               rewards.push_back(std::make_shared<Resource>(static_cast<ResourceType>(r.ItemType),
                                                                            r.Amount, r.ItemID));
                             if (!rewards.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {rewards});
                           }),
                           CallBack<>([self] {
                             if (self) self->GoneBack();
                           }));
                     }),
                     &roundSerial));
}

// Tells the manager how the round ended without waiting for an answer; the callers here pass 0,
// for a lost, abandoned or impossible round.
void FishingGameController::Report(int result) {
  if (auto fishing = FishingManager::gi()) fishing->CatchSuccess(m_fishingSpaceID, result);
}

void FishingGameController::CatchFail() {
  setHookState = 0;
  Report(0);
  ResetAllFishingFlags();
  // Sent last, so a listener that starts the next round at once does not have it wiped by the
  // reset above.
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL");
}

void FishingGameController::SetHookFail() { CatchFail(); }

// Ends the round on request from the bus. Raising the serial drops what is still queued, such as
// the switch to the reel-in. No event is sent back, unlike in CatchFail.
void FishingGameController::QuitFishing() {
  ++roundSerial;
  setHookState = 0;
  Report(0);
  ResetAllFishingFlags();
}

// The screen's way back to its preparation: the round ended without a result to show.
void FishingGameController::GoneBack() {
  // CatchFail sends the same event without this flag. It is up only during the dispatch, so code
  // running inside it can tell a handed-back round from a lost fish.
  handingBack = true;
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL");
  handingBack = false;
}

void FishingGameController::AfterGotCallback(const SingleFishingResult& result) {
  const char* mismatch = "为毛钓鱼前后的鱼ID不一样？？？？？？？？？？？";
  if (m_fish_id != result.FishID) engine::console::Error(mismatch);
  // Without an earlier record the fish is new. A record with amount 0 also leaves it new, and a
  // first catch does not count as a record. With a best of 40, a catch of 40 is no record and 41
  // is. A record of another fish clears both flags.
  bool newFish = true, newRecord = false;
  if (preFishRecord) {
    if (preFishRecord->fish_id() != result.FishID) {
      engine::console::Error(mismatch);
      newFish = false;
    } else if (preFishRecord->amount() >= 1) {
      newFish = false;
      // Against the record taken at the start: the server's record push may already hold this catch.
      newRecord = preFishRecord->max_size() < result.FishSize;
    }
  }
  Fish fish;
  fish.id = result.FishID;
  fish.length = result.FishSize;
  // A length outside all bands gives 0, which is FishSize::None and is named "0" by SizeName.
  fish.size = static_cast<Fish::FishSize>(Fish::GetSizeBaseOnLength(result.FishID, result.FishSize));
  fish.newFish = newFish;
  fish.newRecord = newRecord;
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_SUCCESS", FishViewSingleResult{fish, result});
  // The panel is optional and filled after the event. Its special mark uses the same test as the
  // manual's crown, but for this catch's length instead of the best one.
  if (m_fishGotPanel) {
    auto fishes = FishDB::gi();
    auto row = fishes ? fishes->GetDataById(result.FishID) : nullptr;
    m_fishGotPanel->LoadFish(result.FishID, Fish::SizeName(static_cast<int>(fish.size)),
                             row && fish.length >= row->SpecialSize, newFish, newRecord, fish.length, result);
  }
}

}  // namespace varel::game
