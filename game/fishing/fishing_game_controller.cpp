#include "game/fishing/fishing_game_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "game/fishing/fishing_manager.h"
#include "game/guide/player_guide_manager.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

namespace {

bool InGuide() {
  auto guide = PlayerGuideManager::gi();
  return guide && guide->isInGuideProgressing();
}

void GuideEvent(const char* name) {
  if (InGuide()) Messenger::DispatchEvent(name);
}

// A cell that does not read as pairs gives none; negative times are no moment of a round.
template <class V>
std::map<float, V> TimedPairs(const std::string& cell, const char* what, int fishId) {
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

engine::Routine After(engine::Ref<FishingGameController> self, float seconds, int serial, CallBack<> step,
                      const int* current) {
  co_await engine::WaitSeconds{seconds};
  if (self && *current == serial) step();
}

}  // namespace

FishingGameController::FishingGameController()
    : random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  fakeRod.Id = 220001;
  fakeRod.RodLevel = 1;
  fakeRod.NormalReelInIncreaseRate = 50;
  fakeRod.RodToughness = 1;
  fakeRod.ControlForce = 1;
  fakeRod.FishingCork = "fupiao_01";
}

void FishingGameController::OnEnabled() {
  Messenger::AddEventListener("FISHING_SINGLE_GAME_START", this,
                              CallBack<int>([this](int fishID) { StartFishing(fishID); }));
  Messenger::AddEventListener("FISHING_SINGLE_GAME_QUIT", this, CallBack<>([this] { QuitFishing(); }));
}

void FishingGameController::OnDisabled() { Messenger::ClearListener(this); }

float FishingGameController::Target() const {
  const float endurance = m_fishModel ? m_fishModel->FishEndurance : 0;
  const float control = m_rodModel ? m_rodModel->ControlForce : 0;
  return endurance * control * (1 - FishControlMultiDecreaser) / CriticalReelInMultiplier;
}

float FishingGameController::EscapeStartTime() const { return m_fishModel ? m_fishModel->EscapeStartTime : 0; }

void FishingGameController::ResetAllFishingFlags() {
  SetHookStageTimer = 0;
  WaitingForBite = false;
  BiteHookTimer = ReelInStageTimer = ReelInValue = EscapeValue = FishRampageValue = 0;
  fishState = FishState::Normal;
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
  for (const auto& [key, value] : effects) {
    if (key == 1) FishControlMultiDecreaser = value;
    else if (key == 2) ToughnessMultiDecreaser = value;
    else if (key == 3) EscapeMultiDecreaser = value;
  }
}

void FishingGameController::StartFishing(int fishID) {
  ++roundSerial;
  ResetAllFishingFlags();
  GetFishingEquiping();
  m_fish_id = fishID;
  auto fishes = FishDB::gi();
  m_fishModel = fishes ? fishes->GetDataById(fishID) : nullptr;
  preFishRecord = nullptr;
  if (auto fishing = FishingManager::gi())
    if (auto* record = fishing->fishRecords.Find(fishID); record && *record)
      preFishRecord = std::make_shared<FishRecordData>(**record);
  auto rods = FishingRodDB::gi();
  m_rodModel = rods ? rods->GetDataById(m_rodID) : nullptr;
  auto guide = PlayerGuideManager::gi();
  const bool fishingGuide = InGuide() && guide->ProgressingGuideID() == kGuideFishing;
  if (fishingGuide) m_rodModel = std::make_shared<FishingRodModel>(fakeRod);
  if (!m_fishModel || !m_rodModel) {
    // Without the fish or the rod the round has no numbers: the server hears it quit, the screen goes back.
    engine::console::Error("FishingGameController: no round for fish " + std::to_string(fishID) + " with rod " +
                           std::to_string(m_rodID));
    Report(0);
    GoneBack();
    return;
  }
  CriticalInterval = TimedPairs<float>(m_fishModel->CriticalDuration, "critical windows", fishID);
  if (fishingGuide) CriticalInterval = {{0.8f, 3.0f}};
  const float lap = m_fishModel->SingleRoundLength;
  m_speed = lap > 0 ? DESIGNONECIRCLELENGTH / lap : 1;
  MechanismDic = TimedPairs<int>(m_fishModel->Mechanisms, "mechanisms", fishID);
  TrackNum = 1;
  WaitingForBite = true;
}

