/*
 * Turns a JSON preset into on-screen input nodes, runs them on their own clocks and reduces their
 * outcomes to one result. SpeechQTE hands a preset to the player, whose SetData builds a node
 * object per entry and must run before PlayQTE starts the clocks. A node moves from hiding to
 * closing to waiting, and a press is judged by the state it lands in. Its outcome passes through
 * Finish, which calls back into the player after the closing animation. The player counts these
 * callbacks and reports once they reach the size of the node list, which it shares with the
 * preset.
 */
#include "game/minigames/speech_qte.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/color.h"
#include "engine/base/gradient.h"
#include "engine/base/json_int.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_texts.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {

// ---- Preset

QTEPreset QTEPreset::Clone() const {
  QTEPreset copy = *this;
  // The member-wise copy above still points at the same node list, so without this line edits to
  // the clone would show up in the original.
  copy.nodes = std::make_shared<NodeList>(*nodes);
  return copy;
}

// The new id comes from the last element, not from the highest id: after 0, 1, 2, removing 1 gives
// 3 next, while removing 2 gives 2 again. The returned reference holds only until the list next
// changes, as growth can move the nodes.
QTEPreset::QTENode& QTEPreset::AddNode() {
  const int id = nodes->empty() ? 0 : nodes->back().id + 1;
  nodes->emplace_back(id);
  return nodes->back();
}

// With duplicate ids the first in list order is returned, and null when none matches. The pointer
// goes stale once nodes are added or removed.
QTEPreset::QTENode* QTEPreset::GetNode(int id) {
  for (QTENode& node : *nodes)
    if (node.id == id) return &node;
  return nullptr;
}

void QTEPreset::RemoveNode(int id) {
  // Erases all nodes with this id, duplicates included, and does nothing when there is none.
  // Presets that share the list see the change too.
  std::erase_if(*nodes, [id](const QTENode& node) { return node.id == id; });
}

namespace {

// A missing key and a value of another type, such as the string "2", both give the fallback; only
// real JSON numbers are read.
float Number(const nlohmann::json& object, const char* key, float fallback) {
  auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<float>() : fallback;
}
// An integer of the preset; anything else (a fraction, a value past the int) is the default, as no number is.
int Integer(const nlohmann::json& object, const char* key, int fallback) {
  return engine::JsonMemberInt(object, key, fallback).value_or(fallback);
}

}  // namespace

std::optional<QTEPreset> QTEPreset::FromJson(const std::string& text) {
  // The false turns exceptions off, so malformed text comes back as a discarded value and is
  // rejected below together with valid JSON whose root is not an object.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::console::Error("QTEPreset: the text is not a preset");
    return std::nullopt;
  }
  QTEPreset preset;
  if (auto it = doc.find("stageId"); it != doc.end() && it->is_string()) preset.stageId = it->get<std::string>();
  preset.winScore = Integer(doc, "winScore", 0);
  if (auto list = doc.find("nodes"); list != doc.end() && list->is_array()) {
    for (const auto& item : *list) {
      // An entry that is not an object is dropped without failing the preset, so the list can be
      // shorter than the array in the text.
      if (!item.is_object()) continue;
      // Entries without a usable id all become 0. Playing does not depend on unique ids, but
      // GetNode then finds only the first of them.
      QTENode node(Integer(item, "id", 0));
      if (auto at = item.find("position"); at != item.end() && at->is_object())
        node.position = {Number(*at, "x", 0), Number(*at, "y", 0)};
      node.qteType = Integer(item, "qteType", 0);
      node.startTime = Number(item, "startTime", 0);
      node.pressTime = Number(item, "pressTime", 0);
      node.clickCount = Integer(item, "clickCount", 1);
      node.closingTime = Number(item, "closingTime", 2);
      node.showTime = Number(item, "showTime", 1);
      preset.nodes->push_back(node);
    }
  }
  return preset;
}

