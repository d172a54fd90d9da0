/*
 * Animates the panels of the speech screen: intro, audience counter, stage with gauge, dialogue
 * and badges, and result. The owning view passes in data and a callback; tweens, routines and the
 * OnFrame methods then carry the work over later frames, and the callback reports the end.
 * SpeechMain::SetScore sets a target that OnFrame approaches, and passes the score to
 * SpeechAudience, whose count grows at a rate drawn from it. InitScore has to come before
 * SetScore, because it stores the top score that the gauge divides by. Stored callbacks are copied
 * before they are called, since a callback may start the next step and replace the stored one.
 */
#include "game/minigames/speech_panels.h"

#include <algorithm>
#include <cmath>

#include "config/texts.h"
#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/anim/timeline.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/texture.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/characters/magic_positions.h"
#include "game/gacha/gacha_animation.h"
#include "game/minigames/mini_game_speech_manager.h"
#include "game/minigames/speech_qte.h"
#include "game/models/custom_animation_player.h"
#include "game/models/live2_d_capture.h"
#include "game/models/model_mouth.h"
#include "game/outfits/cloth_changing.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "ui/widgets/ui_game_item.h"
#include "ui/widgets/view_parts.h"

namespace varel::game::ui {

using parts::Show;

namespace {

engine::Sprite* PanelSprite(const std::string& path) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(path) : nullptr;
}

// A missing sprite leaves the image empty.
void SetPanelSprite(engine::Image* image, const std::string& path, bool nativeSize) {
  if (!image) return;
  image->sprite(PanelSprite(path));
  // Done after the sprite is set, because the native size is taken from the current sprite.
  if (nativeSize) image->SetNativeSize();
}

void PanelSound(const std::string& name) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

engine::RectTransform* PanelRect(engine::GameObject* object) { return object ? object->rectTransform() : nullptr; }

engine::TweenRef FadeGroupAlpha(engine::CanvasGroup* group, float to, float duration) {
  return engine::DoFade(group, to, duration);
}

// The tween's y is the one read at the start. Running SlideX and SlideY together on one rect would
// make each pull the other's axis back.
engine::TweenRef SlideX(engine::RectTransform* rect, float x, float duration) {
  return engine::DoAnchorPos(rect, {x, rect->anchoredPosition().y}, duration);
}
engine::TweenRef SlideY(engine::RectTransform* rect, float y, float duration) {
  return engine::DoAnchorPos(rect, {rect->anchoredPosition().x, y}, duration);
}

engine::Color PanelColor(const char* html) {
  engine::Color c(1, 1, 1, 1);
  if (!engine::ParseHtmlColor(html, c)) engine::console::Error(std::string("SpeechMain: the colour ") + html + " does not parse");
  return c;
}

// Reads `{0}` in a format as the number.
std::string FillNumber(const std::string& format, int number) {
  // Replaces the first placeholder only: "<size=36>X</size>{0}" with 3 becomes
  // "<size=36>X</size>3". A format without one comes back unchanged.
  std::string out = format;
  const auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, std::to_string(number));
  return out;
}

// Finds children by their name in the template. A missing child, or one that is no RectTransform,
// gives null and the callers skip it.
engine::RectTransform* PanelChild(engine::Component* owner, const char* name) {
  engine::Transform* t = owner->transform()->Find(name);
  return t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
}

}  // namespace

// ---- Intro

const char* SpeechIntro::TitleFile(int titleType) {
  // Types without a case of their own, 1 included, get the default picture.
  switch (titleType) {
    case 2: return "记者会.png";
    case 3: return "外交发言.png";
    case 4: return "人物访谈.png";
    default: return "新闻发布会.png";
  }
}

void SpeechIntro::SetData(int titleType, int countryId, int textId) {
  // For country 3, map and map1 both load "3-1.png" under countryPath and icon loads "3-5.png".
  // The suffixes do not follow the field numbers: map2 takes "-3" and map3 takes "-2".
  const std::string country = countryPath + std::to_string(countryId);
  const std::pair<engine::Image*, const char*> pictures[] = {
      {map.get(), "-1.png"}, {map1.get(), "-1.png"}, {map2.get(), "-3.png"},
      {map3.get(), "-2.png"}, {icon.get(), "-5.png"}, {icon1.get(), "-4.png"}};
  for (const auto& [image, suffix] : pictures) SetPanelSprite(image, country + suffix, true);
  SetPanelSprite(title.get(), std::string(titlePath) + TitleFile(titleType), true);
  if (desc) desc->text(TextById(textId));
}

