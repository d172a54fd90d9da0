/*
 * Shows the queued actions as a column of icons, each lent to an action through its `moveTarget`
 * and otherwise kept in the idle pool. Init fills that pool from the bar's children, so it comes
 * first. UpdateActionUI compares the new queue with the list shown last: dropped actions give up
 * their icons, new ones take one, kept ones slide to their new slot. Move2Next then slides the
 * head into the acting slot, and that arrival marks the action started and sends MOVE_COMPLETED.
 */
#include "game/battle/battle_bar.h"

#include <algorithm>
#include <string>

#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "config/tables/skill_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/move_target.h"
#include "game/guide/player_guide_manager.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Alpha of the two edge slots: the last shown one and slot -1, where the finished action waits.
constexpr float kFaded = 0.3f;

MoveTarget* IconOf(const WaitRole& wr) { return dynamic_cast<MoveTarget*>(wr.moveTarget.get()); }

// Compares by address, so an action rebuilt as a new object counts as new even with the same id.
bool Holds(const std::vector<std::shared_ptr<WaitRole>>& actions, const WaitRole* wr) {
  return std::any_of(actions.begin(), actions.end(), [wr](const auto& a) { return a.get() == wr; });
}

}  // namespace

void BattleBar::Init(int orderShowCount) {
  if (auto* g = group.get()) g->alpha(1.0f);
  showCount = orderShowCount;
  // The icons go back to the pool, so the actions shown last must not keep them.
  if (curActions)
    for (const auto& a : *curActions)
      if (a && IconOf(*a)) a->moveTarget = nullptr;
  if (lastOlderAction && IconOf(*lastOlderAction)) lastOlderAction->moveTarget = nullptr;
  curActions.reset();
  lastOlderAction.reset();
  // The loop below collects the children again, lent icons included, so leftovers here would put
  // an icon in the pool twice.
  idleBarRoles.clear();
  if (curActionTween) curActionTween->Kill();
  curActionTween.reset();
  engine::Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* child = t->GetChild(i)->gameObject();
    child->SetActive(false);
    auto* icon = child->GetComponent<MoveTarget>();
    if (!icon) continue;
    icon->StopTweens();
    idleBarRoles.emplace_back(icon);
  }
}

void BattleBar::UpdateActionUI(const std::vector<std::shared_ptr<WaitRole>>& newActions, float timeLength) {
  DebugActions(curActions ? &*curActions : nullptr, 0);
  DebugActions(&newActions, 1);
  if (curActions) {
    const auto old = *curActions;  // the fades below may not touch the list being walked
    // `showCount` is the last slot, not a count: with 11, slots 0 to 11 are walked, twelve icons.
    // The signed cast makes a negative value show nothing.
    for (size_t i = 0; i < old.size() && static_cast<int64_t>(i) <= showCount; ++i) {
      const auto& action = old[i];
      if (!action || Holds(newActions, action.get())) continue;
      // A head that has started is the action just finished, so it moves out to slot -1. A dropped
      // action that never ran fades where it stands.
      if (i == 0 && action->started)
        MoveOutAndDestoryLastOld(action, timeLength);
      else
        FadeAndDestory(action, timeLength);
    }
  }
  for (size_t i = 0; i < newActions.size() && static_cast<int64_t>(i) <= showCount; ++i) {
    WaitRole* action = newActions[i].get();
    if (!action) continue;
    // Read before GenerateBarRoleForAction, which puts a fresh icon straight into its slot; asked
    // afterwards, it would be true for fresh icons too.
    const bool hadIcon = IconOf(*action) != nullptr;
    if (!hadIcon) GenerateBarRoleForAction(*action, static_cast<int>(i), timeLength);
    // An icon still fading out from an earlier update comes back to its slot as well.
    if ((curActions && Holds(*curActions, action)) || hadIcon)
      MoveTargetToWaitingPosition(*action, static_cast<int>(i), timeLength);
  }
  // Stored last, because the loop above still asks which actions were in the previous list.
  curActions = newActions;
}

void BattleBar::Move2Next(float timeLength) {
  if (!curActions) return;
  // A copy, because a head without an icon sends its event inside this loop, and a listener may
  // call UpdateActionUI and replace `curActions`.
  const auto actions = *curActions;
  const int count = static_cast<int>(actions.size());
  const int children = transform()->childCount();
  for (int i = 0; i < count; ++i) {
    const auto& action = actions[i];
    if (!action) continue;
    if (MoveTarget* icon = IconOf(*action)) {
      // Earlier actions get higher sibling indexes: with 5 actions and 12 children the head gets 5
      // and the last action 1. The clamp keeps the index valid when there are fewer children than
      // actions.
      icon->transform()->SetSiblingIndex(std::clamp(count - i, 0, std::max(0, children - 1)));
      icon->StopTweens();
    }
    // Only the head goes through the move that carries an arrival callback; waiting icons just
    // slide.
    if (i == 0)
      MoveTargetToActionPosition(action, timeLength);
    else if (i <= showCount)
      MoveTargetToWaitingPosition(*action, i, timeLength);
  }
}

