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

// The fill follows ExpPercentage, which its users set; a NaN reads as empty and more than 1 as full.
class UpgradeEXPBar : public engine::Component {
 public:
  float ExpPercentage = 0;
  engine::Ref<engine::RectTransform> bar;
  engine::Ref<engine::RectTransform> shine;
  float fullWidth = -1;  // the bar's template width, read on the first frame when not set

  void Apply() {
    if (std::isnan(ExpPercentage)) ExpPercentage = 0;
    if (ExpPercentage > 1) ExpPercentage = 1;
    engine::RectTransform* b = bar.get();
    if (!b) return;
    if (fullWidth < 0) fullWidth = b->sizeDelta().x;
    const float width = fullWidth * ExpPercentage;
    b->sizeDelta({width, b->sizeDelta().y});
    if (engine::RectTransform* s = shine.get()) s->anchoredPosition({b->anchoredPosition().x + width, s->anchoredPosition().y});
  }

 protected:
  void OnFrame() override { Apply(); }
};

class UpgradeStatsChangingBar : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> originText;
  engine::Ref<engine::Text> changeText;
  engine::Ref<engine::Text> signText;

  void Init(engine::Sprite* sprite, int origin, int change, const std::string& sign) {
    Init(sprite, std::to_string(origin), std::to_string(change), sign);
  }
  void Init(engine::Sprite* sprite, const std::string& origin, const std::string& change, const std::string& sign) {
    if (engine::Image* i = icon.get()) i->sprite(sprite);
    if (engine::Text* t = originText.get()) t->text(origin);
    if (engine::Text* t = changeText.get()) t->text(change);
    if (engine::Text* t = signText.get()) t->text(sign);
  }
};

// Sits on a greyed button: a tap says why it is greyed.
class MatsNotEnough : public engine::Component {
 public:
  std::string LogText;
  void LogMatNotEnough() { PopupMessageManager::ShowInfo(LogText); }
};

}  // namespace varel::game
