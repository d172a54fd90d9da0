#pragma once
// The card effect scene of the draw presentation: the dial the player turns to start a draw, then one card
// at a time on the card object (with the piece's CG pictures), driven by two timelines whose gacha clips
// send `GachaEvent`s here. The running presentation step installs the callbacks.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
class SpriteRenderer;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

enum class GachaEvent : int {
  BeginShowCard = 0,
  BeginDeactiveFrags = 1,
  BeginLoadCard = 2,
  BeginSetCardBack = 3,
  BeginSetCard = 4,
  BeginSetCG = 5,
  UpdateDeactiveLightCube = 6,
  EndShowCard_A = 10,
  EndShowCard_B = 11,
  BeginSkipModeStart = 12,
  EndSkipModeEnd = 13,
  BeginSoundStart = 14,
  BeginSoundCardDraw = 15,
  BeginSoundCardFlip = 16,
};
enum class GachaEventType : int { OnBegin = 0, OnEnd = 1, OnUpdate = 2 };

// The event's own name; "" for a value that names none.
std::string_view GachaEventName(GachaEvent event);
// False for a name that is no event.
bool ParseGachaEvent(std::string_view name, GachaEvent& out);

// One card still to show. `serial` ties the entry to its card step, so a skip removes that card's own
// entry even when the scene has already taken the head off.
struct GachaCardEntry {
  int cgCount = 0;
  bool notNew = false;
  int64_t serial = 0;
};

class GachaCard : public engine::Component {
  ENGINE_REFLECT(GachaCard)

 public:
  // Their first shared material shows the card's front, back and frame textures.
  engine::Ref<engine::SpriteRenderer> card_front, card_back, card_frame;
  engine::Ref<engine::SpriteRenderer> quality, back, newImg, head, item, cgDec, cg, cgQuality, cardMask;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> sssr_1, sssr_2, ssr_1, ssr_2, sr_1, sr_2;
  engine::Ref<engine::Transform> root, cgRoot;

  // 2 hides every effect; 5, 4 and 3 show the shared effects (children from 6 on) and their own pair.
  void SetEffect(int type);
  void SetItemState(bool state);
  void SetCGState(bool state);
  void FlipCG();
  void ResetCG();
};

class GachaEffectController : public engine::Component {
  ENGINE_REFLECT(GachaEffectController)

 public:
  static constexpr float kRestAngle = 36;
  static constexpr float kNextDelay = 0.5f;
  static constexpr double kSkipStart = 2.966;  // where a not-new card is worth seeing in skip mode
  static constexpr double kNextCGTime = 4.6;   // the card timeline's section that shows the next CG picture

  std::function<void()> totalFinishCallBack;
  std::function<void()> cardFinishCallBack;
  std::function<void()> startSetCardBack;
  std::function<void()> setCardRequest;
  std::function<void(int)> setCGRequest;
  // Called once the dial is turned, with the action that starts the scene timeline.
  std::function<void(CallBack<>)> startCallBack;

  engine::Ref<engine::GameObject> fragment, ligntCube;
  engine::Ref<GachaCard> card;
  engine::Ref<engine::Transform> pointer, pointerLight, crystal, pointerEffect;
  engine::Ref<engine::Camera> camera;

  std::vector<GachaCardEntry> cardQueue;
  bool isSkipMode = false;
  int cgIndex = 0;
  engine::Vector2 debugPos, rootPos;
  float MaxDistance = 0;
  bool draging = false;
  bool waitingForDrag = true;
  float targetAngle = 0;

  // Skip mode and the current card is not new.
  bool isSkipping() const;
  void HandleEvent(GachaEvent event);
  void PlayShowCard(bool isFirstTime);
  void GoNextCG();
  void GoNextCard();
  // Resets both timelines and hides the scene. Pending card calls are cancelled and the step callbacks
  // dropped, so nothing later restarts the hidden cards.
  void Kill();
  void Finish();
  void CheckFinish();

  engine::TimelinePlayer* sceneTimeline() const;
  engine::TimelinePlayer* cardTimeline() const;
  // The needle's z angle, degrees in [0, 360).
  float NeedleAngle() const;

 protected:
  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Dial();
  void SetNeedle(float angle);
  void TurnNeedle(float to, float duration, std::function<void()> done);
  void Later(void (GachaEffectController::*method)());
  void CancelPending();
  engine::Vector2 ScreenPoint(const engine::Vector3& world) const;
  int CurrentCGCount() const { return cardQueue.empty() ? 0 : cardQueue.front().cgCount; }

  engine::TweenRef pending_, needleTween_;
};

}  // namespace varel::game
