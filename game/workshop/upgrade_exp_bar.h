#pragma once
// The growth panels' small parts: the experience bar, a preview row of one attribute, the greyed button that
// tells why it is greyed, and the chosen-items list.
#include <cmath>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/materials.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

class UpgradeMaterials {
 public:
  UpgradeMaterials() = default;
  explicit UpgradeMaterials(std::vector<Materials> list) : materials(std::move(list)) {}
  std::vector<Materials> materials;
};

// Redraws itself every frame from ExpPercentage, which its owners write or tween: a NaN is stored back as 0
// and more than 1 as 1; a negative fraction is kept. The fill's upper-right offset is
// (-Width * (1 - p), HalfHeight) and the shine rides on its leading edge at (p * Width, 0).
class UpgradeEXPBar : public engine::Component {
 public:
  float ExpPercentage = 0;
  engine::Ref<engine::RectTransform> shining;
  engine::Ref<engine::RectTransform> bar;
  float Width = 308;
  float HalfHeight = 9;

  void SetToZero() {
    ExpPercentage = 0;
    if (engine::RectTransform* b = bar.get()) b->offsetMax({-Width, HalfHeight});
    if (engine::RectTransform* s = shining.get()) s->anchoredPosition({0, 0});
  }
  void Apply() {
    if (std::isnan(ExpPercentage)) ExpPercentage = 0;
    if (ExpPercentage > 1) ExpPercentage = 1;
    const float p = ExpPercentage;
    if (engine::RectTransform* b = bar.get()) b->offsetMax({-Width * (1 - p), HalfHeight});
    if (engine::RectTransform* s = shining.get()) s->anchoredPosition({p * Width, 0});
  }

 protected:
  void OnFrame() override { Apply(); }
};

class UpgradeStatsChangingBar : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> OriginNum;
  engine::Ref<engine::Text> Sign;
  engine::Ref<engine::Text> NumChanged;

  void Init(engine::Sprite* sprite, int origin, int change, const std::string& sign) {
    Init(sprite, std::to_string(origin), std::to_string(change), sign);
  }
  void Init(engine::Sprite* sprite, const std::string& origin, const std::string& change, const std::string& sign) {
    if (engine::Image* i = Icon.get()) i->sprite(sprite);
    if (engine::Text* t = OriginNum.get()) t->text(origin);
    if (engine::Text* t = NumChanged.get()) t->text(change);
    if (engine::Text* t = Sign.get()) t->text(sign);
  }
};

// Sits on a greyed button: a tap says why it is greyed.
class MatsNotEnough : public engine::Component {
 public:
  std::string LogText;
  void LogMatNotEnough() { PopupMessageManager::ShowInfo(LogText); }
};

}  // namespace varel::game
