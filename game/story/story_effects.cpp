/*
 * Runs two overlays that learn from an animation when they are over: the timeline's stopped event
 * switches an effect template off, and OnAnimOver ends one received picture. The template loops by
 * moving its timeline's time back until the mode is no longer Show. The picture overlay replays by
 * switching its object off and on, once per picture, and calls the caller's callback after the
 * last one.
 */
#include "game/story/story_effects.h"

#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"

namespace varel::game {

// ---- Timeline of an effect template

void StoryPlayableDirector::showType(ShowType type) {
  if (!playableDirector) playableDirector = GetComponent<engine::TimelinePlayer>();
  engine::TimelinePlayer* player = playableDirector.get();
  if (player && !registered_) {
    // Taken out and put in again, so that one handler is registered however often the mode is set.
    auto handler = ENGINE_BIND(this, StoryPlayableDirector::EndCallBack);
    player->stopped.Remove(handler);
    player->stopped.Add(handler);
    registered_ = true;
  }
  tempShowType = type;
  if (!player) return;
  switch (type) {
    case ShowType::Hide:
      // The mode is already Hide here, so OnFrame no longer pulls the time back; the timeline runs
      // through the outro and EndCallBack switches the object off when it stops.
      player->time(endTime);
      break;
    case ShowType::Show:
      player->time(0);
      player->Play();
      break;
    case ShowType::None:
      break;
  }
}

void StoryPlayableDirector::OnFrame() {
  if (tempShowType != ShowType::Show || !playableDirector) return;
  // With showTime 1 and loopTime 4, a time of 4.02 goes back to 1, so the intro before 1 is not
  // repeated.
  if (playableDirector->time() >= loopTime) playableDirector->time(showTime);
}

void StoryPlayableDirector::OnDestroyed() {
  // The handler is bound to this component; left registered, it would be called on a destroyed
  // object.
  if (playableDirector && registered_) playableDirector->stopped.Remove(ENGINE_BIND(this, StoryPlayableDirector::EndCallBack));
}

void StoryPlayableDirector::EndCallBack(engine::TimelinePlayer*) { gameObject()->SetActive(false); }

// ---- Got-item overlay

void StoryGotItemAnim::OnCreated() {
  if (!ItemIcon)
    if (engine::Transform* icon = transform()->Find("ItemIcon")) ItemIcon = icon->GetComponent<engine::Image>();
}

void StoryGotItemAnim::OnEnabled() {
  // Without an animation the overlay has nobody to end it: each picture ends as soon as it shows.
  if (running_ && !HasAnimation()) OnAnimOver();
}

bool StoryGotItemAnim::HasAnimation() const {
  auto* player = GetComponent<engine::TimelinePlayer>();
  return player && player->asset();
}

void StoryGotItemAnim::StartAnim(const StoryActionEvent& data, CallBack<> onOver) {
  if (data.iconPath.empty()) {
    if (onOver) onOver();
    return;
  }
  restShowItems.clear();
  animOver = std::move(onOver);
  if (ItemIcon) {
    auto resources = ResourceManager::gi();
    ItemIcon->sprite(resources ? resources->LoadResources<engine::Sprite>(data.iconPath + ".jpg") : nullptr);
    ItemIcon->SetNativeSize();
  }
  // Set before the object is switched on, because OnEnabled reads it. Without an animation, onOver
  // can therefore run before this method returns.
  running_ = true;
  // Switched off first so that the object is enabled anew even when the overlay is already
  // showing.
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
  gameObject()->SetActive(true);
}

void StoryGotItemAnim::StartAnim(const std::vector<Resource>& dropItems, CallBack<> onOver) {
  if (dropItems.empty()) {
    if (onOver) onOver();
    return;
  }
  animOver = std::move(onOver);
  restShowItems = dropItems;
  ShowItem();
  running_ = true;
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
  gameObject()->SetActive(true);
}

void StoryGotItemAnim::ShowItem() {
  if (restShowItems.empty()) return;
  // Copied out, since the erase below would leave a reference to the front element dangling.
  Resource item = restShowItems.front();
  restShowItems.erase(restShowItems.begin());
  if (ItemIcon) {
    ItemIcon->sprite(item.IconSprite());
    ItemIcon->SetNativeSize();
  }
}

void StoryGotItemAnim::OnAnimOver() {
  // A call that arrives after the last picture has ended is ignored, so the callback is not run
  // twice.
  if (!running_) return;
  gameObject()->SetActive(false);
  if (!restShowItems.empty()) {
    ShowItem();
    gameObject()->SetActive(true);  // restarts the animation (or, without one, ends the item at once)
    return;
  }
  running_ = false;
  if (ItemIcon) ItemIcon->sprite(nullptr);
  // Taken out before the call, so that the callback may start another round whose own animOver is
  // not wiped afterwards.
  CallBack<> over = std::move(animOver);
  animOver = {};
  if (over) over();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::StoryPlayableDirector, engine::Component) {
  using D = varel::game::StoryPlayableDirector;
  t.Field("showTime", &D::showTime);
  t.Field("loopTime", &D::loopTime);
  t.Field("endTime", &D::endTime);
}

ENGINE_REGISTER(varel::game::StoryGotItemAnim, engine::Component) {
  using G = varel::game::StoryGotItemAnim;
  t.Field("ItemIcon", &G::ItemIcon);
  t.Method("OnAnimOver", &G::OnAnimOver);
}