void SpeechIntro::PlayTimeline() {
  if (timeLine) timeLine->Play();
}

// The fade and the doubling in size run side by side for 1 second. Without a CanvasGroup just the
// growth is seen.
void SpeechIntro::TimelineFadeOut() {
  if (!timeLine) return;
  engine::GameObject* object = timeLine->gameObject();
  if (auto* group = object->GetComponent<engine::CanvasGroup>()) FadeGroupAlpha(group, 0, 1);
  engine::DoScale(object->transform(), object->transform()->localScale() * 2.f, 1);
}

// Moves the given rect to the origin in half a second and completes the task when the move has
// ended. A null rect gives a finished task.
engine::Task<> SpeechIntro::PlayAnimation(engine::RectTransform* live2dRaw) {
  engine::TaskCompletionSource<> done;
  if (!live2dRaw) {
    done.SetResult();
    return done.task();
  }
  auto move = engine::DoAnchorPos(live2dRaw, {0, 0}, 0.5f);
  engine::Ref<engine::RectTransform> rect(live2dRaw);
  // The tween moves x and y only, so depth is set here. It snaps to 0 on the first update instead
  // of easing, which brings a background waiting at z -700 to the front plane at once.
  move->OnUpdate(engine::TweenCallback([rect] {
    if (!rect) return;
    engine::Vector3 local = rect->localPosition();
    local.z = 0;
    rect->localPosition(local);
  }));
  // The tween and the source are parameters, not captures: a coroutine keeps its parameters in its
  // own frame, while the captures of this temporary lambda would be gone after the first
  // suspension. The loop also ends when the tween is killed, so the awaiting intro cannot hang on
  // it.
  StartRoutine([](engine::TweenRef tween, engine::TaskCompletionSource<> source) -> engine::Routine {
    while (tween->IsActive() && !tween->IsComplete()) co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    source.TrySetResult();
  }(move, done));
  return done.task();
}

void SpeechIntro::PlayIntro(std::function<void()> callback) {
  // The first child of ani is the cover. Without it, or with no panels in ani, the callback runs
  // before this method returns, so callers must be ready for that.
  engine::Transform* cover = ani && ani->transform()->childCount() > 0 ? ani->transform()->GetChild(0) : nullptr;
  if (!cover || ani->PanelCount() == 0) {
    // Without the cover's slide nothing would ever arrive: the intro goes on.
    engine::console::Warning("SpeechIntro: no cover to slide in");
    if (callback) callback();
    return;
  }
  cover->gameObject()->SetActive(true);
  ani->ease = engine::Ease::OutQuint;
  // The callback belongs to entry 0 and is run by the slide itself, so the cover has to be active
  // and the ease chosen before this call.
  ani->PlayP1({{0, CallBack<engine::RectTransform*>([callback](engine::RectTransform*) {
                  if (callback) callback();
                })}});
}

// ---- Audience

std::string SpeechAudience::TimeText(float seconds) {
  // Fractions are cut off and negative values count as 0, so 125.9 gives "02:05". Minutes are not
  // carried into hours: 3600 seconds read "60:00".
  const int whole = std::max(0, static_cast<int>(seconds));
  auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return two(whole / 60) + ":" + two(whole % 60);
}

// Calling this again restarts the count from the full time and replaces the earlier callback
// without running it.
void SpeechAudience::StartTimer(int seconds, std::function<void()> TimeUp) {
  timer = 0;
  countDown = static_cast<float>(seconds);
  TimeupCallback = std::move(TimeUp);
  isTimerStart = true;
}

void SpeechAudience::SetInit(float initAudience) { currentAudience = initAudience; }

