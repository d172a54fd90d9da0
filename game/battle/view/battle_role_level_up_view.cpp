/*
 * Plays the level-up screen after a battle, one entry of the model's LevelUps after another.
 * OnSetData slides the first portrait and the two bars in, and each step then starts the next
 * through a callback: LevelReveal, a hold, StartExitAnim, StartDoAnim, and for a further entry
 * StartEnterAnim, which leads back to LevelReveal. StartDoAnim ends the chain by calling the
 * model's OnAllAnimOver. The portrait is a rig borrowed from BattleRTMgr, held in usingRT and
 * given back between entries, on disable and on destroy. Tweens are gathered in tweens_ so that
 * OnDisabled can stop them.
 */
#include <string>

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "game/battle/view/battle_result_views.h"
#include "game/battle/view/battle_rt_mgr.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

// Seconds a revealed level stays up before its exit starts, counted from the start of the reveal.
constexpr float kHold = 2.5f;

float Width(engine::RectTransform* rect) { return rect ? engine::RectTransformUtil::GetRect(rect).width : 0; }
float Height(engine::RectTransform* rect) { return rect ? engine::RectTransformUtil::GetRect(rect).height : 0; }

// Gives null for a missing part, and callers then carry on without the tween. The y is read when
// the tween is made, so only x changes.
engine::TweenRef MoveX(engine::RectTransform* rect, float x, float duration) {
  if (!rect) return nullptr;
  return engine::DoAnchorPos(rect, {x, rect->anchoredPosition().y}, duration);
}
engine::TweenRef MoveY(engine::RectTransform* rect, float y, float duration) {
  if (!rect) return nullptr;
  return engine::DoAnchorPos(rect, {rect->anchoredPosition().x, y}, duration);
}

}  // namespace

void BattleRoleLevelUpView::OnSetData(std::any value) {
  View::OnSetData(value);
  // The model itself, not a copy: its completion must reach the screen.
  model = DataAs<BattleRoleLevelUpViewModel>(value);
  if (!model || model->LevelUps.empty()) {
    engine::console::Error("BattleRoleLevelUp数据错误");
    // Nothing to show: the win screen must still come.
    if (model && model->OnAllAnimOver) model->OnAllAnimOver();
    return;
  }
  // Set before the chain starts, because StartDoAnim counts on from here: with three level-ups it
  // shows entries 1 and 2, then fails the test 3 < 3 and finishes.
  showIdx = 0;
  ShowEntry(0);
  if (auto t = MoveX(roleImgRect.get(), 0, 0.6f)) tweens_.push_back(t);
  if (auto t = MoveX(bottomTrans.get(), 0, 0.8f)) {
    t->SetEase(engine::Ease::Linear);
    tweens_.push_back(t);
  }
  // The callbacks run long after this method returns, so each one tests the reference before it
  // touches the view.
  engine::Ref<BattleRoleLevelUpView> self(this);
  auto reveal = [self] {
    if (self) self->LevelReveal([self] {
        if (self) self->StartExitAnim([self] {
            if (self) self->StartDoAnim();
          });
      });
  };
  // The chain hangs on this slide because it is one of the two longest: the portrait is in place
  // after 0.6 s, the bars after 0.8 s.
  if (auto t = MoveY(topTrans.get(), 0, 0.8f)) {
    t->SetEase(engine::Ease::Linear).OnComplete(reveal);
    tweens_.push_back(t);
  } else {
    // Without a top bar there is no completion to wait for, so the reveal starts at once and the
    // screen can still reach its end.
    reveal();
  }
}

// The index must be below LevelUps.size(); it is not checked here.
void BattleRoleLevelUpView::ShowEntry(size_t index) {
  const auto& [roleId, level] = model->LevelUps[index];
  SetRoleImg(roleId);
  SetRoleName(roleId);
  SetLevelNums(level);
}

