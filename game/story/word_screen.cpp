/*
 * Shows full-screen story texts from timeline templates and reveals them character by character.
 * WordScreen copies the template an event names, starts it and runs the caller's callback when its
 * timeline stops. Enabling the copy also enables its WordScreenTextUI components, which find their
 * text through the parent's name, "file,node,index", and start a tween. The tween moves
 * curWordIdx, and ModifyMesh cuts the text mesh down to that many characters. The copy must
 * therefore be named and listened to before it is activated.
 */
#include "game/story/word_screen.h"

#include <charconv>
#include <cmath>

#include "core/audio_manager.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/text.h"
#include "engine/ui/vertex_helper.h"
#include "fmt/format.h"
#include "game/story/graph/game_story.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// "file,node,index": the story file, the Event node's id and the WordScreen event's index in it.
bool ParseOwner(const std::string& name, std::string& file, int& node, int& index) {
  // "ch1,12,0" gives file "ch1", node 12 and index 0. One comma or three fail here, and
  // "ch1,12x,0" fails at the end because the number does not reach the next comma.
  const size_t first = name.find(',');
  const size_t second = first == std::string::npos ? first : name.find(',', first + 1);
  if (second == std::string::npos || name.find(',', second + 1) != std::string::npos) return false;
  file = name.substr(0, first);
  const char* nodeBegin = name.data() + first + 1;
  const char* nodeEnd = name.data() + second;
  const char* indexEnd = name.data() + name.size();
  auto a = std::from_chars(nodeBegin, nodeEnd, node);
  auto b = std::from_chars(nodeEnd + 1, indexEnd, index);
  return a.ec == std::errc() && a.ptr == nodeEnd && b.ec == std::errc() && b.ptr == indexEnd;
}

}  // namespace

// ---- The screen

void WordScreen::ShowScreen(const StoryActionEvent* eventData, CallBack<> end) {
  // A null event or one of another type is ignored and end is not run. A missing or unusable
  // template does run it, so the story can go on.
  if (!eventData || eventData->actionEventType != StoryActionEventType::WordScreen) return;
  if (eventData->wordScreenPreabPath.empty()) {
    engine::console::Error("WordScreen 事件未配置过场预设");
    if (end) end();
    return;
  }
  auto resources = ResourceManager::gi();
  engine::GameObject* prefab = nullptr;
  try {
    prefab = resources ? resources->LoadResources<engine::GameObject>(eventData->wordScreenPreabPath + ".prefab", {}, true)
                       : nullptr;
  } catch (const std::exception&) {
    prefab = nullptr;
  }
  // The timeline's stopped event is what ends a screen, so a template without a director could
  // never finish.
  if (!prefab || !prefab->GetComponent<engine::TimelinePlayer>()) {
    engine::console::Error("WordScreen: the template " + eventData->wordScreenPreabPath + " has no timeline director");
    if (end) end();
    return;
  }
  onEnd = end;
  // The holder is hidden between screens.
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  // Copying an inactive template keeps OnEnabled from running in the copy until the name and the
  // stop handler are in place.
  prefab->SetActive(false);
  engine::GameObject* instance = engine::Instantiate(prefab, transform(), false);
  // A text whose parent is this object parses the name, so the copy has to carry the template's
  // name unchanged.
  instance->name(prefab->name());
  wordScreenGo = instance;
  auto* director = instance->GetComponent<engine::TimelinePlayer>();
  engine::Ref<WordScreen> self = this;
  engine::Delegate<engine::TimelinePlayer*> handler([self](engine::TimelinePlayer* player) {
    if (self) self->OnPlayEnd(player);
  });
  director->stopped.Add(handler);
  // Recorded before activation, so OnPlayEnd finds the entry even if the timeline stops at once.
  shown_.push_back({instance, director, handler, end});
  instance->SetActive(true);
}

void WordScreen::OnPlayEnd(engine::TimelinePlayer* player) {
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].director.get() != player) continue;
    // Copied out and erased before the callback runs, since that callback may call ShowScreen and
    // change shown_.
    Shown done = shown_[i];
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done.director) done.director->stopped.Remove(done.handler);
    if (done.instance) done.instance->SetActive(false);
    // onEnd belongs to the latest screen. If A ends after B was shown, it holds B's callback and
    // must stay.
    if (onEnd.SameAs(done.onEnd)) onEnd = {};
    if (done.onEnd) done.onEnd();
    return;
  }
}

// ---- The texts

