/*
 * Plays one tutorial section as a chain of table rows whose ids are section × 1000 + step number.
 * Starting a section picks the first step or a resume point; each step is then shown at once or
 * held until its numbered signal or a deadline. Showing a step places the hole and text and, when
 * forced, raises the target and puts a relay on it. A click leads back to the advance routine,
 * which records progress through the guide manager and plays the next row. Every ending, normal or
 * given up, runs through the one stop routine, which tells the manager, so progress must be
 * recorded before stopping.
 */
#include "game/guide/player_guide_view.h"

#include <cstdlib>

#include "config/tables/guide_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/events/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/guide/guide_relays.h"
#include "game/guide/player_guide_manager.h"
#include "ui/widgets/view_parts.h"

namespace varel::game {

namespace {

// The text sits one order above the overlay, and a forced target is raised to that same text order
// so that it lies above the mask. The reward pair replaces both when the target is inside the
// reward panel.
constexpr int kOverlayOrder = 40, kTextOrder = 41, kRewardOverlayOrder = 70, kRewardTextOrder = 71;

// The result has at least one part: empty text gives one empty string, so callers may read
// parts[0] unchecked. Adjacent separators give empty parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t cut = text.find(separator, start);
    parts.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) return parts;
    start = cut + 1;
  }
}

// Two numbers joined by "_"; a missing or unreadable number counts as 0.
engine::Vector2 Pair(const std::string& text) {
  // strtof leaves end at the start when it reads no number; trailing characters after a number are
  // ignored, so "12px" counts as 12.
  auto number = [](const std::string& part) {
    char* end = nullptr;
    const float value = std::strtof(part.c_str(), &end);
    return end == part.c_str() ? 0.0f : value;
  };
  // "120_-40" gives {120, -40} and "50" gives {50, 0}.
  auto parts = Split(text, '_');
  return {number(parts[0]), parts.size() > 1 ? number(parts[1]) : 0.0f};
}

template <class T>
T* PartAt(engine::Transform* root, const char* path) {
  return parts::Part<T>(root, path, "PlayerGuideView");
}

// With prefix set, rfind at position 0 matches only names that begin with the text, so a root
// called "BattleScene" plus a suffix is still found. The first match wins; no active scene gives
// null.
engine::GameObject* SceneRoot(const std::string& name, bool prefix) {
  engine::Scene* scene = engine::scenes::GetActiveScene();
  if (!scene) return nullptr;
  for (engine::GameObject* go : scene->GetRootGameObjects())
    if (go && (prefix ? go->name().rfind(name, 0) == 0 : go->name() == name)) return go;
  return nullptr;
}

// 12014 gives 14, and 0 means that no step is done. A give-up record such as 12014666 gives its
// code, 666.
int StepNumber(int value) { return value % 1000; }

// Null stands for a missing table as well as a missing row; callers take it as the end of the
// section's steps.
std::shared_ptr<PlayerGuideModel> StepRow(int step) {
  auto db = PlayerGuideDB::gi();
  return db ? db->GetDataById(step) : nullptr;
}

}  // namespace

void PlayerGuideView::OnCreated() {
  View::OnCreated();
  engine::Transform* root = transform();
  Mask = PartAt<engine::Image>(root, "Mask");
  BlackBGImage = PartAt<engine::Image>(root, "BlackBG");
  HoleOffset = dynamic_cast<engine::RectTransform*>(root->Find("HoleOffset"));
  Hole = PartAt<engine::Image>(root, "HoleOffset/Hole");
  glow = dynamic_cast<engine::RectTransform*>(root->Find("HoleOffset/Hole/glow"));
  glow01 = dynamic_cast<engine::RectTransform*>(root->Find("HoleOffset/Hole/glow01"));
  if (auto* particle = root->Find("HoleOffset/Hole/glowParticle")) glowParticle = particle->gameObject();
  TextContainer = dynamic_cast<engine::RectTransform*>(root->Find("TextContainer"));
  GuideText = PartAt<engine::Text>(root, "TextContainer/GuideText");
  TutorilCanvas = gameObject()->GetComponent<engine::Canvas>();
  TextCanvas = PartAt<engine::Canvas>(root, "TextContainer");
  m_graphicRaycaster = gameObject()->GetComponent<engine::GraphicRaycaster>();
  if (auto* block = root->Find("Templates/PGBlockText")) blockText = block->gameObject();
  if (auto* bg = BlackBGImage ? BlackBGImage->gameObject()->GetComponent<engine::Button>() : nullptr) {
    // The listener holds a Ref and tests it, so a click that arrives after the view is gone does
    // nothing.
    engine::Ref<PlayerGuideView> self = this;
    bg->onClick.AddListener(CallBack<>([self] {
      if (self) self->OnHintTutorialBlackBGClick();
    }));
  }
}