void BattleRoleLevelUpView::SetRoleImg(int roleId) {
  auto rigs = BattleRTMgr::gi();
  if (!rigs) return;
  // The zero position is a fallback: for a playable role GetRT replaces it with the ResultPos of
  // its cut-in row. The rig stays borrowed until ReturnRT.
  usingRT = rigs->GetRT(BattleRTMgr::RTType::Result, roleId, {0, 0, 0});
  if (auto* img = roleImg.get()) {
    img->color(engine::Color::white());
    if (usingRT) img->texture(usingRT->RT.get());
  }
}

void BattleRoleLevelUpView::SetRoleName(int roleId) {
  auto* name = roleName.get();
  if (!name) return;
  // Role 1 has no name picture here: the image is switched off and nothing is loaded. Role 3, for
  // example, loads the file 名称3.png.
  name->enabled(roleId != 1);
  if (roleId == 1) return;
  if (auto resources = ResourceManager::gi())
    name->sprite(resources->LoadResources<engine::Sprite>("Atlas/UI/Battle/Result/ResultAtlas/名称" +
                                                          std::to_string(roleId) + ".png"));
  name->SetNativeSize();
}

void BattleRoleLevelUpView::SetLevelNums(int level) {
  if (auto* t = outlineLevelTxt.get()) t->text(std::to_string(level));
  if (auto* t = levelTxt.get()) t->text(std::to_string(level));
}

// A coroutine outlives the call that starts it, so both parameters are taken by value and live in
// its frame. References would dangle once LevelReveal returned.
engine::Routine BattleRoleLevelUpView::HoldThen(engine::Ref<BattleRoleLevelUpView> self, std::function<void()> then) {
  co_await engine::WaitUnscaled(kHold);
  if (self && then) then();
}

// The effect, sounds, fade, scaling and hold all start together. The fade and scaling take 0.3 s
// of the 2.5 s hold, which leaves about 2.2 s with the level fully shown.
void BattleRoleLevelUpView::LevelReveal(std::function<void()> then) {
  if (auto* e = eff.get()) e->SetActive(true);
  if (auto audio = AudioManager::gi()) {
    audio->PlayUISound("sound_effect_Levelup.ogg");
    audio->PlayUISound("sound_effect_ItemDown.ogg");
  }
  if (auto* cg = levelCG.get()) tweens_.push_back(engine::DoFade(cg, 1.0f, 0.3f));
  // Shrinks onto the number from the scale of 3 that StartEnterAnim and ResetAnimState set.
  if (auto* t = outlineLevelTxt.get()) tweens_.push_back(engine::DoScale(t->transform(), 1.0f, 0.3f));
  StartRoutine(HoldThen(engine::Ref<BattleRoleLevelUpView>(this), std::move(then)));
}

// onFinallyEnd hangs on the portrait's 0.6 s slide, which outlasts the 0.3 s fade and name slide,
// so the next entry does not replace parts still leaving.
void BattleRoleLevelUpView::StartExitAnim(std::function<void()> onFinallyEnd) {
  if (auto* cg = levelCG.get()) tweens_.push_back(engine::DoFade(cg, 0.0f, 0.3f));
  if (auto* name = roleName.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(name->transform()))
      if (auto t = MoveX(rect, -Width(rect), 0.3f)) {
        t->SetEase(engine::Ease::Linear);
        tweens_.push_back(t);
      }
  auto t = MoveX(roleImgRect.get(), -1500, 0.6f);
  // With no portrait to slide, the end is reported at once, or the chain would stop here.
  if (!t) {
    if (onFinallyEnd) onFinallyEnd();
    return;
  }
  t->OnComplete([onFinallyEnd] {
    if (onFinallyEnd) onFinallyEnd();
  });
  tweens_.push_back(t);
}

void BattleRoleLevelUpView::StartDoAnim() {
  // Given back before ShowEntry asks for the next one: the pool is a stack, so the rig just freed
  // is lent again and no new one has to be made.
  ReturnRT();
  ++showIdx;
  if (model && static_cast<size_t>(showIdx) < model->LevelUps.size()) {
    ShowEntry(static_cast<size_t>(showIdx));
    engine::Ref<BattleRoleLevelUpView> self(this);
    StartEnterAnim([self] {
      if (self) self->StartDoAnim();
    });
    return;
  }
  if (model && model->OnAllAnimOver) {
    // The local copy keeps the callable alive while it runs, even if the callback lets go of the
    // model.
    auto done = model->OnAllAnimOver;
    model->OnAllAnimOver = nullptr;  // once
    done();
  }
}