void WordScreenTextUI::OnEnabled() {
  BaseMeshEffect::OnEnabled();
  if (tween_) tween_->Kill();
  tween_ = nullptr;
  // Zero characters means ModifyMesh draws nothing, so the full text does not flash up before the
  // reveal begins.
  curWordIdx = 0;
  Dirty();
  engine::Transform* owner = transform()->parent();
  // With -1 the label keeps its own text and is only revealed; another value picks an entry from
  // the event's wordScreenTexts.
  if (wordsIndex != -1) {
    std::string file;
    int nodeID = 0, index = 0;
    const std::string name = owner ? owner->gameObject()->name() : std::string();
    const StoryActionData* node = nullptr;
    if (ParseOwner(name, file, nodeID, index)) {
      auto story = GameStory::gameStory();
      const GameStoryActions* entry = story ? story->GetGameStoryActions(file) : nullptr;
      std::shared_ptr<StoryActions> graph = entry ? entry->storyActions() : nullptr;
      node = graph ? graph->GetStoryActionData(nodeID) : nullptr;
      if (node && index >= 0 && index < static_cast<int>(node->storyActionEvents.size()) &&
          node->storyActionEvents[index].actionEventType == StoryActionEventType::WordScreen &&
          wordsIndex >= 0 && wordsIndex < static_cast<int>(node->storyActionEvents[index].wordScreenTexts.size())) {
        const WordScreenText& line = node->storyActionEvents[index].wordScreenTexts[wordsIndex];
        if (auto* label = GetComponent<engine::Text>()) label->text(line.locationText ? line.locationText->locationStr() : "");
        reveal_ = StartRoutine(StartWordsShow());
        return;
      }
    } else {
      engine::console::Error("WordScreen: the text holder " + name + " is not named \"file,node,index\"");
    }
    const int events = node ? static_cast<int>(node->storyActionEvents.size()) : 0;
    const int texts = events > 0 ? static_cast<int>(node->storyActionEvents[0].wordScreenTexts.size()) : 0;
    engine::console::Error(fmt::format("过场文本索引配置错误 {0}:{1}:{2}:{3} {4} {5} {6} {7}", file, nodeID, index, wordsIndex,
                                       node ? static_cast<int>(node->actionType) : 0, node ? node->actionID : 0, events,
                                       texts));
    // No reveal starts, so curWordIdx stays 0 and the label remains invisible.
    return;
  }
  reveal_ = StartRoutine(StartWordsShow());
}

void WordScreenTextUI::OnDisabled() {
  if (tween_) tween_->Kill();
  tween_ = nullptr;
  BaseMeshEffect::OnDisabled();
}

engine::Routine WordScreenTextUI::StartWordsShow() {
  // The label's text may have just been replaced; by the end of the frame the generator can hold
  // the layout of the new one.
  co_await engine::WaitEndOfFrame{};
  auto* label = GetComponent<engine::Text>();
  if (!label) co_return;
  // The layout's count with its end position, as the reveal counts it: the tween's end shows every character.
  const int n = label->cachedTextGenerator().characterCount() + 1;
  if (n <= 1) co_return;
  engine::Ref<WordScreenTextUI> self = this;
  auto value = std::make_shared<float>(1.f);
  // For 5 characters n is 6: the value runs from 1 to 5 in 6 * wordTime seconds, after a 0.1
  // second delay.
  tween_ = engine::Tweens::To<float>(
      [value] { return *value; },
      [self, value](float v) {
        *value = v;
        if (!self) return;
        const int k = static_cast<int>(std::floor(v));
        // The tween reports fractions; only a new whole number rebuilds the mesh and plays a
        // sound. A slow frame jumping from 2 to 5 gives one sound.
        if (k == self->curWordIdx) return;
        self->curWordIdx = k;
        self->Dirty();
        self->PlayWordSound();
      },
      static_cast<float>(n - 1), wordTime * static_cast<float>(n));
  tween_->SetEase(engine::Ease::Linear).SetDelay(0.1f);
}

// Expects four vertices per visible character, in text order. For "a b" with curWordIdx 2, "a" and
// the space count as one quad, so 4 vertices stay; at 3 there are two quads and 8 vertices.
void WordScreenTextUI::ModifyMesh(engine::VertexHelper& vh) {
  if (curWordIdx == -1) return;
  auto* label = GetComponent<engine::Text>();
  // Quads exist for visible characters only: the first curWordIdx characters own the quads they show.
  int quads = 0;
  if (label) {
    const auto& chars = label->cachedTextGenerator().characters();
    for (int i = 0; i < curWordIdx && i < static_cast<int>(chars.size()); ++i)
      if (chars[i].visible) ++quads;
  }
  // Limits the count to what the mesh holds, so the loop below does not read past its end.
  quads = std::min(quads, vh.currentVertCount() / 4);
  std::vector<engine::UIVertex> kept;
  engine::UIVertex v;
  for (int i = 0; i < quads * 4; ++i) {
    vh.PopulateUIVertex(v, i);
    kept.push_back(v);
  }
  // The vertices had to be copied out first, because clearing discards them.
  vh.Clear();
  for (int q = 0; q < quads; ++q) {
    const engine::UIVertex quad[4] = {kept[4 * q], kept[4 * q + 1], kept[4 * q + 2], kept[4 * q + 3]};
    vh.AddUIVertexQuad(quad);
  }
}

void WordScreenTextUI::PlayWordSound() {
  auto audio = AudioManager::gi();
  if (!audio) return;
  if (randomWordSound) {
    audio->PlayWordSound(-1);
  } else if (!wordSounds.empty()) {
    // The first sound plays at curWordIdx 1, so three sounds run in the order 1, 2, 0, 1. The list
    // is known not to be empty here, which keeps the modulo valid.
    const size_t at = static_cast<size_t>(curWordIdx) % wordSounds.size();
    audio->PlaySound(wordSounds[at].get(), false, {}, MixerGroup::UI);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WordScreen, engine::Component) {}
// Only the settings are registered; curWordIdx and tween_ are run state that OnEnabled resets each
// time.
ENGINE_REGISTER(varel::game::WordScreenTextUI, engine::BaseMeshEffect) {
  using W = varel::game::WordScreenTextUI;
  t.Field("wordsIndex", &W::wordsIndex);
  t.Field("wordTime", &W::wordTime);
  t.Field("randomWordSound", &W::randomWordSound);
  t.Field("wordSounds", &W::wordSounds);
}
ENGINE_REGISTER(varel::game::StoryViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::StoryView, varel::game::View) {
  t.Field("model", &varel::game::StoryView::model, engine::Visibility::Private);
}
ENGINE_REGISTER(varel::game::StoryViewController, varel::game::IUIController) {}