// Gives the audience's growth rate a burst: it eases to a tenth of the score within 1 second, then
// back to 2 a second within another. OnFrame reads the rate while this is going on.
void SpeechAudience::SetSlop(int score) {
  // The tween of either phase is kept in t, so this stops whichever is running before a new burst
  // begins. Otherwise two tweens would write audienceSlop at once.
  if (t && t->IsPlaying()) t->Kill();
  engine::Ref<SpeechAudience> self(this);
  auto getter = [self] { return self ? self->audienceSlop : 0.f; };
  auto setter = [self](float v) {
    if (self) self->audienceSlop = v;
  };
  // The division is between integers: a score of 57 gives a rate of 5, and scores from 0 to 9 give
  // 0.
  t = engine::Tweens::To(this, getter, setter, static_cast<float>(score / 10), 1);
  t->SetEase(engine::Ease::OutQuart);
  t->OnComplete(engine::TweenCallback([self, getter, setter] {
    if (!self) return;
    // The second phase starts from the rate reached and replaces t, so a later SetSlop can stop it
    // too.
    self->t = engine::Tweens::To(self.get(), getter, setter, 2.f, 1);
    self->t->SetEase(engine::Ease::OutQuart);
  }));
}

void SpeechAudience::PlayAnimation() {
  if (auto* timeline = gameObject()->GetComponent<engine::TimelinePlayer>()) timeline->Play();
}

void SpeechAudience::OnFrame() {
  // The audience count moves just while the countdown runs. Before StartTimer and after the time
  // is up both texts keep their last value.
  if (!isTimerStart) return;
  const float dt = engine::Time::deltaTime();
  timer += dt;
  float remaining = countDown - timer;
  if (countDown < timer) {
    // Cleared before the callback, so a callback that calls StartTimer keeps its new timer
    // running. This frame still shows 00:00.
    isTimerStart = false;
    remaining = 0;
    // Runs a copy, because StartTimer called from inside would overwrite the stored function while
    // it is being executed.
    if (auto up = TimeupCallback) up();
  }
  displayTime = remaining;
  if (remainTime) remainTime->text(TimeText(remaining));
  // The count keeps its fraction and is rounded just for display. At a rate of 5 and frames of
  // 0.02 seconds each frame adds 0.1, which rounding here would lose.
  currentAudience += audienceSlop * dt;
  const std::string count = std::to_string(engine::mathf::RoundToInt(currentAudience));
  if (audienceCount) audienceCount->text(count);
  if (audienceCount2) audienceCount2->text(count);
}

// ---- Stage

void SpeechMain::OnCreated() {
  t0_textColor = PanelColor("#985B39");
  t0_outlineColor = PanelColor("#fee6a4");
  t1_textColor = PanelColor("#922E2E");
  t1_outlineColor = PanelColor("#FED1A2");
}

void SpeechMain::PlayFrameZoomIn() {
  if (frame) engine::DoScale(frame->transform(), 1.f, 0.5f);
}

// Slides the buttons and the audience box to x 0 and the gauge to y -50. Reset holds the matching
// start positions, so a child added here needs an entry there as well.
void SpeechMain::PlayEnterAni() {
  for (const char* name : {"Back_Btn", "History_Btn", "Audience"})
    if (auto* rect = PanelChild(this, name)) SlideX(rect, 0, 0.8f);
  if (auto* rect = PanelChild(this, "ProgressBar")) SlideY(rect, -50, 0.8f);
}

// Sets the positions at once, without a tween, since the screen is being hidden when the view
// calls this.
void SpeechMain::Reset() {
  const std::pair<const char*, float> xs[] = {{"Back_Btn", -150.f}, {"History_Btn", -150.f}, {"Audience", 250.f}};
  for (const auto& [name, x] : xs)
    if (auto* rect = PanelChild(this, name)) rect->anchoredPosition({x, rect->anchoredPosition().y});
  if (auto* rect = PanelChild(this, "ProgressBar")) rect->anchoredPosition({rect->anchoredPosition().x, 100});
}