void FishingGameController::OnFrame() {
  const float dt = engine::Time::deltaTime();
  if (WaitingForBite) Bite(dt);
  if (fishStage == FishStage::SetHook) SetHookStep(dt);
  else SetHookStageTimer = 0;
  if (fishStage == FishStage::ReelIn) ReelInStep(dt);
}

void FishingGameController::Bite(float dt) {
  std::vector<float> range;
  try {
    range = Utils::ParseEncodedFloatArray(m_fishModel->FishBiteHookTime);
  } catch (const std::exception&) {
    range.clear();
  }
  const int lo = range.empty() ? 0 : static_cast<int>(range[0] * 100);
  const int hi = range.size() < 2 ? lo : static_cast<int>(range[1] * 100);
  // An empty or reversed range waits its lower bound.
  randomFishBiteHookTime = hi > lo ? std::uniform_int_distribution<int>(lo, hi - 1)(random) : lo;
  if (BiteHookTimer >= randomFishBiteHookTime / 100.0f) {
    fishStage = FishStage::SetHook;
    WaitingForBite = false;
  }
  BiteHookTimer += dt;
}

void FishingGameController::SetHookStep(float dt) {
  if (SetHookStageTimer < m_fishModel->TotalSetHookTime) {
    inCritical = std::any_of(CriticalInterval.begin(), CriticalInterval.end(), [&](const auto& window) {
      return window.first <= SetHookStageTimer && SetHookStageTimer <= window.first + window.second + CritialSetHookIncrease;
    });
    if (inCritical) GuideEvent("FISH_PLAYER_GUIDE_CRITICAL_SET_HOOK");
    SetHookStageTimer += dt;
    return;
  }
  SetHookFail();
  PopupMessageManager::ShowInfo(119);
}

void FishingGameController::NormalSetHook() {
  if (fishStage != FishStage::SetHook) return;
  setHookState = 1;
  BeginReelIn(false);
}

void FishingGameController::CriticalSetHook() {
  if (fishStage != FishStage::SetHook || !inCritical) return;
  setHookState = 2;
  BeginReelIn(true);
}

void FishingGameController::BeginReelIn(bool critical) {
  fishStage = FishStage::idle;
  const int serial = roundSerial;
  // The float's pull-out plays first.
  StartRoutine(After(engine::Ref<FishingGameController>(this), FupiaoOutWaitTime, serial, CallBack<>([this, critical] {
                       fishStage = FishStage::ReelIn;
                       CriticalReelInMultiplier = 1;
                       if (critical) {
                         auto constants = ConstantDB::gi();
                         auto row = constants ? constants->GetDataById("CriticalReelInMultiplier") : nullptr;
                         const float multiplier = row ? row->ValueFloat : 1;
                         // A multiplier of 0 or less would make the target endless or negative.
                         CriticalReelInMultiplier = multiplier > 0 ? multiplier : 1;
                         Messenger::DispatchEvent("FISH_PLAYER_GUIDE_START_FISHING");
                       }
                     }),
                     &roundSerial));
}

void FishingGameController::ReelInStep(float dt) {
  std::vector<float> due;
  for (const auto& [time, type] : MechanismDic)
    if (ReelInStageTimer >= time) due.push_back(time);
  for (float time : due) IntoMechanism(time, MechanismDic[time]);
  for (float time : due) MechanismDic.erase(time);

  if (FishRampageValue >= m_fishModel->FishRampageMAX && fishState == FishState::Normal) {
    FishRampageTimer = 0;
    fishState = FishState::Rampage;
    GuideEvent("FISH_PLAYER_GUIDE_FISH_RAMPAGE");
  }
  if (ReelInStageTimer >= EscapeStartTime() && !escapeShown) {
    escapeShown = true;
    GuideEvent("FISH_PLAYER_GUIDE_FISH_START_RUNNING");
  }
  StateStep(dt);
  const float lap = m_fishModel->SingleRoundLength;
  if (lap > 0 && ReelInStageTimer > lap * TrackNum) ++TrackNum;

  const float decay = dt * m_fishModel->ConstantReelInDecrease * m_rodModel->RodToughness * (1 - ToughnessMultiDecreaser);
  ReelInValue = std::max(0.0f, ReelInValue - decay);
  const float target = Target();
  if (ReelInValue >= target) {
    CatchSuccess();
  } else if (EscapeValue > ReelInValue) {
    PopupMessageManager::ShowInfo(120);
    CatchFail();
  }
}

