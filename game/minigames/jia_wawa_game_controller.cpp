/*
 * Runs a claw machine round as a chain of phases: GameInit sets up Idle with the prize parade, the
 * server's answer to GameStart leads to Starting, two timelines lead to Playing, and the countdown
 * or a closing screen leads to Ending. OnTimelineStopped turns a timeline's stop into its After
 * step, which first checks the phase or clawDown, so a stop at the wrong moment changes nothing.
 * Where a timeline is not set, the caller runs that step itself. Slots circulate through
 * WaitingDollChildIndex: a belt routine takes one, Launch moves it, and the end of its tween gives
 * it back.
 */
#include "game/minigames/jia_wawa_game_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/constant_db.h"
#include "core/audio_manager.h"
#include "core/utils/cells.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "game/minigames/claw_move.h"
#include "game/minigames/jia_wawa_view.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

using parts::Show;

namespace {

void Sound(const char* name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}
// An id below zero means no sound was started, so callers may pass their id fields without
// checking them.
void Stop(int id) {
  if (auto audio = AudioManager::gi(); audio && id >= 0) audio->StopSound(id);
}
// Pads 0 to 9 only: 7 gives "07", 12 gives "12", and a negative number is left as it is.
std::string TwoDigits(int n) { return n < 10 && n >= 0 ? "0" + std::to_string(n) : std::to_string(n); }

}  // namespace

void GameDollPrefab::SetDollPrefeb(const PTGameElement& element) {
  if (Icon) Icon->sprite(SpriteLoader::LoadPTGameElementIcon(element));
  if (CountText) CountText->text(std::to_string(element.ncount()));
}

// Null for an index outside the children present, which may be fewer than kSlots, or for a child
// without the component; callers check before use.
GameDollPrefab* JiaWawaGameController::Slot(int index) const {
  if (!DollPrefabList || index < 0 || index >= DollPrefabList->childCount()) return nullptr;
  return DollPrefabList->GetChild(index)->gameObject()->GetComponent<GameDollPrefab>();
}

// Slots are hidden by alpha and stay active, so a hidden slot keeps moving and its tween still
// hands it back at the end of the belt.
void JiaWawaGameController::SetSlotAlpha(int index, float alpha) const {
  if (!DollPrefabList || index < 0 || index >= DollPrefabList->childCount()) return;
  if (auto* group = DollPrefabList->GetChild(index)->gameObject()->GetComponent<engine::CanvasGroup>())
    group->alpha(alpha);
}

void JiaWawaGameController::OnTimelineStopped(engine::TimelinePlayer* which) {
  // An unset timeline reference also gives null, so without this check a null argument would match
  // the first unset one and run its step.
  if (!which) return;
  if (which == ToubiTimeline.get()) AfterToubiTimeline();
  else if (which == GameStartTimeLine.get()) AfterGameStartTimeline();
  else if (which == GameEndTimeLine.get()) AfterGameEndTimeline();
  else if (which == ClawDownTimeline.get()) AfterClawDownTimeline();
  else if (which == CatchSuccessClawUpTimeline.get()) AfterSuccessClawUpTimeline();
  else if (which == CatchEmptyClawUpTimeline.get() || which == CatchFailClawUpTimeline.get()) AfterClawUpTimeline();
}

// Adding and removing use the same binding of object and method, so Remove can find what Add put
// in. ItemGotTimeline is not in the list: its stop moves nothing on.
void JiaWawaGameController::Subscribe(bool on) {
  auto handler = ENGINE_BIND(this, JiaWawaGameController::OnTimelineStopped);
  for (auto* timeline : {ToubiTimeline.get(), GameStartTimeLine.get(), GameEndTimeLine.get(), ClawDownTimeline.get(),
                         CatchEmptyClawUpTimeline.get(), CatchFailClawUpTimeline.get(),
                         CatchSuccessClawUpTimeline.get()}) {
    if (!timeline) continue;
    if (on) timeline->stopped.Add(handler);
    else timeline->stopped.Remove(handler);
  }
}

