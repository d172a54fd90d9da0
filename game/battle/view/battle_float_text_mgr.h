#pragma once
// The numbers and notes that rise or pop over a unit for one second: damage with its element icon, heals,
// misses, invincibility, absorbed amounts and buff titles. Single texts and groups of damage numbers come
// from two pools filled at the battle's start for the largest multi-hit skill; each text goes back to its
// pool when its animation ends.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include <utility>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace varel::game {

// One damage segment's (element, amount) pairs, in order.
using FloatPairs = std::vector<std::pair<int32_t, int32_t>>;

class FloatTxt : public engine::Component {
 public:
  static constexpr const char* kPath = "Prefabs/UI/Battle/FloatTxt.prefab";

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> beneficial;
  engine::Ref<engine::Text> harmful;
  engine::Ref<engine::Text> cure;

  void ResetUI();
  void SetDamage(bool isCrit, int32_t element, int32_t damage, bool doAnim);
  void SetCure(int32_t cureValue);
  void SetMiss();
  void SetInvincible();
  void SetReduce(int32_t reduceValue);
  void SetAddBuffTips(bool isBuff, int32_t nameId);
  void SetBuffDamage(int32_t nameId, int32_t damage);
};

class MultiFloatTxt : public engine::Component {
 public:
  static constexpr const char* kPath = "Prefabs/UI/Battle/MultiFloatTxt.prefab";

  void SetSegmentDamage(bool isCrit, const FloatPairs& segmentDamage);
};

class BattleFloatTextMgr : public SingleMonoBehaviour<BattleFloatTextMgr> {
 public:
  engine::Ref<engine::Transform> textParent;
  std::vector<engine::Ref<FloatTxt>> floatTxtPool;
  std::vector<engine::Ref<MultiFloatTxt>> multiFloatTxtPool;
  engine::Vector3 FloatUpDelta{0, 100, 0};

  // R is the battle's `Role`: texts stand at its node.
  template <class R>
  void ShowDamage(R* target, bool isCrit, int32_t element, int32_t damage) {
    ShowDamageAt(NodeOf(target), isCrit, element, damage);
  }
  template <class R>
  void ShowDamage(R* target, bool isCrit, const FloatPairs* segmentDamage) {
    ShowDamageAt(NodeOf(target), isCrit, segmentDamage);
  }
  template <class R>
  void ShowMultiDamage(R* target, bool isCrit, const FloatPairs& segmentDamage) {
    ShowMultiDamageAt(NodeOf(target), isCrit, segmentDamage);
  }
  template <class R>
  void ShowCure(R* target, int32_t cureValue) {
    ShowCureAt(NodeOf(target), cureValue);
  }
  template <class R>
  void ShowMiss(R* target) {
    ShowMissAt(NodeOf(target));
  }
  template <class R>
  void ShowInvincible(R* target) {
    ShowInvincibleAt(NodeOf(target));
  }
  template <class R>
  void ShowReduceTips(R* target, int32_t absorbedDamage) {
    ShowReduceTipsAt(NodeOf(target), absorbedDamage);
  }
  template <class R>
  void ShowAddBuffTips(R* target, bool isBuff, int32_t nameId) {
    ShowAddBuffTipsAt(NodeOf(target), isBuff, nameId);
  }
  template <class R>
  void ShowBuffDamage(R* target, int32_t nameId, int32_t damage) {
    ShowBuffDamageAt(NodeOf(target), nameId, damage);
  }

  void ShowDamageAt(engine::Transform* target, bool isCrit, int32_t element, int32_t damage);
  void ShowDamageAt(engine::Transform* target, bool isCrit, const FloatPairs* segmentDamage);
  void ShowMultiDamageAt(engine::Transform* target, bool isCrit, const FloatPairs& segmentDamage);
  void ShowCureAt(engine::Transform* target, int32_t cureValue);
  void ShowMissAt(engine::Transform* target);
  void ShowInvincibleAt(engine::Transform* target);
  void ShowReduceTipsAt(engine::Transform* target, int32_t absorbedDamage);
  void ShowAddBuffTipsAt(engine::Transform* target, bool isBuff, int32_t nameId);
  void ShowBuffDamageAt(engine::Transform* target, int32_t nameId, int32_t damage);

  // Fills both pools for the largest multi-hit skill of the skill table.
  void InitFloatTxtPool();
  FloatTxt* GetFloatTxt();
  void ReturnPool(FloatTxt* floatTxt);
  MultiFloatTxt* GetMutlFloatTxt();
  void ReturnPool(MultiFloatTxt* multiFloatTxt);
  void InitTextPos(engine::Transform* textNode, engine::Transform* target);
  void DoFloatUp(engine::Transform* node, std::function<void()> onOver);
  void DoPunchShow(engine::Transform* node, std::function<void()> onOver);

 protected:
  void OnCreated() override;

 private:
  template <class R>
  static engine::Transform* NodeOf(R* target) {
    return target ? target->transform() : nullptr;
  }
  engine::Transform* Parent();
  FloatTxt* MakeFloatTxt();
  MultiFloatTxt* MakeMultiFloatTxt();
  // A single text taken, placed at the target and set up; null without a template.
  FloatTxt* Take(engine::Transform* target);
  void FloatUpAndReturn(FloatTxt* txt);
};

}  // namespace varel::game
