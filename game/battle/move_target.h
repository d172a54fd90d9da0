#pragma once
// The icon of one queued action on the action bar, made from "Prefabs/UI/Battle/BarRole.prefab".
#include <functional>

#include "engine/object/game_object.h"
#include "engine/object/transform_decl.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/battle/battle_helper.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "resources/sprite_loader.h"

namespace varel::game {

class MoveTarget : public engine::Component {
 public:
  engine::Ref<engine::Image> HeadImg;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::CanvasGroup> group;  // the icon's opacity
  engine::Ref<engine::GameObject> selfSkillMark;
  engine::Ref<engine::GameObject> enemySkillMark;
  engine::Ref<engine::GameObject> insertMark;  // an action a buff put in
  engine::Ref<engine::GameObject> activeGlow;

  void Init(const WaitRole& action) {
    if (auto* g = group.get()) g->alpha(1.0f);
    const Role* fighter = action.role();
    const bool friendly = fighter && fighter->Camp == RoleCamp::FRIENDLY;
    if (auto* b = bg.get())
      b->sprite(SpriteLoader::LoadSpriteWithFullPath(std::string("Atlas/UI/Battle/ActionPanel/") +
                                                     (friendly ? "SelfHeadBg" : "EnemyHeadBg") + ".png"));
    if (auto* head = HeadImg.get()) {
      const int id = fighter ? fighter->Id : 0;
      const float s = Role::IsNpc(id) || BattleHelper::IsNpcAssis(id) ? 0.32f : 0.28f;
      head->transform()->localScale({s, s, 1});
    }
    SetSkillMark(action);
    if (auto* mark = insertMark.get())
      mark->SetActive(action.Type == ActionType::Continue || action.Type == ActionType::Active);
    if (auto* glow = activeGlow.get()) {
      engine::Tweens::Kill(glow->transform());
      const bool on = (action.Type & ActionType::Active) != 0;
      glow->SetActive(on);
      if (on) engine::DoScale(glow->transform(), 1.2f, 0.6f)->SetLoops(-1, engine::LoopType::Yoyo);
    }
  }

  void SetSkillMark(const WaitRole& action) {
    const Role* fighter = action.role();
    const bool friendly = fighter && fighter->Camp == RoleCamp::FRIENDLY;
    const bool on = action.skillType != SkillType::NORMAL && action.ControlInfo == ControlInfo::None;
    if (auto* m = selfSkillMark.get()) m->SetActive(on && friendly);
    if (auto* m = enemySkillMark.get()) m->SetActive(on && !friendly);
  }

  // Linear; when already there the movement stops, onComplete runs at once and there is no tween.
  engine::TweenRef Move2Pos(float x, float y, float z, float duration, std::function<void()> onComplete) {
    auto* rect = gameObject()->rectTransform();
    const engine::Vector2 to{x, y};
    if (rect->anchoredPosition().x == to.x && rect->anchoredPosition().y == to.y) {
      if (moveTween_) moveTween_->Kill();
      moveTween_.reset();
      if (onComplete) onComplete();
      return nullptr;
    }
    engine::Vector3 local = rect->localPosition();
    if (local.z != z) rect->localPosition({local.x, local.y, z});
    if (moveTween_) moveTween_->Kill();
    moveTween_ = engine::DoAnchorPos(rect, to, duration);
    moveTween_->SetEase(engine::Ease::Linear);
    if (onComplete) moveTween_->OnComplete([cb = std::move(onComplete)] { cb(); });
    return moveTween_;
  }

  void TweenAlpha(float alpha, float duration, std::function<void()> onComplete = {}) {
    auto* g = group.get();
    if (!g || g->alpha() == alpha) {
      if (alphaTween_) alphaTween_->Kill();
      if (g) g->alpha(alpha);
      if (onComplete) onComplete();
      return;
    }
    if (alphaTween_) alphaTween_->Kill();
    alphaTween_ = engine::Tweens::To<float>(g, [g] { return g->alpha(); }, [g](float a) { g->alpha(a); }, alpha,
                                            duration);
    if (onComplete) alphaTween_->OnComplete([cb = std::move(onComplete)] { cb(); });
  }

  void TweenScale(float scale, float duration) {
    if (scaleTween_) scaleTween_->Kill();  // a later call wins over a running one
    scaleTween_.reset();
    const engine::Vector3& now = transform()->localScale();
    if (now.x == scale && now.y == scale && now.z == scale) return;
    scaleTween_ = engine::DoScale(transform(), scale, duration);
  }

  // Stops the movement, fade and scaling (not the glow).
  void StopTweens() {
    for (auto* t : {&moveTween_, &alphaTween_, &scaleTween_}) {
      if (*t) (*t)->Kill();
      t->reset();
    }
  }

 private:
  engine::TweenRef moveTween_;
  engine::TweenRef alphaTween_;
  engine::TweenRef scaleTween_;
};

}  // namespace varel::game