void PlayerGuideView::OnEnabled() {
  View::OnEnabled();
  // The size is needed for the off-screen test of forced steps. If the UI root is no
  // RectTransform, the 1080 × 1920 defaults stay.
  if (auto* ui = dynamic_cast<engine::RectTransform*>(ViewMgr::uiRoot.get())) {
    const auto size = engine::RectTransformUtil::GetRect(ui);
    UIRootWidth = size.width;
    UIRootHeight = size.height;
  }
}

void PlayerGuideView::InitListener() {
  View::InitListener();
  // This event is how a forced step advances. It reaches CheckNextTutor directly, which ignores it
  // when no section is playing.
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_FORCE_CLICKED, this, ENGINE_BIND(this, PlayerGuideView::CheckNextTutor));
}

void PlayerGuideView::RemoveListener() {
  View::RemoveListener();
  Messenger::RemoveEventListener(Notif::PLAYER_GUIDE_FORCE_CLICKED, ENGINE_BIND(this, PlayerGuideView::CheckNextTutor));
}

void PlayerGuideView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The pointer form of any_cast gives null for another type, so an unexpected value leaves the
  // model as it was.
  if (auto* m = std::any_cast<std::shared_ptr<PlayerGuideViewModel>>(&value)) model = *m;
}

// Mask is left out on purpose of this switch: hiding a finished step must not let input through
// before the next one is shown.
void PlayerGuideView::SetBgAndTextContainerActive(bool on) {
  if (BlackBGImage) BlackBGImage->gameObject()->SetActive(on);
  if (HoleOffset) HoleOffset->gameObject()->SetActive(on);
  if (TextContainer) TextContainer->gameObject()->SetActive(on);
  if (glowParticle) glowParticle->SetActive(on);
}

void PlayerGuideView::preStartBlockClick() {
  if (Mask) Mask->gameObject()->SetActive(true);
  SetBgAndTextContainerActive(false);
}

// ---- a section

void PlayerGuideView::StartTutorSection(int sectionNum) {
  // Input is blocked first, then everything a previous section may have left (waiting row,
  // deadline, replay list) is cleared, so an old signal or timer cannot act on the new section.
  preStartBlockClick();
  PlayerGuideModelToSetAfterAnime = {};
  isWaitingForAnAnimeEnd = false;
  isWaitingForNum = 0;
  StopDeadline();
  recoveryListSteps.clear();
  isRecovering = false;
  // The flag keeps the listener from being added twice when a section starts without StopTutorial
  // having run since the last start.
  if (!listeningSignals_) {
    Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, this,
                                ENGINE_BIND(this, PlayerGuideView::AfterAnimeComplete));
    listeningSignals_ = true;
  }
  // Set before the early exits below: StopTutorial calls EndGuide only while a section is playing,
  // so the manager would otherwise not hear that this one ended.
  currPlayingSection = sectionNum;
  auto groups = PlayerGuideGroupDB::gi();
  currPlayingSectionModel = groups ? groups->GetDataById(sectionNum) : nullptr;
  if (!currPlayingSectionModel || currPlayingSectionModel->StepCount == 0) {
    StopTutorial();
    return;
  }
  savedFinishedStep = 0;
  auto guide = PlayerGuideManager::gi();
  if (guide) {
    auto local = guide->NativePlayerGuideProgress.find(sectionNum);
    if (local != guide->NativePlayerGuideProgress.end()) {
      savedFinishedStep = local->second;
      if (StepNumber(savedFinishedStep) != 0) {
        // Covers finished sections and also given-up ones: 12014666 has step number 666, which
        // ends the section at once as long as StepCount is not above 666.
        if (StepNumber(savedFinishedStep) >= currPlayingSectionModel->StepCount) {
          StopTutorial();
          return;
        }
        // With 3005 saved, key step 3004 and RecoverStep "3002|3003", the view replays 3002 and
        // 3003 and then goes on from 3005. Without a key step the section starts again from its
        // first step.
        const int key = SearchForLastKeyStep(sectionNum, savedFinishedStep);
        if (StepNumber(key) != 0) {
          recoveryListSteps.clear();
          if (auto row = StepRow(key); row && !row->RecoverStep.empty())
            for (const auto& part : Split(row->RecoverStep, '|')) {
              char* end = nullptr;
              const long id = std::strtol(part.c_str(), &end, 10);
              // Parts that do not begin with a number are dropped.
              if (end != part.c_str()) recoveryListSteps.push_back(static_cast<int>(id));
            }
          // currPlayingStep stays on the key step during the whole replay; CheckNextTutor uses it
          // to find where normal play continues. An empty list makes that call go straight on.
          currPlayingStep = key;
          isRecovering = true;
          CheckNextTutor();
          return;
        }
      }
    }
  }
  currPlayingStep = sectionNum * 1000 + 1;
  PlayStep(currPlayingStep);
}