// Writes the same keys FromJson reads, so the two must change together. A float that is not finite
// is dumped as null and reads back as its default; dump throws if stageId is not valid UTF-8.
std::string QTEPreset::ToJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const QTENode& node : *nodes)
    list.push_back({{"id", node.id},
                    {"position", {{"x", node.position.x}, {"y", node.position.y}}},
                    {"qteType", node.qteType},
                    {"startTime", node.startTime},
                    {"pressTime", node.pressTime},
                    {"clickCount", node.clickCount},
                    {"closingTime", node.closingTime},
                    {"showTime", node.showTime}});
  return nlohmann::json{{"nodes", list}, {"stageId", stageId}, {"winScore", winScore}}.dump();
}

// ---- Nodes

namespace {

void PlaySound(const std::string& name) {
  // Without an audio manager the sound is skipped and the game logic goes on unchanged.
  if (auto audio = AudioManager::gi()) audio->PlayUISound(name);
}

engine::Vector2 HaloSize(float side) { return {side, side}; }

}  // namespace

engine::CanvasGroup* SpeechQTENode::Group() const { return gameObject()->GetComponent<engine::CanvasGroup>(); }

engine::Sprite* SpeechQTENode::Face(const std::string& file) {
  auto resources = ResourceManager::gi();
  return resources ? resources->LoadResources<engine::Sprite>(kFolder + file) : nullptr;
}

// Must run before Setdata, because the InitNode of each kind draws on the parts looked up here and
// skips those that are null.
void SpeechQTENode::OnCreated() {
  timerStart = false;
  isWin = false;
  clickImage = gameObject()->GetComponent<engine::Image>();
  auto* t = transform();
  if (auto* p = t->Find("progress")) progressBar = p->gameObject()->GetComponent<engine::Image>();
  if (auto* h = t->Find("Halo")) halo = h->gameObject()->GetComponent<engine::Image>();
  if (auto* l = t->Find("Text")) {
    text = l->gameObject()->GetComponent<engine::Text>();
    gra = l->gameObject()->GetComponent<ui::Gradient>();
    outline = l->gameObject()->GetComponent<engine::Outline>();
  }
  const std::string folder = kFolder;
  lightenHalo = engine::resources::Load<engine::Sprite>(folder + "光环2");
  miss = engine::resources::Load<engine::Sprite>(folder + "MISS");
  win = engine::resources::Load<engine::Sprite>(folder + "perfect");
  SetActive(false);
}

void SpeechQTENode::SetActive(bool active) {
  // Visibility and input are switched on the canvas group while the object itself stays active, so
  // a hidden node can still count towards its startTime in OnFrame.
  if (auto* group = Group()) {
    group->alpha(active ? 1.f : 0.f);
    group->interactable(active);
    group->blocksRaycasts(active);
  }
}

// Prepares the node but leaves the clock stopped until Play. The previous run's state is cleared
// before InitNode, which sets up the faces and counters of the particular kind.
void SpeechQTENode::Setdata(const QTEPreset::QTENode& node, std::function<void()> OnFail, std::function<void()> OnWin) {
  data = node;
  failCallback = std::move(OnFail);
  winCallback = std::move(OnWin);
  timer = 0;
  finished = false;
  state = NodeState::hiding;
  if (auto* rect = gameObject()->rectTransform()) rect->anchoredPosition(data.position);
  InitNode();
}

void SpeechQTENode::ResetTimerToClosing(bool needToStop) {
  // With startTime 1, closingTime 2 and showTime 1 the timer returns to 3, so the window again
  // ends past 4.
  timer = data.startTime + data.closingTime;
  // The tween is created when the window opens and only if there is a halo; otherwise rewinding
  // the timer is all there is to do.
  if (!waitingtweener) return;
  if (needToStop)
    waitingtweener->Kill();
  else
    waitingtweener->Restart();
}

