/*
 * Dresses a head for its action and animates it through separate glow, move, alpha and scale
 * tweens. A new tween first kills the one held for the same property, so a movement can run beside
 * a fade while no two tweens held here write one value. Init refreshes the looks and the glow but
 * leaves running move, fade and scale tweens alone; StopTweens ends those. Unset references are
 * skipped, so a head may lack some of its parts.
 */
#include "game/battle/move_target.h"

#include <string>

#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/tween/fade.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/battle/battle_helper.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "resources/sprite_loader.h"

namespace varel::game {

void MoveTarget::Init(const WaitRole& action) {
  if (auto* g = CGroup.get()) g->alpha(1.0f);
  const Role* fighter = action.role();
  // An action without a fighter is shown as the enemy side, here and in SetSkillMark.
  const bool friendly = fighter && fighter->Camp == RoleCamp::FRIENDLY;
  if (auto* b = Bg.get())
    b->sprite(SpriteLoader::LoadSpriteWithFullPath(std::string("Atlas/UI/Battle/ActionPanel/") +
                                                   (friendly ? "SelfHeadBg" : "EnemyHeadBg") + ".png"));
  if (auto* head = HeadImg.get()) {
    const int id = fighter ? fighter->Id : 0;
    const float s = BattleHelper::IsNpc(id) || BattleHelper::IsNpcAssis(id) ? 0.32f : 0.28f;
    head->transform()->localScale({s, s, s});
  }
  SetSkillMark(action);
  // This wants the type to be exactly Continue or Active, while the glow below tests only the
  // Active bit. An action that combines Active with other flags can therefore glow without this
  // effect.
  if (auto* eff = InsertEff.get()) eff->SetActive(action.Type == ActionType::Continue || action.Type == ActionType::Active);
  // A head taken back from the pool may still glow for its last action.
  if ((action.Type & ActionType::Active) != 0) Hikari();
  else HideGlow();
}

void MoveTarget::SetSkillMark(const WaitRole& action) {
  const Role* fighter = action.role();
  const bool friendly = fighter && fighter->Camp == RoleCamp::FRIENDLY;
  const bool on = action.skillType != SkillType::NORMAL && action.ControlInfo == ControlInfo::None;
  if (auto* m = SkillMarkFriend.get()) m->SetActive(on && friendly);
  if (auto* m = SkillMarkEnemy.get()) m->SetActive(on && !friendly);
}

void MoveTarget::Hikari() {
  auto* image = HikariImg.get();
  if (!image) return;
  image->gameObject()->SetActive(true);
  // The old tween has to go before alpha is put back to 1, or it could overwrite it. The new one
  // then runs from 1 to 0 in a second and back in another.
  StopGlow();
  engine::Color c = image->color();
  c.a = 1;
  image->color(c);
  glowTween_ = engine::DoFade(image, 0.0f, 1.0f);
  glowTween_->SetLoops(-1, engine::LoopType::Yoyo);
}

void MoveTarget::TweenScale(float scale, float duration) {
  if (scaleTween_) scaleTween_->Kill();
  scaleTween_.reset();
  // Tested after the kill: a head already at the wanted scale must also lose the tween that would
  // carry it away. Only x is compared, so the scale is taken to be uniform.
  if (engine::mathf::Approximately(transform()->localScale().x, scale)) return;
  scaleTween_ = engine::DoScale(transform(), scale, duration);
}

void MoveTarget::TweenAlpha(float alpha, float duration, std::function<void()> onComplete) {
  auto* g = CGroup.get();
  if (alphaTween_) alphaTween_->Kill();
  alphaTween_.reset();
  if (!g || engine::mathf::Approximately(g->alpha(), alpha)) {
    // Removes the small difference that the approximate test let through, so the alpha ends
    // exactly as asked.
    if (g) g->alpha(alpha);
    if (onComplete) onComplete();
    return;
  }
  alphaTween_ = engine::DoFade(g, alpha, duration);
  if (onComplete) alphaTween_->OnComplete([cb = std::move(onComplete)] { cb(); });
}

engine::TweenRef MoveTarget::Move2Pos(engine::Vector3 position, float duration, std::function<void()> onComplete) {
  engine::RectTransform* rect = Rect();
  if (moveTween_) moveTween_->Kill();
  moveTween_.reset();
  // A missing rect is handled like an arrival: onComplete still runs, inside this call, so a
  // caller waiting for it goes on.
  if (!rect || (engine::mathf::Approximately(rect->anchoredPosition().x, position.x) &&
                engine::mathf::Approximately(rect->anchoredPosition().y, position.y))) {
    if (onComplete) onComplete();
    return nullptr;
  }
  moveTween_ = engine::DoAnchorPos(rect, {position.x, position.y}, duration);
  moveTween_->SetEase(engine::Ease::Linear);
  if (onComplete) moveTween_->OnComplete([cb = std::move(onComplete)] { cb(); });
  return moveTween_;
}

void MoveTarget::StopTweens() {
  // Walks pointers to the members, so that reset clears the members themselves and not copies.
  for (auto* t : {&moveTween_, &alphaTween_, &scaleTween_}) {
    if (*t) (*t)->Kill();
    t->reset();
  }
}

void MoveTarget::OnDisabled() {
  if (auto* eff = InsertEff.get()) eff->SetActive(false);
  HideGlow();
}

engine::RectTransform* MoveTarget::Rect() const {
  if (auto* rect = RectTrans.get()) return rect;
  return gameObject()->rectTransform();
}

void MoveTarget::StopGlow() {
  if (glowTween_) glowTween_->Kill();
  glowTween_.reset();
}

void MoveTarget::HideGlow() {
  // The glow loops without end, so it is stopped first and doesn't keep running on a hidden image.
  StopGlow();
  if (auto* image = HikariImg.get()) image->gameObject()->SetActive(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::MoveTarget, engine::Component) {
  using M = varel::game::MoveTarget;
  t.Field("RectTrans", &M::RectTrans);
  t.Field("Bg", &M::Bg);
  t.Field("HeadImg", &M::HeadImg);
  t.Field("HikariImg", &M::HikariImg);
  t.Field("SkillMarkFriend", &M::SkillMarkFriend);
  t.Field("SkillMarkEnemy", &M::SkillMarkEnemy);
  t.Field("InsertEff", &M::InsertEff);
  t.Field("CGroup", &M::CGroup);
}
