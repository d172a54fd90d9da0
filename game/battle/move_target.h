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
    if ((action.Type & ActionType::Active) != 0) Hikari();
    else HideGlow();
  }

  // The glow of an action a buff made active: shown, fading out and back without end.
  void Hikari() {
    auto* glow = activeGlow.get();
    if (!glow) return;
    glow->SetActive(true);
    StopGlow();
    auto* image = glow->GetComponent<engine::Image>();
    if (!image) return;
    engine::Color c = image->color();
    c.a = 1;
    image->color(c);
    glowTween_ = engine::Tweens::To<float>(
        image, [image] { return image->color().a; },
        [image](float a) {
          engine::Color col = image->color();
          col.a = a;
          image->color(col);
        },
        0.0f, 1.0f);
    glowTween_->SetLoops(-1, engine::LoopType::Yoyo);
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
    if (engine::mathf::Approximately(rect->anchoredPosition().x, to.x) &&
        engine::mathf::Approximately(rect->anchoredPosition().y, to.y)) {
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
    if (!g || engine::mathf::Approximately(g->alpha(), alpha)) {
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
    if (engine::mathf::Approximately(transform()->localScale().x, scale)) return;
    scaleTween_ = engine::DoScale(transform(), scale, duration);
  }

  // Stops the movement, fade and scaling (not the glow).
  void StopTweens() {
    for (auto* t : {&moveTween_, &alphaTween_, &scaleTween_}) {
      if (*t) (*t)->Kill();
      t->reset();
    }
  }

 protected:
  // A hidden head shows neither its insert mark nor its glow.
  void OnDisabled() override {
    if (auto* mark = insertMark.get()) mark->SetActive(false);
    HideGlow();
  }

 private:
  void StopGlow() {
    if (glowTween_) glowTween_->Kill();
    glowTween_.reset();
  }
  void HideGlow() {
    StopGlow();
    if (auto* glow = activeGlow.get()) glow->SetActive(false);
  }

  engine::TweenRef glowTween_;
  engine::TweenRef moveTween_;
  engine::TweenRef alphaTween_;
  engine::TweenRef scaleTween_;
};

}  // namespace varel::game
