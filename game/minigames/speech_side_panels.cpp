// The answer cards, the line history and the audience reactions of the speech screen.
#include <algorithm>
#include <cmath>

#include "config/constant_db.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/minigames/speech_panels.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

using parts::Show;

namespace {

void CardSound(const std::string& name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

engine::Color Rgb(int r, int g, int b) { return engine::Color(r / 255.f, g / 255.f, b / 255.f, 1); }

// Turns the local rotation about the screen axis to a new angle `vibrato` times over `duration`, each by up to
// `strength` degrees with its direction drawn within `randomness` degrees; at full strength to the end.
void ShakeRotation(engine::Transform* target, float duration, float strength, int vibrato, float randomness) {
  // With no steps there is nothing to turn, and the rotation stays untouched.
  if (!target || vibrato < 1) return;
  engine::Ref<engine::Transform> kept(target);
  const engine::Vector3 start = target->localEulerAngles();
  // Starts at -1 so that step 0 counts as new. It is shared because the tween may hold a copy of
  // the lambda, whose captures are constant, yet the count must carry over between updates.
  auto step = std::make_shared<int>(-1);
  engine::Tweens::To(
      target, [] { return 0.f; },
      [kept, step, start, strength, vibrato, randomness](float p) {
        if (!kept) return;
        if (p >= 1) {
          // Ends on the exact starting angles, so repeated shakes do not add up to a lasting tilt.
          kept->localEulerAngles(start);
          return;
        }
        // Cuts the progress into equal steps: with vibrato 30, p 0.5 is step 15. Several frames
        // inside one step keep its angle, which ties the number of turns to vibrato and not to the
        // frame rate.
        const int now = static_cast<int>(p * static_cast<float>(vibrato));
        if (now == *step) return;
        *step = now;
        // The cosine of the drawn angle scales the strength. Within 90 degrees it lies between 0
        // and 1, so the alternating sign holds; up to 180 it can go negative and turn a step the
        // other way.
        const float direction = engine::SharedRandom().Range(-randomness, randomness) * 3.14159265f / 180.f;
        const float sign = now % 2 == 0 ? 1.f : -1.f;
        kept->localEulerAngles({start.x, start.y, start.z + sign * strength * std::cos(direction)});
      },
      1.f, duration)
      ->SetEase(engine::Ease::Linear);
}

// The failure burst's side images.
void ShowSideImages(engine::GameObject* group, bool on) {
  for (const char* path : {"L1/Image_0", "L1/Image_1", "R1/Image_0", "R1/Image_1"})
    Show(parts::ObjectAt(group->transform(), path), on);
}

}  // namespace

// ---- Answer cards

void SpeechChoice::GoChoice(const std::vector<std::string>& choiceList, int given, std::function<void(int)> finishCallback) {
  // Has to come first, as the loop below reads from the fresh mapping which answer each card
  // shows.
  MakeARandom(static_cast<int>(choiceList.size()));
  if (progressBar) progressBar->fillAmount(1);
  for (size_t k = 0; k < choiceRoot.size(); ++k) {
    engine::RectTransform* card = choiceRoot[k].get();
    if (!card) continue;
    auto found = randomMatchDic.find(static_cast<int>(k));
    // With fewer answers than cards, the cards left over are hidden.
    if (found == randomMatchDic.end()) {
      card->gameObject()->SetActive(false);
      continue;
    }
    card->gameObject()->SetActive(true);
    if (auto* text = card->gameObject()->GetComponentInChildren<engine::Text>(true)) {
      text->text(choiceList[static_cast<size_t>(found->second)]);
      text->color(Rgb(226, 228, 255));
    }
    // MakeChoice switched off the button of the card picked last time.
    if (auto* button = card->gameObject()->GetComponentInChildren<engine::Button>(true)) button->interactable(true);
  }
  // A negative countdown closes the round to clicks and to the timer until the cards have finished
  // turning in.
  countDown = -1;
  engine::Ref<SpeechChoice> self(this);
  PlayChoiceAni(0, [self] {
    if (!self) return;
    auto constants = ConstantDB::gi();
    auto row = constants ? constants->GetDataById("SpeechChoiceLastTime") : nullptr;
    // Without the constant the countdown is 0, so the default answer is taken on the next frame.
    self->countDown = row ? static_cast<float>(row->Value) : 0.f;
  });
  // This is an index into the caller's list and not a card position; FindOriginal translates it
  // when the time runs out.
  defaultIndex = given;
  callback = std::move(finishCallback);
  timer = 0;
  CardSound("Draw/sound_effect_Draw_Flip.ogg");
}

// Maps card positions to answer indexes by drawing from a pool without putting back, so no answer
// shows twice. With three answers and a first draw of 1, card 0 shows answer 1 and the pool left
// is 0 and 2.
void SpeechChoice::MakeARandom(int length) {
  randomMatchDic.clear();
  std::vector<int> pool;
  for (int i = 0; i < length; ++i) pool.push_back(i);
  for (int position = 0; position < kCards && !pool.empty(); ++position) {
    const int drawn = engine::SharedRandom().Range(0, static_cast<int>(pool.size()));
    randomMatchDic[position] = pool[static_cast<size_t>(drawn)];
    pool.erase(pool.begin() + drawn);
    engine::console::Log(std::to_string(position) + "-" + std::to_string(randomMatchDic[position]));
  }
}

// The reverse lookup, from an answer index to the card showing it. If answer 2 sits on card 0 it
// returns 0; an answer on no card is logged and also gives 0.
int SpeechChoice::FindOriginal(int choice) {
  for (const auto& [position, index] : randomMatchDic)
    if (index == choice) {
      engine::console::Log("return:" + std::to_string(position));
      return position;
    }
  engine::console::Error("寻找原始index出错");
  return 0;
}

// Takes a card position and reports the answer index behind it, so the caller never sees the
// shuffled order.
void SpeechChoice::MakeChoice(int index) {
  // Ignores clicks while the cards turn in and after a choice is made, so a round takes a single
  // answer.
  if (countDown < 0) return;
  engine::Ref<SpeechChoice> self(this);
  // A card without an answer (none was offered) reports the default.
  auto found = randomMatchDic.find(index);
  const int answer = found == randomMatchDic.end() ? defaultIndex : found->second;
  PlayChoiceAni(-120, [self, answer] {
    if (!self) return;
    // Runs a copy, because the callback may start the next round through GoChoice, which replaces
    // the member while it is being called.
    if (auto done = self->callback) done(answer);
  });
  if (index >= 0 && static_cast<size_t>(index) < choiceRoot.size() && choiceRoot[static_cast<size_t>(index)]) {
    engine::GameObject* card = choiceRoot[static_cast<size_t>(index)]->gameObject();
    if (auto* button = card->GetComponentInChildren<engine::Button>(true)) button->interactable(false);
    if (auto* text = card->GetComponentInChildren<engine::Text>(true)) text->color(Rgb(250, 250, 250));
  }
  countDown = -1;
  CardSound("sound_effect_ClickLong.ogg");
}

// Turns the cards in at an end value of 0 and away at any other, then calls done once.
void SpeechChoice::PlayChoiceAni(float endValue, std::function<void()> done) {
  const bool turningIn = engine::mathf::Approximately(endValue, 0);
  std::vector<engine::RectTransform*> order;
  for (const auto& card : choiceRoot) order.push_back(card.get());
  // Turning in starts with the last card, turning away with the first.
  if (turningIn) std::reverse(order.begin(), order.end());
  engine::TweenRef last;
  for (size_t i = 0; i < order.size(); ++i) {
    engine::RectTransform* card = order[i];
    if (!card) continue;
    const engine::Vector3 euler = card->localEulerAngles();
    last = engine::DoLocalRotate(card, {euler.x, euler.y, endValue}, aniTime);
    // Starts lie 0.1 s apart, so the fourth card waits 0.3 s. All turns take equally long, hence
    // the last one started also ends last, and its completion stands for the whole set.
    last->SetEase(engine::Ease::InOutBack).SetDelay(0.1f * static_cast<float>(i));
  }
  // With no cards to turn, done runs at once, before this call returns.
  if (!last) {
    if (done) done();
    return;
  }
  last->OnComplete(engine::TweenCallback([done] {
    if (done) done();
  }));
}

// When the time is up, the default answer is turned into its card position first, because
// MakeChoice expects a position and maps it back to the answer.
void SpeechChoice::OnFrame() {
  if (countDown < 0) return;
  if (timer < countDown) {
    timer += engine::Time::deltaTime();
    // The bar empties from 1 to 0: 2.5 s into a countdown of 10 it stands at 0.75.
    if (progressBar) progressBar->fillAmount(countDown > 0 ? 1 - timer / countDown : 0);
  }
  // At the time, not past it: a countdown of 0 takes the default at once.
  if (timer >= countDown) MakeChoice(FindOriginal(defaultIndex));
}

// ---- Line history

void SpeechHistory::RecordText(const std::string& title, const std::string& line) {
  record.push_back("<color=#c4c8f4>" + title + "</color>\n<color=#ffffff>" + line + "</color>\n\n");
}

// Builds the whole text anew from the record, so lines recorded while the history is open appear
// at the next call.
void SpeechHistory::ShowHistory(std::function<void()> returnCallback) {
  callback = std::move(returnCallback);
  std::string all;
  for (const auto& entry : record) all += entry;
  if (content) content->text(all);
}

void SpeechHistory::Return() {
  // Copied before the call, so the running function survives if it sets a new callback.
  if (auto back = callback) back();
}

// Text already on screen stays until ShowHistory runs again.
void SpeechHistory::ClearRecord() { record.clear(); }

// ---- Reactions

void SpeechInteraction::OnEnabled() {
  // Shrinks the pieces to nothing, so that Burst can pop them up one after another.
  for (engine::GameObject* group : {fail.get(), success.get()}) {
    if (!group) continue;
    for (int i = 0; i < group->transform()->childCount() && i < kPieces; ++i)
      group->transform()->GetChild(i)->localScale({0, 0, 0});
  }
  StartRoutine(Close());
}

// Hides both groups, so the next reaction does not start with the previous one still showing.
void SpeechInteraction::OnDisabled() {
  Show(fail.get(), false);
  Show(success.get(), false);
}

// The time counts from enabling. A burst takes four waits of 0.1 s and a 1 s shake, so a duration
// under about 1.4 s hides it before it ends.
engine::Routine SpeechInteraction::Close() {
  co_await engine::WaitSeconds{duration};
  gameObject()->SetActive(false);
}

engine::Routine SpeechInteraction::PlaySuccess() { return Burst(success.get(), 180, false); }

engine::Routine SpeechInteraction::PlayFail() { return Burst(fail.get(), 90, true); }

engine::Routine SpeechInteraction::Burst(engine::GameObject* group, float randomness, bool hideImages) {
  if (!group) co_return;
  // The group can be destroyed during any of the waits below, so it is held by a reference that is
  // tested again after them.
  engine::Ref<engine::GameObject> kept(group);
  Show(group, true);
  if (hideImages) ShowSideImages(group, false);
  // A negative x scale mirrors the second and fourth pieces left to right.
  const float mirror[kPieces] = {1, -1, 1, -1};
  for (int i = 0; i < kPieces; ++i) {
    if (!kept) co_return;
    // A group with fewer children skips the missing piece but still waits its 0.1 s, so the timing
    // stays the same.
    if (i < kept->transform()->childCount())
      engine::DoScale(kept->transform()->GetChild(i), engine::Vector3{mirror[i], 1, 1}, 0.1f);
    co_await engine::WaitSeconds{0.1f};
  }
  if (!kept) co_return;
  // The side images come back once the last piece has popped up.
  if (hideImages) ShowSideImages(kept.get(), true);
  // The second piece is left out of the shake. For the others the text turns by up to 10 degrees,
  // 30 times in one second.
  for (int i : {0, 2, 3})
    if (i < kept->transform()->childCount())
      ShakeRotation(parts::ChildAt(kept->transform()->GetChild(i), "Text"), 1, 10, 30, randomness);
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::SpeechChoice, engine::Component) {
  using T = varel::game::ui::SpeechChoice;
  t.Field("choiceRoot", &T::choiceRoot);
  t.Field("progressBar", &T::progressBar);
  t.Field("aniTime", &T::aniTime);
  // Called by name with a card position, not an answer index.
  t.Method("MakeChoice", &T::MakeChoice);
}
ENGINE_REGISTER(varel::game::ui::SpeechHistory, engine::Component) {
  using T = varel::game::ui::SpeechHistory;
  t.Field("content", &T::content);
  t.Method("Return", &T::Return);
}
ENGINE_REGISTER(varel::game::ui::SpeechInteraction, engine::Component) {
  using T = varel::game::ui::SpeechInteraction;
  t.Field("fail", &T::fail);
  t.Field("success", &T::success);
  t.Field("duration", &T::duration);
}