// Brings in the second and later entries. The bars stay where OnSetData moved them; only the
// portrait, name and level start over.
void BattleRoleLevelUpView::StartEnterAnim(std::function<void()> onFianlEnd) {
  if (auto* e = eff.get()) e->SetActive(false);
  if (auto* t = outlineLevelTxt.get()) t->transform()->localScale({3, 3, 3});
  // The portrait jumps to the right edge of its path, so it enters from the right after having
  // left to the left at -1500.
  if (auto* rect = roleImgRect.get()) rect->anchoredPosition({1500, 0});
  if (auto* name = roleName.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(name->transform()))
      if (auto t = MoveX(rect, 0, 0.6f)) {
        t->SetEase(engine::Ease::Linear);
        tweens_.push_back(t);
      }
  engine::Ref<BattleRoleLevelUpView> self(this);
  auto reveal = [self, onFianlEnd] {
    if (self) self->LevelReveal([self, onFianlEnd] {
        if (self) self->StartExitAnim(onFianlEnd);
      });
  };
  if (auto t = MoveX(roleImgRect.get(), 0, 0.6f)) {
    t->OnComplete(reveal);
    tweens_.push_back(t);
  } else {
    reveal();
  }
}

// Can be called repeatedly: the handle is dropped even when the manager is gone, so the calls from
// OnDisabled and OnDestroyed do not return a rig twice.
void BattleRoleLevelUpView::ReturnRT() {
  if (!usingRT) return;
  if (auto rigs = BattleRTMgr::gi()) rigs->ReturnRT(usingRT);
  usingRT.reset();
}

// Puts the parts at the start of the entry slides: portrait 1500 to the right, top bar up by its
// height, bottom bar right by its width. OnSetData then moves all three to 0.
void BattleRoleLevelUpView::ResetAnimState() {
  if (auto* rect = roleImgRect.get()) rect->anchoredPosition({1500, 0});
  if (auto* rect = topTrans.get()) rect->anchoredPosition({0, Height(rect)});
  if (auto* rect = bottomTrans.get()) rect->anchoredPosition({Width(rect), 0});
  if (auto* name = roleName.get())
    if (auto* rect = dynamic_cast<engine::RectTransform*>(name->transform())) rect->anchoredPosition({0, 0});
  if (auto* t = outlineLevelTxt.get()) t->transform()->localScale({3, 3, 3});
}

// Every running tween stops first, so none moves a part after it was put back.
void BattleRoleLevelUpView::OnDisabled() {
  for (auto& t : tweens_)
    if (t) t->Kill();
  tweens_.clear();
  ResetAnimState();
  ReturnRT();
  View::OnDisabled();
}

void BattleRoleLevelUpView::OnDestroyed() {
  ReturnRT();
  View::OnDestroyed();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleRoleLevelUpViewModel, varel::game::VModel) {}
// Registers the model and the scene parts; showIdx, usingRT and tweens_ are run-time state and
// stay out.
ENGINE_REGISTER(varel::game::BattleRoleLevelUpView, varel::game::View) {
  using V = varel::game::BattleRoleLevelUpView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("roleImg", &V::roleImg);
  t.Field("roleImgRect", &V::roleImgRect);
  t.Field("topTrans", &V::topTrans);
  t.Field("bottomTrans", &V::bottomTrans);
  t.Field("levelCG", &V::levelCG);
  t.Field("outlineLevelTxt", &V::outlineLevelTxt);
  t.Field("levelTxt", &V::levelTxt);
  t.Field("roleName", &V::roleName);
  t.Field("eff", &V::eff);
}
ENGINE_REGISTER(varel::game::BattleRoleLevelUpViewController, varel::game::IUIController) {}