// Walks down from curstep, which is itself included, to the nearest key step.
int PlayerGuideView::SearchForLastKeyStep(int section, int curstep) const {
  // Only this section's own step ids: a stray value (another section's, a give-up record) walks nothing
  // outside them.
  const int first = section * 1000 + 1;
  const int last = std::min(curstep, section * 1000 + 999);
  for (int step = last; step >= first; --step)
    if (auto row = StepRow(step); row && row->IsKeyStep == 1) return step;
  // Step number 0 tells the caller that there is no key step to resume from.
  return section * 1000;
}

void PlayerGuideView::PlayStep(int stepID) {
  auto row = StepRow(stepID);
  if (!row) {
    // Nothing to show: the section ends, as a resume past the last row does.
    engine::console::Error("PlayerGuideView: no step " + std::to_string(stepID) + "; section " +
                           std::to_string(currPlayingSection) + " stops");
    // The last step that did exist is recorded, but only if it is further than what is saved. The
    // local copy is checked too, because savedFinishedStep is read at the section's start and not
    // updated as steps finish.
    const int before = stepID - 1;
    if (auto guide = PlayerGuideManager::gi(); guide && StepNumber(before) != 0 && savedFinishedStep < before) {
      auto it = guide->NativePlayerGuideProgress.find(currPlayingSection);
      if (it == guide->NativePlayerGuideProgress.end() || it->second < before) C2lTutorialRecord(currPlayingSection, before);
    }
    StopTutorial();
    return;
  }
  isCurrStepForce = row->IsForce == 1;
  // Only 1 to 5 name a signal; any other value shows the step immediately. Slot 0 of the array of
  // six is therefore unused.
  if (row->NeedToWait < 1 || row->NeedToWait > 5) {
    isWaitingForAnAnimeEnd = false;
    if (isCurrStepForce) SetUpForceClickGuide(*row);
    else SetUpHintGuide(*row);
    return;
  }
  isWaitingForAnAnimeEnd = true;
  StopDeadline();
  // The deadline gets the id of the step being played, which during a replay differs from
  // currPlayingStep.
  DeadLineRoutine = engine::StartRoutine(this, DeadLine(this, currPlayingSection, stepID));
  isWaitingForNum = row->NeedToWait;
  PlayerGuideModelToSetAfterAnime[static_cast<size_t>(row->NeedToWait)] = row;
}

void PlayerGuideView::AfterAnimeComplete(int animeIndex) {
  // A signal counts only if it is the one being waited for. An early one is lost, which the
  // deadline makes up for; a repeated one is ignored because SetUp clears the waiting flag.
  if (!isWaitingForAnAnimeEnd || animeIndex != isWaitingForNum || animeIndex < 1 || animeIndex > 5) return;
  StopDeadline();
  auto row = PlayerGuideModelToSetAfterAnime[static_cast<size_t>(animeIndex)];
  if (!row) return;
  isCurrStepForce = row->IsForce == 1;
  if (isCurrStepForce) SetUpForceClickGuide(*row);
  else SetUpHintGuide(*row);
}

void PlayerGuideView::StopDeadline() {
  if (DeadLineRoutine) engine::StopRoutine(DeadLineRoutine);
  DeadLineRoutine.reset();
}