// When no icon can be had, `moveTarget` stays null and the action goes on without one.
void BattleBar::GenerateBarRoleForAction(WaitRole& wr, int index, float /*timeLength*/) {
  MoveTarget* icon = GetIdelBarRole();
  if (!icon) return;
  icon->gameObject()->name(std::to_string(wr.id));
  wr.moveTarget = icon;
  icon->Init(wr);
  if (engine::Image* head = icon->HeadImg.get()) {
    const Role* fighter = wr.role();
    const BattleUnit* unit = fighter ? fighter->BattleUnit.get() : nullptr;
    const engine::Image* source = unit ? unit->Head.get() : nullptr;
    // Set even when there is no source picture, so a reused icon does not keep the previous
    // fighter's head.
    head->sprite(source ? source->sprite() : nullptr);
    head->SetNativeSize();
  }
  icon->StopTweens();
  icon->gameObject()->rectTransform()->anchoredPosition({xOffset, yOffset + gap * static_cast<float>(index)});
  icon->gameObject()->SetActive(index <= showCount);
}

MoveTarget* BattleBar::GetIdelBarRole() {
  while (!idleBarRoles.empty() && !idleBarRoles.front()) idleBarRoles.pop_front();
  // A new icon is first put into the pool and then taken from it, so fresh and reused icons share
  // the set-up below.
  if (idleBarRoles.empty()) {
    auto resources = ResourceManager::gi();
    auto* prefab = resources ? resources->LoadResources<engine::GameObject>(kIconPrefab) : nullptr;
    MoveTarget* made = nullptr;
    if (prefab) {
      engine::GameObject* copy = engine::Instantiate(prefab, transform(), false);
      made = copy->GetComponent<MoveTarget>();
      // Without this, each failed try would leave a useless child under the bar.
      if (!made) engine::Object::Destroy(copy);
    }
    if (!made) {
      Logger::LogError(std::string("BattleBar: no icon template ") + kIconPrefab);
      return nullptr;
    }
    idleBarRoles.emplace_back(made);
  }
  MoveTarget* icon = idleBarRoles.front().get();
  idleBarRoles.pop_front();
  // Waiting icons are smaller than the acting one: a `scaleSize` of 1.25 gives 0.8. Zero means no
  // shrinking and avoids the division.
  const float s = scaleSize != 0 ? 1.0f / scaleSize : 1.0f;
  icon->transform()->localScale({s, s, s});
  icon->gameObject()->SetActive(true);
  return icon;
}

void BattleBar::MoveTargetToActionPosition(const std::shared_ptr<WaitRole>& wRole, float timeLength) {
  if (curActionTween) curActionTween->Kill();
  curActionTween.reset();
  MoveTarget* icon = IconOf(*wRole);
  // The callback holds the action weakly, so a running slide does not keep a dropped action alive.
  std::weak_ptr<WaitRole> weak = wRole;
  auto arrive = [this, weak] {
    auto action = weak.lock();
    // An action pushed off the head during the slide must not start, and one already started must
    // not be announced twice.
    if (!action || action->started || action->index != 0) return;
    curActionTween.reset();
    auto guide = PlayerGuideManager::gi();
    const bool start = !guide || guide->isBattleStartGuideFinished;
    const bool combined = !guide || guide->isBattleCombineSkllGuideFinished;
    const bool at = !guide || guide->isBattleATSystemGuideFinished;
    if (start && combined && at) {
      // Set before the event, so listeners that rebuild the queue already see a running head.
      action->started = true;
      Messenger::DispatchEvent(Notif::MOVE_COMPLETED, action);
    } else if (!start) {
      // `started` stays false here, so a later arrival can still start the action.
      Messenger::DispatchEvent(Notif::GUIDE_BATTLE_START, action);
    } else if (!combined) {
      auto units = BattleUnitMgr::gi();
      const Role* queen = units ? units->Queen() : nullptr;
      if (queen && queen->CurPower() < queen->attributes[UnitAtt::PowerLimit])
        Messenger::DispatchEvent(Notif::MOVE_COMPLETED, action);
    }
  };
  if (!icon) {
    // Without an icon (no template) the action still has to start.
    arrive();
    return;
  }
  icon->SetSkillMark(*wRole);
  icon->TweenAlpha(1.0f, timeLength);
  icon->TweenScale(1.0f, timeLength);
  curActionTween = icon->Move2Pos({xOffset, yOffset, 0}, timeLength, arrive);
}