// Starts a line and returns at once. finishCallback runs when the whole text is visible, whether
// typed out or skipped by a tap; onClick runs on a tap after that.
void SpeechMain::PlayText(const std::string& content, float duration, const std::string& talker,
                          std::function<void()> finishCallback, std::function<void()> onClick, int type) {
  clickCallback = std::move(onClick);
  // Kept so that OnClick can show the whole line when the typing is cut short.
  targetText = content;
  textFinishCallback = std::move(finishCallback);
  Show(dialog.get(), true);
  if (dialogText) dialogText->text("");
  // A line with a type but no name is treated as narration too, so an empty name plate never
  // shows.
  if (type == 0 || talker.empty()) {
    Show(dialogNameBg.get(), false);
    SetPanelSprite(dialog.get(), std::string(spriteRootPath) + "旁白框.png", false);
  } else {
    const bool own = type == 1;
    SetPanelSprite(dialog.get(), std::string(spriteRootPath) + (own ? "对话框女主.png" : "对话框.png"), false);
    SetPanelSprite(dialogNameBg.get(), std::string(spriteRootPath) + (own ? "姓名框女主.png" : "姓名框.png"), false);
    Show(dialogNameBg.get(), true);
    if (talkerName) {
      engine::Color color(1, 1, 1, 1);
      if (!engine::ParseHtmlColor(own ? "#FAFAFA" : "#DBE2FA", color)) color = engine::Color(1, 1, 1, 1);
      talkerName->color(color);
      talkerName->text(talker);
    }
  }
  // The previous line's tween has to go first, or both would write to dialogText in turn.
  if (textTweener && textTweener->IsActive()) textTweener->Kill();
  engine::Ref<SpeechMain> self(this);
  textTweener = engine::Tweens::TypeText(
      [self](const std::string& shown) {
        if (self && self->dialogText) self->dialogText->text(shown);
      },
      content, duration);
  textTweener->OnComplete(engine::TweenCallback([self] {
    if (!self) return;
    engine::console::Log("text finished");
    // Copied before the call, because the callback may lead to another PlayText that replaces the
    // member.
    if (auto done = self->textFinishCallback) done();
  }));
  PanelSound("sound_effect_Cancel.ogg");
}

void SpeechMain::OnClick() {
  if (!textTweener) return;  // no line yet
  // The first tap during typing completes the text and stays on the line; the next one finds the
  // tween inactive and goes on to clickCallback.
  if (textTweener->IsActive() && !textTweener->IsComplete()) {
    textTweener->Kill();
    if (dialogText) dialogText->text(targetText);
    // The tween was killed before its end, so the finish callback is run by hand. The view relies
    // on it to close the character's mouth.
    if (auto done = textFinishCallback) done();
    return;
  }
  // Every further tap calls this again until the next line replaces it, so the callback has to
  // bear repeated calls.
  if (auto clicked = clickCallback) clicked();
}

void SpeechMain::CloseDialog() { Show(dialog.get(), false); }

// Sets up gauge, mark and audience for a new speech. The top score is stored first, because
// SetScore at the end divides by it.
void SpeechMain::InitScore(int success, int max, int score) {
  successScore = success;
  maxScore = max;
  if (audienceControl) {
    // The audience starts at a random 8 to 12 percent of the score: a score of 500 gives 40 to 60
    // people.
    const float r = engine::SharedRandom().Range(0.08f, 0.12f);
    audienceControl->SetInit(r * static_cast<float>(score));
  }
  if (progressMark && progressBar) {
    const float width = engine::RectTransformUtil::GetRect(progressBar->rectTransform()).width;
    // A speech without a top score has its mark at the start.
    const float share = maxScore > 0 ? static_cast<float>(successScore) / static_cast<float>(maxScore) : 0.f;
    // With a success score of 60 out of 100 and a bar 800 wide, the mark is put at x 480.
    progressMark->rectTransform()->anchoredPosition({width * share, 0});
  }
  // The gauge starts empty and OnFrame fills it up to the starting score.
  if (progressBar) progressBar->fillAmount(0);
  SetScore(score, 0, false);
}