void JiaWawaGameController::OnEnabled() {
  for (auto* finger : {ZhuaLeft.get(), ZhuaRight.get()})
    if (finger) finger->localRotation(engine::Quaternion::identity());
  Subscribe(true);
  // The configured game time replaces the default before a game can use it. It sets both the
  // countdown and the spacing of the dolls in randomADollList.
  if (auto row = ConstantDB::gi() ? ConstantDB::gi()->GetDataById("ClawMachineGameTime") : nullptr)
    TotalGameTime = static_cast<float>(row->Value);
  else
    engine::console::Error("JiaWawaGameController: no ClawMachineGameTime, the game keeps " +
                           std::to_string(static_cast<int>(TotalGameTime)) + " s");
  if (GameStartParticle) {
    GameStartParticle->gameObject()->SetActive(true);
    GameStartParticle->Play();
  }
  delaySound(dengshanshuoDelayTime, "Claw/sound_effect_ClawBlink.ogg");
}

void JiaWawaGameController::OnDisabled() {
  Subscribe(false);
  // A screen taken away over a game (a scene change clears it) still ends the game: the server would keep it
  // open, and no later start would be sent.
  if (InGame()) ReportGame();
}

// The wait and the name go in as parameters, not captures: a coroutine keeps its parameters in its
// own frame, while the captures die with the temporary lambda. The name is held as a bare pointer,
// so it must outlive the wait, as a string literal does.
void JiaWawaGameController::delaySound(float seconds, const char* sound) {
  StartRoutine([](float wait, const char* name) -> engine::Routine {
    co_await engine::WaitSeconds{wait};
    Sound(name);
  }(seconds, sound));
}

// Stops the feeding of the belt only. Dolls already launched are moved by their tweens, which a
// caller has to kill separately through tweenlist.
void JiaWawaGameController::StopBelt() {
  for (auto& routine : beltRoutines)
    if (routine) StopRoutine(routine);
  beltRoutines.clear();
}

// Refills the queue with 0 to 5 whatever was in it. A tween still running would later push its
// slot a second time, which is why GameInit and RandomDollAndStartAnime kill the tweens first.
void JiaWawaGameController::FreeAllSlots() {
  WaitingDollChildIndex.clear();
  for (int i = 0; i < kSlots; ++i) WaitingDollChildIndex.push_back(i);
}

