/*
 * Turns a gacha timeline file into an engine timeline plus per-clip behaviours that report to the
 * effect controller. Ensure loads the text, Parse splits it into the engine's part and the clip
 * list, and Build creates the behaviours and hands the timeline to the player. At run time the
 * player's signals reach GachaClipPlay and GachaClipPause with a clip index, while OnLateFrame
 * serves the per-frame clips. That index ties everything together: signals, `clips_` and
 * `behaviours_` must keep the same order.
 */
#include "game/gacha/gacha_timeline.h"

#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "engine/anim/timeline.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/reflect/register.h"

namespace varel::game {

namespace {

// Signals carry these strings, and the registration at the end of the file exposes the handlers
// under the same ones; change both together or the clips stop reporting.
constexpr const char* kClipPlay = "GachaClipPlay";
constexpr const char* kClipPause = "GachaClipPause";

// The match is exact and case-sensitive; an unknown name leaves `out` untouched and returns false,
// which makes Parse drop the clip.
bool ParseEventType(const std::string& name, GachaEventType& out) {
  if (name == "OnBegin") out = GachaEventType::OnBegin;
  else if (name == "OnEnd") out = GachaEventType::OnEnd;
  else if (name == "OnUpdate") out = GachaEventType::OnUpdate;
  else return false;
  return true;
}

}  // namespace

void GachaTLBehaviour::Send() const {
  if (controller) controller->HandleEvent(gachaEvent);
}

void GachaTLBehaviour::OnBehaviourPlay() {
  isPlaying = true;
  if (eventType == GachaEventType::OnBegin) Send();
}

// Sends only after a play, and clears the flag first, so a second pause without a new play sends
// nothing. Other clip types keep `isPlaying` set; for OnUpdate clips the time window in
// OnLateFrame ends the sending.
void GachaTLBehaviour::OnBehaviourPause() {
  if (!isPlaying || eventType != GachaEventType::OnEnd) return;
  isPlaying = false;
  Send();
}

void GachaTLBehaviour::ProcessFrame() {
  if (isPlaying && eventType == GachaEventType::OnUpdate) Send();
}

// The times are not copied: OnLateFrame reads them from `clips_` at the behaviour's index.
std::unique_ptr<GachaTLBehaviour> GachaTLAsset::CreatePlayable(engine::Ref<GachaEffectController> controller) const {
  auto behaviour = std::make_unique<GachaTLBehaviour>();
  behaviour->gachaEvent = gachaEvent;
  behaviour->eventType = eventType;
  behaviour->controller = controller;
  return behaviour;
}

engine::TimelineAsset* GachaTimeline::Parse(const std::string& text, const std::string& source,
                                            std::vector<GachaTLAsset>& clips) {
  clips.clear();
  // With exceptions off, malformed text gives a discarded value, so it ends in the same
  // TimelineError as a document that is no object.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw engine::TimelineError(source + ": not a timeline object");
  if (auto it = doc.find("gachaClips"); it != doc.end()) {
    if (it->is_array()) {
      for (const auto& c : *it) {
        GachaTLAsset clip;
        auto name = [&c](const char* key) {
          const auto it = c.is_object() ? c.find(key) : c.end();
          return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const std::string event = name("event"), type = name("type");
        const auto start = c.is_object() ? c.find("start") : c.end();
        const auto end = c.is_object() ? c.find("end") : c.end();
        // A bad entry costs only itself. Start 0.5 with end 0.6 passes, and so does an end equal
        // to its start; end 0.4 after start 0.5, or a negative start, is left out.
        if (!ParseGachaEvent(event, clip.gachaEvent) || !ParseEventType(type, clip.eventType) ||
            start == c.end() || !start->is_number() || end == c.end() || !end->is_number() ||
            end->get<double>() < start->get<double>() || start->get<double>() < 0) {
          Logger::LogError(source + ": gacha clip left out: " + c.dump());
          continue;
        }
        clip.start = start->get<double>();
        clip.end = end->get<double>();
        clips.push_back(clip);
      }
    } else {
      Logger::LogError(source + ": \"gachaClips\" is not a list");
    }
    // The engine's reader gets the document without the gacha list.
    doc.erase(it);
  }
  auto* timeline = engine::TimelineAsset::FromJson(doc.dump(), source);
  // Indices count the kept clips, not the file's entries: of three entries with the second left
  // out, the signals carry 0 and 1.
  for (size_t i = 0; i < clips.size(); ++i) {
    timeline->AddSignal({clips[i].start, kClipPlay, static_cast<int32_t>(i)});
    timeline->AddSignal({clips[i].end, kClipPause, static_cast<int32_t>(i)});
  }
  return timeline;
}

void GachaTimeline::OnCreated() {
  if (!controller) controller = engine::Ref<GachaEffectController>(GetComponentInParent<GachaEffectController>(true));
}

engine::TimelinePlayer* GachaTimeline::player() const { return GetComponent<engine::TimelinePlayer>(); }

// Only Build sets `built_`, so a failed attempt is tried again, and logged again, on the next
// call.
bool GachaTimeline::Ensure() {
  if (built_) return true;
  if (timelinePath.empty()) return false;
  auto* file = engine::resources::Load<engine::TextAsset>(timelinePath);
  if (!file) {
    Logger::LogError("GachaTimeline: no timeline " + timelinePath);
    return false;
  }
  try {
    std::vector<GachaTLAsset> clips;
    auto* timeline = Parse(file->text(), timelinePath, clips);
    Build(timeline, std::move(clips));
  } catch (const std::exception& e) {
    Logger::LogError(std::string("GachaTimeline: ") + e.what());
    return false;
  }
  return true;
}

void GachaTimeline::Build(engine::TimelineAsset* timeline, std::vector<GachaTLAsset> clips) {
  // Each behaviour copies the controller below, so it has to be found first; assigning another one
  // later does not reach behaviours already built.
  if (!controller) controller = engine::Ref<GachaEffectController>(GetComponentInParent<GachaEffectController>(true));
  clips_ = std::move(clips);
  behaviours_.clear();
  for (const auto& clip : clips_) behaviours_.push_back(clip.CreatePlayable(controller));
  auto* p = player();
  if (!p) p = gameObject()->AddComponent<engine::TimelinePlayer>();
  p->playOnAwake(false);
  p->asset(timeline);
  built_ = true;
}

void GachaTimeline::GachaClipPlay(int index) {
  if (index >= 0 && index < static_cast<int>(behaviours_.size())) behaviours_[index]->OnBehaviourPlay();
}

void GachaTimeline::GachaClipPause(int index) {
  if (index >= 0 && index < static_cast<int>(behaviours_.size())) behaviours_[index]->OnBehaviourPause();
}

void GachaTimeline::OnLateFrame() {
  auto* p = player();
  if (!p || p->state() != engine::TimelineState::Playing) return;
  const double t = p->time();
  for (size_t i = 0; i < behaviours_.size() && i < clips_.size(); ++i) {
    auto& b = *behaviours_[i];
    if (b.eventType != GachaEventType::OnUpdate) continue;
    // Both ends count: for a clip from 0.5 to 0.6, a frame at 0.55 sends and one at 0.61 does not.
    // ProcessFrame also wants the play signal to have come.
    if (t >= clips_[i].start && t <= clips_[i].end) b.ProcessFrame();
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::GachaTimeline, engine::Component) {
  using T = varel::game::GachaTimeline;
  t.Field("timelinePath", &T::timelinePath);
  t.Field("controller", &T::controller);
  t.Method("GachaClipPlay", &T::GachaClipPlay);
  t.Method("GachaClipPause", &T::GachaClipPause);
}