// Stores just the target of the gauge; OnFrame moves the bar. A score of 45 out of 60 gives 0.75,
// and scores outside 0 to the top are held at the ends.
void SpeechMain::SetScore(int score, int highLightState, bool needAnimation) {
  targetFill = maxScore > 0 ? std::clamp(static_cast<float>(score) / static_cast<float>(maxScore), 0.f, 1.f) : 0.f;
  if (highlight) {
    // State 2 loads "1.png" and state 1 loads "0.png". Other states make the image transparent but
    // leave it active. The full alpha set here is needed because OnFrame fades the highlight out.
    if (highLightState == 2 || highLightState == 1) {
      highlight->sprite(PanelSprite(std::string(HIGHLIGHTPATH) + (highLightState == 2 ? "1.png" : "0.png")));
      highlight->color(engine::Color(1, 1, 1, 1));
    } else {
      highlight->color(engine::Color(1, 1, 1, 0));
    }
  }
  if (audienceControl) {
    // The whole score, not its change, sets the burst: at 80 the audience rate rises towards 8 a
    // second.
    audienceControl->SetSlop(score);
    if (needAnimation) audienceControl->PlayAnimation();
  }
}

// Shows one badge at a time: type 1 adds, type 2 multiplies, 0 hides both. Other types change
// nothing.
void SpeechMain::SetBuff(int type, int number) {
  auto amount = [](engine::GameObject* badge) -> engine::Text* {
    engine::Transform* t = badge ? badge->transform()->Find("Amount") : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  };
  switch (type) {
    case 1:
      // The badge slides in just when it was hidden. One already showing gets its new number in
      // place.
      if (buff_0 && !buff_0->activeSelf()) {
        Show(buff_0.get(), true);
        PlayBuffAni(buff_0.get());
      }
      Show(buff_1.get(), false);
      if (auto* text = amount(buff_0.get())) text->text(FillNumber("<size=36>+</size>{0}", number));
      break;
    case 2: {
      if (buff_1 && !buff_1->activeSelf()) {
        Show(buff_1.get(), true);
        PlayBuffAni(buff_1.get());
      }
      Show(buff_0.get(), false);
      if (!buff_1) break;
      if (auto* text = amount(buff_1.get())) text->text(FillNumber("<size=36>X</size>{0}", number));
      // A multiplier of 2 keeps the plain picture and colours; 3 and more take the stronger ones.
      // The children's texts and outlines are recoloured to match.
      const bool high = number > 2;
      if (auto* picture = buff_1->GetComponent<engine::Image>())
        picture->sprite(PanelSprite(std::string(BuffPATH) + (high ? "2.png" : "1.png")));
      for (int i = 0; i < buff_1->transform()->childCount(); ++i) {
        engine::GameObject* child = buff_1->transform()->GetChild(i)->gameObject();
        if (auto* text = child->GetComponent<engine::Text>()) text->color(high ? t1_textColor : t0_textColor);
        if (auto* outline = child->GetComponent<engine::Outline>()) outline->effectColor(high ? t1_outlineColor : t0_outlineColor);
      }
      break;
    }
    case 0:
      Show(buff_0.get(), false);
      Show(buff_1.get(), false);
      return;
    default:
      return;
  }
  // Reached by types 1 and 2 alone, and starts the 2 seconds afresh on each call, so a badge
  // updated in time stays up longer.
  buffTimer = 2;
}

void SpeechMain::PlayBuffAni(engine::GameObject* obj) {
  if (!obj) return;
  // The earlier fade in OnFrame left the alpha at 0, so without this a badge shown again would be
  // invisible.
  if (auto* group = obj->GetComponent<engine::CanvasGroup>()) group->alpha(1);
  if (auto* rect = PanelRect(obj)) {
    // Set before SlideX, which keeps the y it finds. The badge then travels from x -245 to 245.
    rect->anchoredPosition({-245, -130});
    SlideX(rect, 245, 0.3f);
  }
  PanelSound("sound_effect_Result.ogg");
}

