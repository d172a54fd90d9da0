#pragma once
// The one way skills and buffs show an effect: a copy from the effect pool, given its sender, hit units and
// target point, put under the effect holder and activated. The caller sets the callbacks in the same
// frame, before the effect's first frame.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "game/battle/view/effects/effect.h"

namespace varel::game {

class EffectHelper : public SingleMonoBehaviour<EffectHelper> {
 public:
  engine::Ref<engine::Transform> effectHolder;  // the parent of every copy; the helper's own node when unset

  // R is the battle's `Role`, complete where effects are asked for.
  template <class R>
  Effect* CreateEffect(R* role, const std::vector<R*>* beHits, const std::string& assetName,
                       engine::Transform* target, bool playSounds) {
    Effect* effect = Take(assetName);
    if (!effect) return nullptr;
    effect->role = role;
    effect->senderNode = role ? role->transform() : nullptr;
    effect->beHits.clear();
    if (beHits)
      for (R* hit : *beHits) effect->beHits.emplace_back(hit);
    effect->targetPoint = target;
    return Show(effect, playSounds);
  }
  template <class R>
  Effect* CreateBattlefieldEffect(R* sender, engine::Transform* targetPos, const std::string& assetName,
                                  bool playSounds) {
    return CreateEffect<R>(sender, nullptr, assetName, targetPos, playSounds);
  }

  engine::Transform* Holder() const;

 private:
  Effect* Take(const std::string& assetName);
  Effect* Show(Effect* effect, bool playSounds);
};

}  // namespace varel::game