void BattleBar::MoveTargetToWaitingPosition(WaitRole& wRole, int index, float timeLength) {
  MoveTarget* icon = IconOf(wRole);
  if (!icon) return;
  icon->SetSkillMark(wRole);
  icon->Move2Pos({xOffset, yOffset + gap * static_cast<float>(index), 0}, timeLength);
  // Must match the scale given in GetIdelBarRole, or a fresh icon would change size on its first
  // move.
  icon->TweenScale(index == 0 || scaleSize == 0 ? 1.0f : 1.0f / scaleSize, timeLength);
  icon->gameObject()->SetActive(index <= showCount);
  // With `showCount` 11, slots 0 to 10 are opaque and slot 11 is faded. Slots past it are
  // inactive, so their alpha is left alone.
  if (index >= 0 && index < showCount)
    icon->TweenAlpha(1.0f, timeLength);
  else if (index == showCount || index == -1)
    icon->TweenAlpha(kFaded, timeLength);
}

// Nothing is destroyed: the icon returns to the pool when the fade ends. Until then it stays
// linked to its action, which lets UpdateActionUI bring it back if the action is queued again.
void BattleBar::FadeAndDestory(const std::shared_ptr<WaitRole>& wr, float timeLength) {
  MoveTarget* icon = IconOf(*wr);
  if (!icon) return;
  std::weak_ptr<WaitRole> weak = wr;
  engine::Ref<MoveTarget> ref = icon;
  icon->TweenAlpha(0.0f, timeLength, [this, weak, ref] {
    auto action = weak.lock();
    MoveTarget* faded = ref.get();
    if (!faded) return;
    // Cleared only while the action still points at this icon, so a newer icon is not cut off.
    if (action && action->moveTarget.get() == faded) action->moveTarget = nullptr;
    faded->gameObject()->SetActive(false);
    idleBarRoles.emplace_back(faded);
  });
}

void BattleBar::MoveOutAndDestoryLastOld(const std::shared_ptr<WaitRole>& wr, float timeLength) {
  MoveTargetToWaitingPosition(*wr, -1, timeLength);
  // The same action may be moved out twice; going on would release the icon that was just sent to
  // slot -1.
  if (wr == lastOlderAction) return;
  if (lastOlderAction) Release(*lastOlderAction);
  lastOlderAction = wr;
}

// Returns the icon at once, without a fade. The link is cut first, so the action cannot steer an
// icon that the pool may lend to another.
void BattleBar::Release(WaitRole& wr) {
  MoveTarget* icon = IconOf(wr);
  wr.moveTarget = nullptr;
  if (!icon) return;
  icon->StopTweens();
  icon->gameObject()->SetActive(false);
  idleBarRoles.emplace_back(icon);
}

// `idx` only labels the dump: 0 for the list shown before, 1 for the new one.
void BattleBar::DebugActions(const std::vector<std::shared_ptr<WaitRole>>* actions, int idx) {
  if (!actions || !Logger::Enable) return;
  std::string text = "========" + std::to_string(idx) + " Actions=======\n";
  for (const auto& a : *actions) {
    if (!a) continue;
    const Role* r = a->role();
    const MoveTarget* icon = IconOf(*a);
    text += "ID:" + std::to_string(a->id) + "_Role:" + std::to_string(r ? r->Id : 0) + "_" +
            std::to_string(a->curAt) + "_" + std::to_string(a->baseAt) + "_" + std::to_string(a->deltaAT) + "_" +
            std::to_string(a->skillModel() ? a->skillModel()->Id : 0) + "_" + (icon ? icon->name() : "") + "_" +
            std::to_string(a->skillType) + "_" + std::to_string(r ? r->ControlInfo : 0) + "_" +
            std::to_string(a->ControlInfo) + "\n";
  }
  Logger::LogWarning(text);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleBar, engine::Component) {
  using B = varel::game::BattleBar;
  // Only the layout values and the group are registered; pool, tween and shown lists are run-time
  // state that Init resets.
  t.Field("xOffset", &B::xOffset);
  t.Field("yOffset", &B::yOffset);
  t.Field("gap", &B::gap);
  t.Field("scaleSize", &B::scaleSize);
  t.Field("group", &B::group);
}