void SpeechMain::OnFrame() {
  if (progressBar && !engine::mathf::Approximately(progressBar->fillAmount(), targetFill)) {
    const float fill = progressBar->fillAmount();
    // Covers half of the remaining way each frame: from 0 to a target of 0.8 the fill goes 0.4,
    // 0.6, 0.7. The pace follows the number of frames, not the time passed.
    progressBar->fillAmount(fill + (targetFill - fill) / 2);
    // True just on the frame that reaches the target, since the outer test fails from then on. The
    // highlight's fade is thus started once for each rise.
    if (engine::mathf::Approximately(progressBar->fillAmount(), targetFill) && highlight) engine::DoFade(highlight.get(), 0, 0.5f);
  }
  if (buffTimer > 0) {
    buffTimer -= engine::Time::deltaTime();
    // Run out exactly as well: a timer left at 0 would never fade the badges.
    if (buffTimer <= 0) {
      for (engine::GameObject* badge : {buff_0.get(), buff_1.get()}) {
        if (!badge || !badge->activeSelf()) continue;
        auto* group = badge->GetComponent<engine::CanvasGroup>();
        // Without a CanvasGroup there is nothing to fade, so the badge is hidden at once.
        if (!group) {
          Show(badge, false);
          continue;
        }
        // The fade ends half a second later, and the reference guards against a badge destroyed by
        // then. Hiding it makes the next SetBuff slide it in again.
        engine::Ref<engine::GameObject> kept(badge);
        FadeGroupAlpha(group, 0, 0.5f)->OnComplete(engine::TweenCallback([kept] { Show(kept.get(), false); }));
      }
    }
  }
}

// ---- Result

const char* SpeechResult::ReactionOf(int result) {
  // 2 is the best outcome and 1 a plain success; 0 and any other value share the last reaction.
  switch (result) {
    case 2: return "R1 daxiao";
    case 1: return "R1 weixiaowaitou";
    default: return "R1 chuitou-biyan";
  }
}

// Fills in the outcome and waits for Finish, which runs the callback. Result 0 is a loss, 1 a win
// and 2 the best win.
void SpeechResult::ShowResult(int result, const std::vector<PTGameElement>& rewards, std::function<void()> finishCallback) {
  if (auto audio = AudioManager::gi()) {
    // Comes before the result sound, which it would otherwise cut off as well.
    audio->StopAllSounds();
    audio->PlayUISound(result != 0 ? "sound_effect_BattleWin.ogg" : "sound_effect_BattleFail.ogg");
  }
  const auto merged = Resource::CombineReward(Resource::GetResource(rewards));
  if (RewardContentLocation) {
    // Runs from the last child down, because DestroyImmediate shortens the child list at once and
    // a forward loop would skip every second cell.
    for (int i = RewardContentLocation->childCount(); i-- > 0;)
      engine::Object::DestroyImmediate(RewardContentLocation->GetChild(i)->gameObject());
    for (const auto& reward : merged) {
      if (!reward || !RewardItemPrefab) continue;
      engine::GameObject* cell = engine::Instantiate(RewardItemPrefab.get(), RewardContentLocation.get());
      cell->SetActive(true);
      auto* item = cell->GetComponent<UIGameItem>();
      if (!item) continue;
      item->Init();
      // The tag is taken off for every reward first, and the check below puts it back for items.
      item->WithoutBelongingTag()->WithResource(*reward)->WithAmount(reward->Amount);
      // An item shows its owner's tag as well; a cloth's tag takes the amount's place.
      if (reward->Type == ResourceType::TOOL) item->WithBelongingTag();
    }
  }
  const char* ornament = nullptr;
  const char* titleFile = nullptr;
  switch (result) {
    case 0: ornament = lostDecSpPath; titleFile = lossTitlePath; break;
    case 1: ornament = winDecSpPath; titleFile = winTitlePath; break;
    case 2: ornament = winDecSpPath; titleFile = maxTitlePath; break;
    default: break;
  }
  // A result outside 0 to 2 leaves the pictures and the win, reward and tip objects as they were.
  if (ornament) {
    SetPanelSprite(topDec_0.get(), ornament, true);
    SetPanelSprite(topDec_1.get(), ornament, true);
    SetPanelSprite(titleImg.get(), titleFile, true);
    Show(winFlag.get(), result != 0);
    Show(rewardRoot.get(), result != 0);
    Show(tipsRoot.get(), result == 0);
  }
  SetUpLive2D(result);
  callback = std::move(finishCallback);
}

void SpeechResult::Finish() {
  if (auto done = callback) done();
}