void SpeechQTENode::SetTextColor(const std::string& top, const std::string& btm, const std::string& outlineColor) {
  engine::Color a, b, o;
  // All three colours are parsed before anything is applied, so a bad one leaves the label as it
  // was instead of half recoloured.
  if (!engine::ParseHtmlColor(top, a) || !engine::ParseHtmlColor(btm, b) || !engine::ParseHtmlColor(outlineColor, o)) {
    engine::console::Error("SpeechQTENode: a label colour does not parse");
    return;
  }
  if (gra) gra->EffectGradient(engine::Gradient({{a, 0.f}, {b, 1.f}}, {{1.f, 0.f}, {1.f, 1.f}}));
  if (outline) outline->effectColor(o);
}

void SpeechQTENode::Label(int textId) {
  if (!text) return;
  text->text(ui::TextById(textId));
}

void SpeechQTENode::TurnMarker() {
  if (!progressBar || progressBar->transform()->childCount() == 0) return;
  // Keeps the marker at the end of the filled arc: a fill of 0.25 turns it by 90 degrees.
  progressBar->transform()->GetChild(0)->localEulerAngles({0, 0, progressBar->fillAmount() * 360.f});
}

void SpeechQTENode::OnFrame() {
  if (timerStart) {
    timer += engine::Time::deltaTime();
    // The three checks are separate ifs in time order, so one long frame can pass through several
    // states. With startTime 1, closingTime 2 and showTime 1, a jump from 0.9 to 4.1 shows the
    // node, opens its window and fails it in the same frame.
    if (timer > data.startTime && state == NodeState::hiding) {
      SetActive(true);
      if (halo) {
        halo->color(engine::Color(1, 1, 1, 0));
        engine::DoFade(halo.get(), 1, data.closingTime);
        engine::DoSizeDelta(halo->rectTransform(), HaloSize(300), data.closingTime)->SetEase(engine::Ease::Linear);
      }
      state = NodeState::closing;
    }
    if (timer > data.startTime + data.closingTime && state == NodeState::closing) {
      if (halo) {
        halo->sprite(lightenHalo.get());
        waitingtweener = engine::DoSizeDelta(halo->rectTransform(), HaloSize(162), data.showTime);
        // Auto-kill is off so that the tween stays available for ResetTimerToClosing to restart
        // after a counted tap.
        waitingtweener->SetEase(engine::Ease::OutQuad).SetAutoKill(false);
      }
      state = NodeState::waiting;
      OnReady();
    }
    if (timer > data.startTime + data.closingTime + data.showTime && state == NodeState::waiting) {
      if (halo) halo->color(engine::Color(1, 1, 1, 0));
      // The timer is already past startTime, so with the state back at hiding a running clock
      // would show the node again on the next frame. That is why the clock has to be stopped here
      // as well.
      state = NodeState::hiding;
      OnNodeFail();
      timerStart = false;
    }
  }
  // Runs even while the clock is stopped, because a hold stops it and still moves the progress
  // fill.
  TurnMarker();
}

// Common end of a hit and a miss. The clock stops in any case, but only the first call changes the
// face and reports. The report comes when the one-second rise ends, so the player learns of the
// outcome a second after the press.
void SpeechQTENode::Finish(engine::Sprite* face, const std::function<void()>& told) {
  timerStart = false;
  if (finished) return;
  finished = true;
  if (clickImage) {
    clickImage->sprite(face);
    clickImage->SetNativeSize();
  }
  for (engine::Component* part : {static_cast<engine::Component*>(text.get()), static_cast<engine::Component*>(halo.get()),
                                  static_cast<engine::Component*>(progressBar.get())})
    if (part) part->gameObject()->SetActive(false);
  if (auto* group = Group()) {
    // Input is cut at once, as the node remains visible for the second it takes to fade.
    group->interactable(false);
    group->blocksRaycasts(false);
    engine::DoFade(group, 0.f, 1.f);
  }
  auto* rect = gameObject()->rectTransform();
  // With no rect there is no rise to wait for, so the report is made immediately.
  if (!rect) {
    if (told) told();
    return;
  }
  engine::Vector2 up = rect->anchoredPosition();
  up.y += 50;
  // The callback is captured by copy, since the reference parameter is gone by the time the tween
  // completes.
  engine::DoAnchorPos(rect, up, 1.f)->OnComplete([told] {
    if (told) told();
  });
}