// Unscaled: a guide pause freezes the scaled clock, and the wait must still end.
engine::Routine PlayerGuideView::DeadLine(engine::Ref<PlayerGuideView> self, int section, int step) {
  // The view may be destroyed during a wait, so self is tested after each one.
  co_await engine::WaitUnscaled(10.0f);
  if (!self) co_return;
  // This step is shown after ten seconds as if its signal had come, instead of being given up.
  if (step == 12014) {
    // The handle is dropped first because AfterAnimeComplete calls StopDeadline, which would
    // otherwise stop the routine that is running right now. The same holds before StopTutorial
    // below.
    self->DeadLineRoutine.reset();
    self->AfterAnimeComplete(self->isWaitingForNum);
    co_return;
  }
  engine::console::Error("section: " + std::to_string(section) + " step : " + std::to_string(step) +
                         "！！！！！！10秒钟没有等到要等的动画结束事件！！！！！！！!!!!!!!!\n可能是服务器请求超时导致， "
                         "也可能是配置了错误的等待消息， 需要具体检查");
  // A second ten seconds, so the section is given up twenty seconds after the step began to wait.
  // A signal in between still shows the step and stops this routine.
  co_await engine::WaitUnscaled(10.0f);
  if (!self) co_return;
  engine::console::Error("section: " + std::to_string(section) + " step : " + std::to_string(step) +
                         "这下等了20秒了，掉线20秒该回主界面了，进这里是配置错了，别特么等了，把这个教程停了");
  self->DeadLineRoutine.reset();
  self->isWaitingForAnAnimeEnd = false;
  self->C2lTutorialRecord(section, step * 1000 + kNoSignal);
  self->StopTutorial();
}

void PlayerGuideView::OnHintTutorialBlackBGClick() {
  // A forced step must be passed through its target, so a background click counts for hint steps
  // only.
  if (!Playing() || isCurrStepForce || isWaitingForAnAnimeEnd) return;
  CheckNextTutor();
}

// Finishes the step on screen and chooses the next one. It serves relay events, background clicks
// and the start of a recovery alike.
void PlayerGuideView::CheckNextTutor() {
  if (!Playing()) return;
  SetBgAndTextContainerActive(false);
  const int done = currPlayingStep;
  // Leaving one of these steps sets time running again and clears the manager's frozen flag along
  // with it. Without this the game would stay frozen after a fishing hook stopped it.
  if (done == 12006 || done == 12009 || done == 12010 || done == 12011 || done == 12013) {
    if (auto timers = TimerManager::gi()) timers->TimeScale(1);
    if (auto guide = PlayerGuideManager::gi()) guide->fishingFrozen = false;
  }
  // Progress only moves forward: a section restarted with 3002 saved records nothing until 3003 is
  // done. Replayed steps are not recorded, since they lie in a part already finished.
  if (!isRecovering && savedFinishedStep < currPlayingStep) C2lTutorialRecord(currPlayingSection, currPlayingStep);
  if (isRecovering) {
    if (!recoveryListSteps.empty()) {
      // The step is taken off the list before it is played, so each click uses up one entry.
      const int replay = recoveryListSteps.front();
      recoveryListSteps.erase(recoveryListSteps.begin());
      PlayStep(replay);
      return;
    }
    // After the replay, play goes on behind the key step, passing over rows marked SkipOnRecover.
    // If 3005 and 3006 are both marked and 3007 does not exist, 3006 is recorded when it is beyond
    // the saved step, and the section ends.
    int next = currPlayingStep + 1;
    for (;;) {
      auto row = StepRow(next);
      if (!row) {
        if (savedFinishedStep < next - 1) C2lTutorialRecord(currPlayingSection, next - 1);
        StopTutorial();
        return;
      }
      if (row->SkipOnRecover != 1) break;
      ++next;
    }
    // Recovery ends here, so from this step on progress is recorded again.
    isRecovering = false;
    currPlayingStep = next;
    PlayStep(currPlayingStep);
    return;
  }
  // With StepCount 14, step 12014 is the last: 14 >= 14 stops the section.
  if (!currPlayingSectionModel || StepNumber(currPlayingStep) >= currPlayingSectionModel->StepCount) {
    StopTutorial();
    return;
  }
  ++currPlayingStep;
  PlayStep(currPlayingStep);
}