// Opens role 1 of the shared stage anew and dresses it piece by piece from the manager's
// clothArray, so the character appears here in the speech's outfit. Without the manager she keeps
// what the stage gives her.
void SpeechResult::SetUpLive2D(int result) {
  auto stage = Live2DCapture::gi();
  if (!stage) return;
  stage->OpenTheOnlyLive2D(1, Live2DCapture::BGType::empty, 1);
  if (auto speech = MiniGameSpeechManager::gi())
    for (const auto& cloth : speech->clothArray) ClothChanging::changePart(1, cloth.get());
  ClothChanging::takeOffCloth(1, 6);
  stage->SetLive2DHolderWithRenderTexture(1, MagicPositions::PositionForMainV4[0], true);
  if (live2dRaw) live2dRaw->texture(stage->GetRenderTexture(1));
  engine::GameObject* model = stage->GetRoleObject(1);
  if (!model) return;
  // Puts every model parameter back to its default, inactive children included, so that an open
  // mouth or a pose from the speech does not carry over into the reaction.
  for (auto* parameter : model->GetComponentsInChildren<ModelParameter>(true)) parameter->Value = parameter->DefaultValue;
  auto* player = model->GetComponent<CustomAnimationPlayer>();
  if (!player) return;
  // The loader adds the data asset's extension itself: a name ending ".assets" would never be found.
  auto animation = CAT2SO::Load(std::string("CATs/") + ReactionOf(result));
  if (!animation) return;
  player->m_CAT2SO = animation;
  player->PlayACustomAnimation(animation->customAnimation);
}

}  // namespace varel::game::ui

// The strings here and in the registrations below are matched with the templates by name, so a
// renamed field needs its string kept or the template changed with it.
ENGINE_REGISTER(varel::game::ui::SpeechIntro, engine::Component) {
  using T = varel::game::ui::SpeechIntro;
  t.Field("ani", &T::ani);
  t.Field("timeLine", &T::timeLine);
  t.Field("map", &T::map);
  t.Field("map1", &T::map1);
  t.Field("map2", &T::map2);
  t.Field("map3", &T::map3);
  t.Field("icon", &T::icon);
  t.Field("icon1", &T::icon1);
  t.Field("title", &T::title);
  t.Field("desc", &T::desc);
}
ENGINE_REGISTER(varel::game::ui::SpeechAudience, engine::Component) {
  using T = varel::game::ui::SpeechAudience;
  t.Field("remainTime", &T::remainTime);
  t.Field("audienceCount", &T::audienceCount);
  t.Field("audienceCount2", &T::audienceCount2);
}
ENGINE_REGISTER(varel::game::ui::SpeechMain, engine::Component) {
  using T = varel::game::ui::SpeechMain;
  t.Field("audienceControl", &T::audienceControl);
  t.Field("progressBar", &T::progressBar);
  t.Field("highlight", &T::highlight);
  t.Field("progressHandle", &T::progressHandle);
  t.Field("progressMark", &T::progressMark);
  t.Field("dialog", &T::dialog);
  t.Field("dialogNameBg", &T::dialogNameBg);
  t.Field("buff_0", &T::buff_0);
  t.Field("buff_1", &T::buff_1);
  t.Field("frame", &T::frame);
  t.Field("dialogText", &T::dialogText);
  t.Field("talkerName", &T::talkerName);
  t.Field("interation", &T::interation);
  // Registered by name so that a tap on the template can reach it; DoDialog's step ends through
  // this method.
  t.Method("OnClick", &T::OnClick);
}
ENGINE_REGISTER(varel::game::ui::SpeechResult, engine::Component) {
  using T = varel::game::ui::SpeechResult;
  t.Field("RewardContentLocation", &T::RewardContentLocation);
  t.Field("RewardItemPrefab", &T::RewardItemPrefab);
  t.Field("topDec_0", &T::topDec_0);
  t.Field("topDec_1", &T::topDec_1);
  t.Field("titleImg", &T::titleImg);
  t.Field("rewardRoot", &T::rewardRoot);
  t.Field("tipsRoot", &T::tipsRoot);
  t.Field("winFlag", &T::winFlag);
  t.Field("live2dRaw", &T::live2dRaw);
  // The result screen's way out: calling it runs the callback that completes the view's DoResult
  // task.
  t.Method("Finish", &T::Finish);
}