void SpeechQTENode::OnNodeSuccess() {
  if (finished) return;
  // Set before Finish so that a later failure call finds the node already won.
  isWin = true;
  Finish(win.get(), winCallback);
  PlaySound("sound_effect_Result.ogg");
}

void SpeechQTENode::OnNodeFail() {
  // A failure arriving after a win only hides the node: no miss face, no sound and no second
  // report.
  if (isWin) {
    SetActive(false);
    return;
  }
  Finish(miss.get(), failCallback);
  PlaySound("WeChat/sound_effect_OPSAT_Fish.ogg");
}

// Single tap.
void SpeechQTENode_Type0::InitNode() {
  if (clickImage) clickImage->sprite(Face("点击1.png"));
  onclick = Face("点击3.png");
  onReady = Face("点击2.png");
  Label(2215);
  SetTextColor("#b7c7fe", "#fafafa", "#4e5497");
}

void SpeechQTENode_Type0::OnReady() {
  if (clickImage) clickImage->sprite(onReady.get());
}

void SpeechQTENode_Type0::OnPointerDown(engine::PointerEventData&) {
  if (clickImage) clickImage->sprite(onclick.get());
  PlaySound("sound_effect_PressingShort.ogg");
  // Only a press inside the open window is a hit; one made while the halo is still closing is a
  // miss and ends the node.
  if (state == NodeState::waiting)
    OnNodeSuccess();
  else
    OnNodeFail();
}