void PlayerGuideView::StopTutorial() {
  if (listeningSignals_) {
    Messenger::RemoveEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, ENGINE_BIND(this, PlayerGuideView::AfterAnimeComplete));
    listeningSignals_ = false;
  }
  StopDeadline();
  isWaitingForAnAnimeEnd = false;
  recoveryListSteps.clear();
  isRecovering = false;
  // Read before the section number is cleared, so EndGuide is called once per section and a
  // repeated stop only hides the overlay again. Clearing the number first also means that EndGuide
  // finds the view no longer playing.
  const bool wasPlaying = Playing();
  currPlayingSection = 0;
  if (Mask) Mask->gameObject()->SetActive(false);
  SetBgAndTextContainerActive(false);
  if (!wasPlaying) return;
  if (auto guide = PlayerGuideManager::gi()) guide->EndGuide();
}

void PlayerGuideView::C2lTutorialRecord(int section, int step) {
  if (auto guide = PlayerGuideManager::gi()) guide->SaveGuideProcess(section, step);
}

// For step 12005 without a target the record is 12005777. It is written before StopTutorial, which
// sets the section number to 0.
void PlayerGuideView::GiveUp(int code) {
  engine::console::Error("为不妨碍游戏进程，此教程强制结束！！请联系程序纠错");
  C2lTutorialRecord(currPlayingSection, currPlayingStep * 1000 + code);
  StopTutorial();
}

// ---- setting a step up

void PlayerGuideView::SetUpForceClickGuide(const PlayerGuideModel& row) {
  SetUpForceClickGuide(row.UiElement, row.Effect, row.EffectPos, row.EffectSize, row.Text, row.TextPos,
                       row.TextWidth);
}
void PlayerGuideView::SetUpHintGuide(const PlayerGuideModel& row) {
  SetUpHintGuide(row.UiElement, row.Effect, row.EffectPos, row.EffectSize, row.Text, row.TextPos, row.TextWidth);
}
// The effect value is accepted but ignored; forced and hint steps differ only in the flag handed
// to SetUp.
void PlayerGuideView::SetUpForceClickGuide(const std::string& path, int /*effect*/, const std::string& effectPos,
                                           const std::string& effectSize, const std::string& text,
                                           const std::string& textPos, int textWidth) {
  SetUp(true, path, effectPos, effectSize, text, textPos, textWidth);
}
void PlayerGuideView::SetUpHintGuide(const std::string& path, int /*effect*/, const std::string& effectPos,
                                     const std::string& effectSize, const std::string& text,
                                     const std::string& textPos, int textWidth) {
  SetUp(false, path, effectPos, effectSize, text, textPos, textWidth);
}