// Brings the machine to its idle state: claw reset, belt cleared, coin panel shown, control panel
// hidden, and the parade list rebuilt from the configured rewards.
void JiaWawaGameController::GameInit() {
  if (m_clawMove) m_clawMove->ResetClaw();
  StopBelt();
  // Killed without completing, so OnComplete does not run and no slot is pushed into the queue
  // that is refilled just below.
  for (auto& tween : tweenlist)
    if (tween) tween->Kill(false);
  tweenlist.clear();
  FreeAllSlots();
  engine::Time::timeScale(1);
  Show(TicketCountText.get(), true);
  if (CountDownText) {
    if (auto* group = CountDownText->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
    Show(CountDownText.get(), false);
  }
  if (ToubiKouPanel) {
    ToubiKouPanel->SetActive(true);
    ToubiKouPanel->transform()->localPosition({0, 0, 0});
  }
  if (GameControllerPanel) GameControllerPanel->SetActive(false);
  Show(ItemGotTimeline.get(), false);
  NoneGameShowingDollList.clear();
  auto row = ConstantDB::gi() ? ConstantDB::gi()->GetDataById("ClawMachineRewardDisplay") : nullptr;
  if (!row) engine::console::Error("JiaWawaGameController: no ClawMachineRewardDisplay, the belt stays empty");
  int position = 0;
  // Rewards are separated by '|' and the parts of one reward by '_'. Here doll_id is merely the
  // position in the list, not an id from the server.
  for (const PTGameElement& element : Utils::ParseEncodedPTGameElementArray(row ? row->ValueStr : "", '|', '_')) {
    DollBall ball;
    ball.doll_id = position++;
    ball.pTGameElement = std::make_shared<PTGameElement>(element);
    NoneGameShowingDollList.push_back(ball);
  }
  phase = Phase::Idle;
  // Disowns a start still awaited: when its answer comes, the callback in GameStart sees the
  // cleared flag and ends that game instead of playing it.
  startAsked = false;
  StartNoneGameDollMoving();
}

void JiaWawaGameController::StartNoneGameDollMoving() {
  StopBelt();
  FreeAllSlots();
  for (int i = 0; i < kSlots; ++i) {
    if (auto* slot = Slot(i)) slot->transform()->localPosition(StartPoint);
    SetSlotAlpha(i, 0);
  }
  if (NoneGameShowingDollList.empty()) return;  // nothing to parade
  beltRoutines.push_back(StartRoutine(NoneGameStep()));
}

// Shows the element on the slot and sends it across the belt. The caller must already have taken
// the slot out of WaitingDollChildIndex.
void JiaWawaGameController::Launch(int slot, const PTGameElement& element) {
  SetSlotAlpha(slot, 1);
  auto* doll = Slot(slot);
  if (!doll) return;
  doll->SetDollPrefeb(element);
  doll->transform()->localPosition(StartPoint);
  // The tween may outlast the controller, so its callback holds a checked reference rather than a
  // bare this.
  engine::Ref<JiaWawaGameController> self(this);
  auto tween = engine::DoLocalMove(doll->transform(), EndPoint, MoveTimeCost);
  // Linear easing keeps the speed even: with the default points and time, 1300 units in 4 s is 325
  // units a second. Only on arrival does the slot become free again.
  tween->SetEase(engine::Ease::Linear).OnComplete([self, slot] {
    if (self) self->WaitingDollChildIndex.push_back(slot);
  });
  tweenlist.push_back(tween);
}

engine::Routine JiaWawaGameController::NoneGameStep() {
  // A belt without a free slot waits for one rather than dropping the doll.
  while (WaitingDollChildIndex.empty()) co_await engine::NextFrame{};
  const int slot = WaitingDollChildIndex.front();
  WaitingDollChildIndex.pop_front();
  DollBall entry = NoneGameShowingDollList.front();
  Launch(slot, *entry.pTGameElement);
  // The shown doll goes to the back, so the parade repeats: A B C becomes B C A. The list must not
  // be empty here, which StartNoneGameDollMoving ensures before starting the routine.
  NoneGameShowingDollList.pop_front();
  NoneGameShowingDollList.push_back(entry);
  co_await engine::WaitSeconds{noneGameBetween};
  // Each step starts the next as a new routine, and its handle must be kept in beltRoutines or
  // StopBelt could not stop the chain.
  beltRoutines.push_back(StartRoutine(NoneGameStep()));
}

// Both sides are asked because they finish separately: the end timeline may be over and the phase
// Idle while the server has yet to answer the report.
bool JiaWawaGameController::GameUnderWay() const {
  auto service = JiaWawaService::gi();
  return phase != Phase::Idle || (service && (service->GameOpen() || service->TicketAwaited()));
}

bool JiaWawaGameController::GameStart() {
  auto service = JiaWawaService::gi();
  if (!service || GameUnderWay()) return false;
  if (!m_JiaWawaView) {
    engine::console::Error("JiaWawaGameController: no screen names the machine to start");
    return false;
  }
  if (m_clawMove) m_clawMove->ResetClaw();
  Show(TicketCountText.get(), false);
  Opening<JiaWawaGameController> self = this;
  // Read once and captured, so that an answer arriving after the player has left ends the game on
  // the machine it was started for.
  const int machine = m_JiaWawaView->MachineID();
  startAsked = true;
  service->StartGame(machine, CallBack<int, JiaWawaService::Dolls, JiaWawaService::Dolls>(
                                  [self, machine](int remain, JiaWawaService::Dolls succ, JiaWawaService::Dolls show) {
                                    if (!self || !self->startAsked || self->phase != Phase::Idle) {
                                      // The player left (or opened the machine anew) before the server's start
                                      // came: its game ends at once, nothing caught, as when leaving during the
                                      // start.
                                      if (auto claw = JiaWawaService::gi()) claw->EndGame(machine, {});
                                      return;
                                    }
                                    self->startAsked = false;
                                    self->RandomDollAndStartAnime(remain, std::move(succ), std::move(show));
                                  }));
  return true;
}

// Takes over from the parade once the server has named the dolls. The remaining time it sends is
// not used; the countdown runs on TotalGameTime.
void JiaWawaGameController::RandomDollAndStartAnime(int, JiaWawaService::Dolls succList, JiaWawaService::Dolls showList) {
  if (phase != Phase::Idle) return;
  randomADollList(succList, showList);
  phase = Phase::Starting;
  if (ToubiTimeline) ToubiTimeline->Play();
  delaySound(yingbitouruDelayTime, "Claw/sound_effect_ClawCoin.ogg");
  // Set before play begins, so InGame() is already true during the opening timelines and a screen
  // closed then still reports the game, with no catches.
  biaomianInGame = true;
  StopBelt();
  for (auto& tween : tweenlist)
    if (tween) tween->Kill(false);
  tweenlist.clear();
  FreeAllSlots();
  for (int i = 0; i < kSlots; ++i) {
    if (auto* slot = Slot(i)) {
      slot->transform()->localPosition(StartPoint);
      // An order of -1 is never a key of GameDollDic, whereas a fresh slot's order of 0 would be
      // the first doll's.
      slot->SetIDAndOrder(-1, -1);  // nothing of an earlier game stays catchable
    }
    SetSlotAlpha(i, 0);
  }
  if (!ToubiTimeline) AfterToubiTimeline();
}

void JiaWawaGameController::AfterToubiTimeline() {
  // Passes only between the server's answer and the start of play; a stop after the screen was
  // reset to Idle starts nothing.
  if (phase != Phase::Starting || inGame) return;
  if (GameStartTimeLine) GameStartTimeLine->Play();
  if (GameStartParticle) {
    GameStartParticle->gameObject()->SetActive(true);
    GameStartParticle->Play();
  }
  delaySound(dengshanshuoDelayTime, "Claw/sound_effect_ClawBlink.ogg");
  if (!GameStartTimeLine) AfterGameStartTimeline();
}

void JiaWawaGameController::AfterGameStartTimeline() {
  if (phase != Phase::Starting || inGame) return;
  RealGameStart();
}

// Opens play: the countdown starts full, claw and catch button are unlocked, and the belt begins
// with the first doll.
void JiaWawaGameController::RealGameStart() {
  phase = Phase::Playing;
  inGame = true;
  inGameCountDown = TotalGameTime;
  Show(CountDownText.get(), true);
  if (m_clawMove) m_clawMove->ClawLock = false;
  CatchButtonLock = false;
  countDownBgPlayed = false;
  currentBallorder = 0;
  beltRoutines.push_back(StartRoutine(InGameDollMoving()));
}

// For A B C, B goes in before A, then C at place 0 or 1, giving C B A or B C A. An empty list
// comes back empty.
std::vector<DollBall> JiaWawaGameController::RandomSort(std::vector<DollBall> list) {
  engine::Random random(static_cast<int32_t>(engine::SharedRandom().NextUInt()));
  std::vector<DollBall> result;
  for (DollBall& ball : list) {
    const int at = result.empty() ? 0 : random.Range(0, static_cast<int>(result.size()));
    result.insert(result.begin() + at, std::move(ball));
  }
  return result;
}

// Builds the game's belt from both lists. Only the ids of succList enter canCatchID, which is what
// CheckCatch later asks; the dolls of showList pass by but cannot be won.
void JiaWawaGameController::randomADollList(const JiaWawaService::Dolls& succList, const JiaWawaService::Dolls& showList) {
  canCatchID.clear();
  for (const auto& doll : succList)
    if (doll) canCatchID.push_back(doll->doll_id());
  canCatchDoll = succList;
  cannotCatchDoll = showList;
  InGameDollList.clear();
  GameDollDic.clear();
  CatchedIDList.clear();
  JiaWawaService::Dolls merged = succList;
  merged.insert(merged.end(), showList.begin(), showList.end());
  std::erase(merged, nullptr);
  const size_t n = merged.size();
  if (n == 0) return;
  // The gaps add up to the game time. With 60 s and 5 dolls the base is 12 s; a pair with r = 0.4
  // gets 12.4 and 11.6, still 24 together, and the odd last doll gets exactly 12.
  const float base = TotalGameTime / static_cast<float>(n);
  std::vector<DollBall> balls(n);
  for (size_t k = 0; 2 * k + 1 < n; ++k) {
    const float r = engine::SharedRandom().Range(-1.f, 1.f);
    balls[2 * k].timeToNext = base + r;
    balls[2 * k + 1].timeToNext = base - r;
  }
  if (n % 2 == 1) balls[n - 1].timeToNext = base;
  for (size_t i = 0; i < n; ++i) {
    balls[i].doll_id = merged[i]->doll_id();
    balls[i].index = merged[i]->index();
    auto element = std::make_shared<PTGameElement>();
    element->set_etype(merged[i]->type());
    element->set_nid(merged[i]->id());
    element->set_ncount(merged[i]->count());
    balls[i].pTGameElement = element;
  }
  InGameDollList = RandomSort(std::move(balls));
  // Keyed by belt position after the shuffle, the same number InGameDollMoving stores on the slot,
  // so CheckCatch can go from a slot back to its doll.
  for (size_t i = 0; i < InGameDollList.size(); ++i) GameDollDic[static_cast<int>(i)] = InGameDollList[i];
}

engine::Routine JiaWawaGameController::InGameDollMoving() {
  // Every doll has entered: the belt is done, no slot taken.
  if (currentBallorder >= static_cast<int>(InGameDollList.size())) co_return;
  while (WaitingDollChildIndex.empty()) co_await engine::NextFrame{};
  const int slot = WaitingDollChildIndex.front();
  WaitingDollChildIndex.pop_front();
  const DollBall entry = InGameDollList[static_cast<size_t>(currentBallorder)];
  Launch(slot, *entry.pTGameElement);
  // Marks the slot with the doll it now carries, replacing the marks of the doll that used it
  // before.
  if (auto* doll = Slot(slot)) doll->SetIDAndOrder(entry.doll_id, currentBallorder);
  // With more dolls than seconds the base falls below 1 and a gap can reach zero or less; the next
  // doll then waits one frame.
  if (entry.timeToNext > 0)
    co_await engine::WaitSeconds{entry.timeToNext};
  else
    co_await engine::NextFrame{};
  // Moved on only after the wait, so during the gap the index still names the doll that entered
  // last.
  ++currentBallorder;
  beltRoutines.push_back(StartRoutine(InGameDollMoving()));
}

void JiaWawaGameController::OnFrame() {
  if (!inGame) return;
  // The flag makes the warning sound and timeline start once per game, since the condition holds
  // on each frame of the last ten seconds. RealGameStart clears it.
  if (!countDownBgPlayed && inGameCountDown <= 10) {
    if (auto audio = AudioManager::gi()) countDownBGMId = audio->PlayUISound("Claw/sound_effect_CountDown_Loop.ogg", true);
    countDownBgPlayed = true;
    if (CountDownText)
      if (auto* warning = CountDownText->gameObject()->GetComponent<engine::TimelinePlayer>()) warning->Play();
  }
  // Checked before the text is written, so a countdown run below zero is never shown.
  if (inGameCountDown <= 0) {
    GameEnd();
    return;
  }
  // Cut down, not rounded: 9.8 s left shows "0:09". The frame's time comes off afterwards, so the
  // first frame shows the full time.
  if (CountDownText) CountDownText->text("0:" + TwoDigits(engine::mathf::TruncToInt(inGameCountDown)));
  inGameCountDown -= engine::Time::deltaTime();
}

// The click sounds even when it is refused. An accepted one locks the carriage and the button
// until ClawUp, so one drop runs at a time.
void JiaWawaGameController::OnCatchButtonClick() {
  Sound("Claw/sound_effect_ClawCatch.ogg");
  if (CatchButtonLock || !inGame) return;
  if (m_clawMove) m_clawMove->ClawLock = true;
  CatchButtonLock = true;
  clawDown = true;
  if (ClawDownTimeline) ClawDownTimeline->Play();
  if (auto audio = AudioManager::gi()) clawmovesoundID1 = audio->PlayUISound("Claw/sound_effect_Move_Start.ogg");
  // The loop sound follows the start sound after 0.3 s. A claw back up sooner has ClawUp stop this
  // routine, and the loop does not begin.
  motor = StartRoutine([](JiaWawaGameController* self) -> engine::Routine {
    co_await engine::WaitSeconds{0.3f};
    if (self->looping) co_return;
    if (auto audio = AudioManager::gi())
      self->clawmovesoundID2 = audio->PlayUISound("Claw/sound_effect_Move_Loop.ogg", true);
    self->looping = true;
  }(this));
  // Comes last because, with no timelines set, the whole drop runs inside this call and ClawUp
  // needs the flag, the sound id and the routine already in place.
  if (!ClawDownTimeline) AfterClawDownTimeline();
}

void JiaWawaGameController::AfterClawDownTimeline() {
  if (!clawDown) return;
  CheckCatch();
}

// Decides the drop at the moment the claw is down, by comparing its x with that of each slot; more
// than one doll can be within reach. The claw stays down until the timeline chosen here stops.
void JiaWawaGameController::CheckCatch() {
  const float x = m_clawMove ? m_clawMove->transform()->localPosition().x : 0.f;
  auto play = [](engine::TimelinePlayer* timeline) {
    if (timeline) timeline->Play();
    return timeline != nullptr;
  };
  // Without its timeline a claw comes straight back up.
  bool any = false, upNow = false, upWithPrize = false;
  for (int i = 0; i < kSlots; ++i) {
    auto* slot = Slot(i);
    // With the default distance of 100, a claw at x = 50 reaches slots from -50 to 150, both ends
    // included. Claw and slot are compared by local x.
    if (!slot || std::fabs(x - slot->transform()->localPosition().x) > CanCatchDist) continue;
    const int id = slot->GetBallID();
    auto entry = GameDollDic.find(slot->getBallOrder());
    // A slot that carried no doll of this game holds nothing to catch.
    if (entry == GameDollDic.end() || !entry->second.pTGameElement) continue;
    any = true;
    if (DollPrefabAtClaw) DollPrefabAtClaw->SetDollPrefeb(*entry->second.pTGameElement);
    // The doll now shows in the claw, so its slot on the belt is hidden; Launch makes it visible
    // again for its next doll.
    SetSlotAlpha(i, 0);
    if (std::find(canCatchID.begin(), canCatchID.end(), id) != canCatchID.end()) {
      if (!play(CatchSuccessClawUpTimeline.get())) upWithPrize = true;
      CatchedIDList.push_back(id);
      if (ItemGotText) ItemGotText->text(Utils::ConvertPTGameElementToString(*entry->second.pTGameElement));
    } else {
      if (!play(CatchFailClawUpTimeline.get())) upNow = true;
      Sound("Claw/sound_effect_ClawFail.ogg");
    }
  }
  if (!any && !play(CatchEmptyClawUpTimeline.get())) upNow = true;
  // The two steps exclude each other because either one raises the claw and clears clawDown; the
  // prize goes first so that its result sound is played.
  if (upWithPrize)
    AfterSuccessClawUpTimeline();
  else if (upNow)
    AfterClawUpTimeline();
}

// Undoes what OnCatchButtonClick set. Clearing clawDown makes the stop of a second up timeline do
// nothing.
void JiaWawaGameController::ClawUp() {
  clawDown = false;
  if (m_clawMove) m_clawMove->ClawLock = false;
  CatchButtonLock = false;
  Stop(clawmovesoundID1);
  Stop(clawmovesoundID2);
  if (motor) StopRoutine(motor);
  looping = false;
  Sound("Claw/sound_effect_Move_End.ogg");
}

void JiaWawaGameController::AfterClawUpTimeline() {
  if (!clawDown) return;
  ClawUp();
}

void JiaWawaGameController::AfterSuccessClawUpTimeline() {
  if (!clawDown) return;
  ClawUp();
  delaySound(zhuaquchenggongDelayTime, "sound_effect_Result.ogg");
}

// Closes the game locally before sending: with both flags down InGame() is false, so neither
// GameEnd nor OnDisabled reports it again.
void JiaWawaGameController::ReportGame() {
  Stop(countDownBGMId);
  countDownBGMId = -1;
  inGame = biaomianInGame = false;
  phase = Phase::Ending;
  JiaWawaService::Dolls myCatches;
  // The server expects whole dolls, so each caught id is looked up in its own list; the break
  // takes one doll per caught id.
  for (int id : CatchedIDList)
    for (const auto& doll : canCatchDoll)
      if (doll && doll->doll_id() == id) {
        myCatches.push_back(doll);
        break;
      }
  if (auto service = JiaWawaService::gi()) {
    // The prizes are shown whatever became of the screen: the report goes out on its closing too.
    service->EndGame(m_JiaWawaView ? m_JiaWawaView->MachineID() : 0, myCatches,
                     CallBack<std::vector<PTGameElement>>(&JiaWawaGameController::PopUpPtgameelementsGet));
  }
}

// Reports first, then plays the end. The phase stays Ending until the end timeline stops, which
// keeps GameUnderWay true and a new start refused.
void JiaWawaGameController::GameEnd() {
  if (!InGame()) return;
  ReportGame();
  Show(CountDownText.get(), false);
  if (GameEndTimeLine) GameEndTimeLine->Play();
  if (m_clawMove) m_clawMove->ResetClaw();
  if (m_JiaWawaView && m_JiaWawaView->StoreEntranceButton) m_JiaWawaView->StoreEntranceButton->SetActive(true);
  if (!GameEndTimeLine) AfterGameEndTimeline();
}

// Back to Idle and to the parade, which goes on from where its list stood when the game began.
void JiaWawaGameController::AfterGameEndTimeline() {
  if (phase != Phase::Ending) return;
  phase = Phase::Idle;
  StartNoneGameDollMoving();
  Show(TicketCountText.get(), true);
}

// Static, so the server's answer needs no living controller. Awards that yield no resources open
// no panel.
void JiaWawaGameController::PopUpPtgameelementsGet(std::vector<PTGameElement> awards) {
  auto resources = Resource::GetResource(awards);
  if (!resources.empty()) PopupMessageManager::ShowInfo(PanelType::RewardPanel, {resources});
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GameDollPrefab, engine::Component) {
  using G = varel::game::GameDollPrefab;
  t.Field("Icon", &G::Icon);
  t.Field("CountText", &G::CountText);
}

// StartPoint, EndPoint and TotalGameTime are not registered: the points keep their defaults from
// the class and the time comes from the constant table in OnEnabled.
ENGINE_REGISTER(varel::game::JiaWawaGameController, engine::Component) {
  using C = varel::game::JiaWawaGameController;
  t.Field("m_JiaWawaView", &C::m_JiaWawaView);
  t.Field("m_clawMove", &C::m_clawMove);
  t.Field("DollPrefabList", &C::DollPrefabList);
  t.Field("DollPrefabAtClaw", &C::DollPrefabAtClaw);
  t.Field("ItemGotText", &C::ItemGotText);
  t.Field("TicketCountText", &C::TicketCountText);
  t.Field("CountDownText", &C::CountDownText);
  t.Field("ZhuaLeft", &C::ZhuaLeft);
  t.Field("ZhuaRight", &C::ZhuaRight);
  t.Field("GameStartParticle", &C::GameStartParticle);
  t.Field("ToubiKouPanel", &C::ToubiKouPanel);
  t.Field("GameControllerPanel", &C::GameControllerPanel);
  t.Field("ToubiTimeline", &C::ToubiTimeline);
  t.Field("GameStartTimeLine", &C::GameStartTimeLine);
  t.Field("GameEndTimeLine", &C::GameEndTimeLine);
  t.Field("ClawDownTimeline", &C::ClawDownTimeline);
  t.Field("CatchEmptyClawUpTimeline", &C::CatchEmptyClawUpTimeline);
  t.Field("CatchSuccessClawUpTimeline", &C::CatchSuccessClawUpTimeline);
  t.Field("CatchFailClawUpTimeline", &C::CatchFailClawUpTimeline);
  t.Field("ItemGotTimeline", &C::ItemGotTimeline);
  t.Field("dengshanshuoDelayTime", &C::dengshanshuoDelayTime);
  t.Field("yingbitouruDelayTime", &C::yingbitouruDelayTime);
  t.Field("zhuaquchenggongDelayTime", &C::zhuaquchenggongDelayTime);
  t.Field("MoveTimeCost", &C::MoveTimeCost);
  t.Field("noneGameBetween", &C::noneGameBetween);
  t.Field("CanCatchDist", &C::CanCatchDist);
  t.Method("OnCatchButtonClick", &C::OnCatchButtonClick);
}