// Multi-tap: faces exist for three stages, so the stage index stops at the third.
engine::Text* SpeechQTENode_Type1::Countdown() const {
  auto* found = transform()->Find("countdown");
  return found ? found->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void SpeechQTENode_Type1::InitNode() {
  clickCount = 0;
  onClicks.assign(kStages, {});
  onReadys.assign(kStages, {});
  if (clickImage) clickImage->sprite(Face("1连击1.png"));
  Label(2216);
  for (int n = 1; n <= kStages; ++n) {
    // File numbers start at 1 and the vectors at 0, so stage 1 is stored at index 0.
    onReadys[n - 1] = Face(std::to_string(n) + "连击2.png");
    onClicks[n - 1] = Face(std::to_string(n) + "连击3.png");
  }
  SetTextColor("#c9b4fe", "#fafafa", "#6d4e97");
}

void SpeechQTENode_Type1::OnReady() {
  if (clickImage) clickImage->sprite(onReadys[0].get());
  if (auto* count = Countdown()) {
    count->gameObject()->SetActive(true);
    count->text(std::to_string(data.clickCount));
  }
}

void SpeechQTENode_Type1::OnPointerDown(engine::PointerEventData&) {
  // The index is the number of taps made before this one, so the first tap uses 0 and the third
  // and later ones use 2.
  if (clickImage) clickImage->sprite(onClicks[static_cast<size_t>(std::min(clickCount, kStages - 1))].get());
  ++clickCount;
  auto* count = Countdown();
  // One tap before the window opens fails the whole node, whatever count is required.
  if (state != NodeState::waiting) {
    OnNodeFail();
    if (count) count->gameObject()->SetActive(false);
  } else if (clickCount < data.clickCount) {
    // A counted tap restarts the window, so showTime limits the gap between taps, not the whole
    // series. For a clickCount of 3 the label goes 3, 2, 1 and the third tap wins.
    ResetTimerToClosing(false);
    if (count) {
      count->text(std::to_string(data.clickCount - clickCount));
      count->transform()->localScale({2, 2, 2});
      engine::DoScale(count->transform(), 1.f, 0.2f);
    }
  } else {
    OnNodeSuccess();
    if (count) count->gameObject()->SetActive(false);
  }
  PlaySound("sound_effect_PressingShort.ogg");
}

void SpeechQTENode_Type1::OnPointerUp(engine::PointerEventData&) {
  // Shows the ready face of the next stage, such as index 1 after the first tap. From the third
  // tap on there is no further stage and the pressed face stays. The state and isWin checks keep
  // the miss and win faces from being overwritten.
  if (!isWin && clickCount < kStages && state == NodeState::waiting && clickImage)
    clickImage->sprite(onReadys[static_cast<size_t>(clickCount)].get());
}

// Press and hold.
void SpeechQTENode_Type2::InitNode() {
  onPressTime = 0;
  pressing = false;
  if (progressBar) progressBar->fillAmount(0);
  if (clickImage) clickImage->sprite(engine::resources::Load<engine::Sprite>(std::string(kFolder) + "长按1"));
  onrReady = Face("长按2.png");
  onClickSp = Face("长按3.png");
  Label(2217);
  SetTextColor("#e6f8ff", "#fafafa", "#316090");
}

void SpeechQTENode_Type2::OnReady() {
  if (clickImage) clickImage->sprite(onrReady.get());
}

void SpeechQTENode_Type2::Marker(bool shown) {
  if (progressBar && progressBar->transform()->childCount() > 0)
    progressBar->transform()->GetChild(0)->gameObject()->SetActive(shown);
}

void SpeechQTENode_Type2::OnPointerDown(engine::PointerEventData&) {
  if (state != NodeState::waiting) {
    OnNodeFail();
    return;
  }
  onPressTime = engine::Time::time();
  if (clickImage) clickImage->sprite(onClickSp.get());
  // Once the hold has begun the window must not expire under the finger, so the clock stops and
  // the halo tween is killed. From here HoldWatcher alone decides the outcome.
  timerStart = false;
  ResetTimerToClosing(true);
  pressing = true;
  if (progressBar) progressBar->gameObject()->SetActive(true);
  if (halo) halo->gameObject()->SetActive(false);
  Marker(true);
  if (auto audio = AudioManager::gi()) soundId = audio->PlayUISound("sound_effect_PressingLong.ogg");
  // A hold of no length is met by the press itself.
  if (data.pressTime <= 0) {
    pressing = false;
    if (auto audio = AudioManager::gi()) audio->StopSound(soundId);
    OnNodeSuccess();
    return;
  }
  // Reached only with a pressTime above 0, which the division in HoldWatcher relies on.
  StartRoutine(HoldWatcher());
}

// Checks the hold once a frame until it is long enough or OnPointerUp clears pressing, then
// settles the outcome in one place for both endings.
engine::Routine SpeechQTENode_Type2::HoldWatcher() {
  while (pressing) {
    const float held = engine::Time::time() - onPressTime;
    if (held > data.pressTime) {
      if (auto audio = AudioManager::gi()) audio->StopSound(soundId);
      pressing = false;
    } else if (progressBar) {
      progressBar->fillAmount(held / data.pressTime);
    }
    // A completed hold skips the wait, so the win comes in the same frame.
    if (pressing) co_await engine::NextFrame{};
  }
  // Time is measured again when the routine resumes, not at the release itself. With a pressTime
  // of 1, letting go at 0.4 fails on the next frame.
  if (engine::Time::time() - onPressTime > data.pressTime)
    OnNodeSuccess();
  else
    OnNodeFail();
}

void SpeechQTENode_Type2::OnPointerUp(engine::PointerEventData&) {
  // The release only lowers the flag and leaves judging to HoldWatcher. If pressing is already
  // false, the sound was stopped earlier or never started.
  if (pressing)
    if (auto audio = AudioManager::gi()) audio->StopSound(soundId);
  pressing = false;
  Marker(false);
}

// ---- Player

int SpeechQTEPlayer::ResultOf(int hits, int nodeCount, int winScore) {
  // Tested first, so hitting all nodes gives 1 even if winScore is higher than their number, and
  // so does an empty list. With 5 nodes and a winScore of 3, 5 hits give 1, 3 give 2 and 2 give 3.
  if (hits >= nodeCount) return 1;
  return hits < winScore ? 3 : 2;
}

void SpeechQTEPlayer::SetData(const QTEPreset& preset, std::function<void(int result)> onfinish) {
  if (!nodePrefab)
    if (auto resources = ResourceManager::gi()) nodePrefab = resources->LoadResources<engine::GameObject>(kNodeTemplate);
  auto* t = transform();
  // Old nodes are destroyed immediately because PlayQTE walks the children right afterwards and
  // would start leftovers. Going backwards keeps the remaining indices valid.
  for (int i = t->childCount() - 1; i >= 0; --i) engine::Object::DestroyImmediate(t->GetChild(i)->gameObject());
  finishCallback = std::move(onfinish);
  // Shares the preset's list. Its size decides when the run is over, so it must not change during
  // play.
  nodes = preset.nodes;
  winScore = preset.winScore;
  currentScore = 0;
  playedNodeCount = 0;
  reported = false;
  if (!nodePrefab) {
    engine::console::Error(std::string("SpeechQTEPlayer: no node template ") + kNodeTemplate);
    return;
  }
  // The callbacks are run later from node animations, so they hold this reference and test it
  // before touching the player.
  engine::Ref<SpeechQTEPlayer> self(this);
  for (const QTEPreset::QTENode& node : *nodes) {
    auto* copy = engine::Instantiate(nodePrefab.get(), t);
    copy->name(std::to_string(node.id));
    SpeechQTENode* kind = nullptr;
    switch (node.qteType) {
      case static_cast<int>(QTEPreset::QTEType::press):
        kind = copy->AddComponent<SpeechQTENode_Type1>();
        break;
      case static_cast<int>(QTEPreset::QTEType::click):
        kind = copy->AddComponent<SpeechQTENode_Type2>();
        break;
      default:
        kind = copy->AddComponent<SpeechQTENode_Type0>();
    }
    // The first callback is for a miss and counts only a played node; the second is for a hit and
    // also adds to the score.
    kind->Setdata(
        node,
        [self] {
          if (!self) return;
          ++self->playedNodeCount;
          self->CheckEndGame();
        },
        [self] {
          if (!self) return;
          ++self->currentScore;
          ++self->playedNodeCount;
          self->CheckEndGame();
        });
  }
}

void SpeechQTEPlayer::PlayQTE() {
  // With no nodes no callback would ever arrive, so the end check is made directly.
  if (nodes->empty()) {
    CheckEndGame();
    return;
  }
  auto* t = transform();
  // All clocks start together, and each node's startTime alone spaces them out. Children without a
  // node component are passed over.
  for (int i = 0; i < t->childCount(); ++i)
    if (auto* node = t->GetChild(i)->gameObject()->GetComponent<SpeechQTENode>()) node->Play();
}

void SpeechQTEPlayer::CheckEndGame() {
  if (reported || playedNodeCount < static_cast<int>(nodes->size())) return;
  // Set before the callback, so that a nested call to this method cannot report twice.
  reported = true;
  const int result = ResultOf(currentScore, static_cast<int>(nodes->size()), winScore);
  if (finishCallback) finishCallback(result);
}

void SpeechQTE::PlayQTE(const QTEPreset& preset, std::function<void(int result)> callback) {
  if (!player) {
    engine::console::Error("SpeechQTE: no player on the sequence panel");
    return;
  }
  // Building comes first, as it clears the counts and creates the nodes that the next call starts.
  // For an empty preset the callback has already run when this method returns.
  player->SetData(preset, std::move(callback));
  player->PlayQTE();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SpeechQTEPlayer, engine::Component) {
  t.Field("nodePrefab", &varel::game::SpeechQTEPlayer::nodePrefab);
}
ENGINE_REGISTER(varel::game::SpeechQTE, engine::Component) { t.Field("player", &varel::game::SpeechQTE::player); }