// Finds the target, places the hole, and changes the target itself only after every check has
// passed. A failed check ends the section through GiveUp, so a give-up leaves no raised target
// behind.
void PlayerGuideView::SetUp(bool force, const std::string& path, const std::string& effectPos,
                            const std::string& effectSize, const std::string& text, const std::string& textPos,
                            int textWidth) {
  isCurrStepForce = force;
  SetBgAndTextContainerActive(true);

  // The target: the first part names the root, the rest is the path under it.
  const auto parts = Split(path, '/');
  const std::string& rootName = parts[0];
  const size_t cut = path.find('/');
  // "UIRoot/A/B" gives the root name "UIRoot" and the rest "A/B". A path without a slash has an
  // empty rest and ends as a missing target.
  const std::string rest = cut == std::string::npos ? std::string() : path.substr(cut + 1);
  engine::Transform* root = nullptr;
  if (rootName == "EventSystem") {
    if (auto* go = SceneRoot("EventSystem", false)) root = go->transform();
  } else if (rootName == "EffectHolder") {
    // The battle root is matched by prefix, and the search then continues from its EffectHolder
    // child.
    if (auto* battle = SceneRoot("BattleScene", true)) root = battle->transform()->Find("EffectHolder");
  } else {
    root = ViewMgr::uiRoot.get();
  }
  engine::Transform* target = root && !rest.empty() ? root->Find(rest) : nullptr;
  if (!target) {
    engine::console::Error("找不到  UI目标！！！    ui目标为: " + path);
    GiveUp(kNoTarget);
    return;
  }
  // Only a forced step needs a visible target: the player could not click an inactive one and
  // would be stuck. A hint may point at it, as a background click passes the step.
  if (force && !target->gameObject()->activeInHierarchy()) {
    engine::console::Error("找到的 UI目标  是inactive的！！！    ui目标为: " + path);
    GiveUp(kInactiveTarget);
    return;
  }

  if (Mask) Mask->gameObject()->SetActive(true);
  // The path must have PopupView as its fourth part and RwardPanel as its sixth; the overlay then
  // moves from orders 40 and 41 to 70 and 71.
  const bool rewardPanel = parts.size() >= 6 && parts[3] == "PopupView" && parts[5] == "RwardPanel";
  if (TutorilCanvas) TutorilCanvas->sortingOrder(rewardPanel ? kRewardOverlayOrder : kOverlayOrder);
  if (TextCanvas) TextCanvas->sortingOrder(rewardPanel ? kRewardTextOrder : kTextOrder);

  // The anchor onto the target.
  if (HoleOffset) {
    if (rootName == "EventSystem") {
      auto* rootCanvas = root->gameObject()->GetComponentInChildren<engine::Canvas>();
      auto* ownCanvas = gameObject()->GetComponentInChildren<engine::Canvas>();
      auto* topCanvas = transform()->root()->gameObject()->GetComponentInChildren<engine::Canvas>();
      if (rootCanvas && ownCanvas && topCanvas) {
        // The target's offset from its own canvas is carried over to this view's canvas, then
        // scaled by the ratio of the two canvas scales. With both canvases at the origin and
        // scales 0.01 and 1, x = 300 becomes 3. A zero scale uses factor 1.
        engine::Vector3 world = target->position() - rootCanvas->transform()->position() + ownCanvas->transform()->position();
        const float rootScale = rootCanvas->transform()->lossyScale().x;
        const float factor = rootScale != 0 ? topCanvas->transform()->lossyScale().x / rootScale : 1.0f;
        HoleOffset->position(world * factor);
      }
    } else if (rootName == "UIRoot") {
      HoleOffset->position(target->position());
    } else if (rootName == "EffectHolder") {
      const engine::Vector3 at = target->position();
      // Battle coordinates are a hundred times larger, so 250 becomes 2.5. The local z is then set
      // to 0 to keep the hole in its parent's plane.
      HoleOffset->position({at.x * 0.01f, at.y * 0.01f, 0});
      auto local = HoleOffset->localPosition();
      HoleOffset->localPosition({local.x, local.y, 0});
    }
    engine::RectTransformUtil::Sync(HoleOffset.get());
  }
  const engine::Vector2 size = Pair(effectSize);
  const engine::Vector2 offset = Pair(effectPos);
  auto* holeRect = Hole ? dynamic_cast<engine::RectTransform*>(Hole->transform()) : nullptr;
  if (holeRect) {
    holeRect->sizeDelta(size);
    holeRect->anchoredPosition(offset);
  }
  // Only the width counts and the rings scale evenly: a hole 160 wide gives 46, whatever its
  // height.
  const float glowScale = size.x * 0.2875f;
  if (glow) glow->localScale({glowScale, glowScale, glowScale});
  if (glow01) glow01->localScale({glowScale, glowScale, glowScale});

  if (force) {
    // Positions are measured from the screen's centre, and only a hole that lies wholly outside
    // fails. On a width of 1080, a hole 200 wide at x = 650 starts at 550, beyond 540, and is
    // given up; at x = 630 it still shows.
    const engine::Vector2 anchor = HoleOffset ? HoleOffset->anchoredPosition() : engine::Vector2{0, 0};
    const float x = anchor.x + offset.x, y = anchor.y + offset.y;
    const float w = UIRootWidth, h = UIRootHeight;
    if (x + size.x / 2 < -w / 2 || x - size.x / 2 > w / 2 || y - size.y / 2 > h / 2 || y + size.y / 2 < -h / 2) {
      engine::console::Error("section: " + std::to_string(currPlayingSection) + " step : " +
                             std::to_string(currPlayingStep) + "圈跑到屏幕外面去辣！！！！！！！！！！！！！");
      GiveUp(kOffScreen);
      return;
    }
  }

  // Raised above the overlay only once it is sure to be shown; the relay undoes exactly this.
  if (force) {
    engine::GameObject* go = target->gameObject();
    // Notes what was there before: an existing canvas has its override and order saved, while an
    // added canvas or raycaster is only flagged. The values must be read before they are
    // overwritten below.
    RaisedTarget raised;
    auto* canvas = go->GetComponent<engine::Canvas>();
    if (canvas) {
      raised.hadOverride = canvas->overrideSorting();
      raised.hadOrder = canvas->sortingOrder();
    } else {
      canvas = go->AddComponent<engine::Canvas>();
      raised.addedCanvas = true;
    }
    canvas->overrideSorting(true);
    canvas->sortingOrder(rewardPanel ? kRewardTextOrder : kTextOrder);
    if (!go->GetComponent<engine::GraphicRaycaster>()) {
      go->AddComponent<engine::GraphicRaycaster>();
      raised.addedRaycaster = true;
    }
    const std::string& last = parts.back();
    const bool hasButton = go->GetComponentInChildren<engine::Button>(true) != nullptr;
    if (rootName == "EventSystem") {
      // The overlay's own raycaster is off for these targets. The setting outlasts the step, which
      // is why the other two branches turn it on again.
      if (m_graphicRaycaster) m_graphicRaycaster->enabled(false);
      auto* relay = go->AddComponent<BtnRecover>();
      relay->raised = raised;
      if (!hasButton) relay->AttachToPointer(engine::EventTriggerType::PointerClick, true);
      else if (last == "105001") relay->AttachToToggle();
      else relay->AttachToButton(true);
      // The copy is a sibling of the target and the view keeps no pointer to it, so it can only be
      // found again by its name under that parent.
      if (blockText && target->parent()) {
        auto* copy = engine::Instantiate(blockText.get(), target->parent(), false);
        copy->name("PGBlockText(Clone)");
        copy->SetActive(true);
      }
    } else if (rootName == "EffectHolder") {
      if (m_graphicRaycaster) m_graphicRaycaster->enabled(true);
      go->AddComponent<OrbRecover>()->raised = raised;
    } else if (rootName == "UIRoot") {
      if (m_graphicRaycaster) m_graphicRaycaster->enabled(true);
      // Matches paths ending in "Viewport/4". It is tested after the button case, so such an item
      // with a button inside gets the button relay.
      const bool afterViewport = parts.size() >= 2 && parts[parts.size() - 2] == "Viewport" && last == "4";
      // The three named targets are kept out of the button case even when they hold a button,
      // because they must react to the press itself and not to the completed click.
      if (hasButton && !(last == "CriticalSetBtn" || last == "ReelInBtn" || last == "EXPItem3")) {
        auto* relay = go->AddComponent<BtnRecover>();
        relay->raised = raised;
        relay->AttachToButton(false);
      } else if (last == "CriticalSetBtn" || last == "ReelInBtn" || last == "EXPItem3") {
        auto* relay = go->AddComponent<BtnRecover>();
        relay->raised = raised;
        relay->AttachToPointer(engine::EventTriggerType::PointerDown, false);
      } else if (afterViewport) {
        go->AddComponent<WechatItemRecover>()->raised = raised;
      } else {
        auto* relay = go->AddComponent<BtnRecover>();
        relay->raised = raised;
        relay->AttachToPointer(engine::EventTriggerType::PointerClick, false);
      }
    }
  }


  if (GuideText) GuideText->text(text);
  if (TextContainer) {
    // SetBgAndTextContainerActive has already shown the box, so a step without text has to hide it
    // again.
    if (text.empty()) {
      TextContainer->gameObject()->SetActive(false);
    } else {
      TextContainer->gameObject()->SetActive(true);
      TextContainer->anchoredPosition(Pair(textPos));
      // The row gives only a width; the height stays as it is.
      TextContainer->sizeDelta({static_cast<float>(textWidth), TextContainer->sizeDelta().y});
    }
  }
  // Cleared once the step is on screen: background clicks count from here on, and a repeated
  // signal no longer sets the step up again.
  isWaitingForAnAnimeEnd = false;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PlayerGuideViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::PlayerGuideView, varel::game::View) {
  using V = varel::game::PlayerGuideView;
  // Only the model is registered as a field; the template's parts are looked up by path in
  // OnCreated.
  t.Field("model", &V::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::PlayerGuideViewController, varel::game::IUIController) {}