void FishingGameController::StateStep(float dt) {
  const FishState state = fishState;
  if (state == FishState::Tired && LastFrameFishState != FishState::Tired) FishRampageValue = 0;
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
        FishRampageValue = 0;
        fishState = FishState::Normal;
      } else {
        grow();
        HoldRepeat(true, dt);
        FishRampageTimer += dt;
      }
      ReelInStageTimer += dt;
      break;
    case FishState::Tired:
      if (FishTiredTimer >= m_fishModel->FishTiredDuration) {
        fishState = FishState::Normal;
        FishTiredTimer = 0;
      } else {
        HoldRepeat(false, dt);
        FishTiredTimer += dt;
      }
      break;
  }
  LastFrameFishState = state;
}

void FishingGameController::HoldRepeat(bool rampage, float dt) {
  if (!ReelInBtnClicking) return;
  if (KeyDownTimer >= CLICKINGINTERVAL) {
    Tap(rampage);
    KeyDownTimer -= CLICKINGINTERVAL;
  }
  KeyDownTimer += dt;
}

void FishingGameController::Tap(bool rampage) {
  const float rate = m_rodModel ? m_rodModel->NormalReelInIncreaseRate : 0;
  if (rampage) {
    ReelInValue += rate * m_fishModel->RampageReelInIncreaseMultiplier * CriticalReelInMultiplier;
    EscapeValue += m_fishModel->RampageEscapeIncreaseRateOnReelIn;
  } else {
    ReelInValue += rate * CriticalReelInMultiplier;
  }
  if (reelRotate) reelRotate->OnReelClick();
}

void FishingGameController::IntoMechanism(float, int type) {
  if (type != 1) return;
  fishState = FishState::Tired;
  FishTiredTimer = 0;
  GuideEvent("FISH_PLAYER_GUIDE_FISH_TIRED");
}

void FishingGameController::ReelInKeyDown() {
  if (fishStage != FishStage::ReelIn) return;
  ReelInBtnClicking = !InGuide();  // no hold repeats in a guide; every tap still counts
  KeyDownTimer = 0;
  Tap(fishState == FishState::Rampage);
}

void FishingGameController::ReelInKeyUp() { ReelInBtnClicking = false; }

void FishingGameController::CatchSuccess() {
  const int serial = roundSerial;
  const int state = setHookState;
  ResetAllFishingFlags();
  StartRoutine(After(engine::Ref<FishingGameController>(this), 0.1f, serial, CallBack<>([this, state] {
                       if (isTestingMode) {
                         Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL");
                         return;
                       }
                       auto fishing = FishingManager::gi();
                       if (!fishing) return;
                       engine::Ref<FishingGameController> self(this);
                       fishing->CatchSuccess(
                           m_fishingSpaceID, state, CallBack<SingleFishingResult>([self](SingleFishingResult result) {
                             if (self) self->AfterGotCallback(result);
                           }),
                           CallBack<>([self] {
                             if (self) self->GoneBack();
                           }));
                     }),
                     &roundSerial));
}

void FishingGameController::Report(int result) {
  if (auto fishing = FishingManager::gi()) fishing->CatchSuccess(m_fishingSpaceID, result);
}

void FishingGameController::CatchFail() {
  setHookState = 0;
  Report(0);
  ResetAllFishingFlags();
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL");
}

void FishingGameController::SetHookFail() { CatchFail(); }

void FishingGameController::QuitFishing() {
  ++roundSerial;
  setHookState = 0;
  Report(0);
  ResetAllFishingFlags();
}

// The screen's way back to its preparation: the round ended without a result to show.
void FishingGameController::GoneBack() { Messenger::DispatchEvent("FISHING_SINGLE_GAME_FAIL"); }

void FishingGameController::AfterGotCallback(const SingleFishingResult& result) {
  const char* mismatch = "为毛钓鱼前后的鱼ID不一样？？？？？？？？？？？";
  if (m_fish_id != result.FishID) engine::console::Error(mismatch);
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
  fish.size = static_cast<Fish::FishSize>(Fish::GetSizeBaseOnLength(result.FishID, result.FishSize));
  fish.newFish = newFish;
  fish.newRecord = newRecord;
  Messenger::DispatchEvent("FISHING_SINGLE_GAME_SUCCESS", FishViewSingleResult{fish, result});
}

}  // namespace varel::game
