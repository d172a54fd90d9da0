#pragma once
// Currency and vitality texts that keep themselves current through the event bus.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {
class Text;
class Image;
class Button;
class Sprite;
}  // namespace engine

namespace varel::game {

class Materials;

// "12/ 120" on the property panel, "12/120" on the information bar.
std::string VitalityText(int64_t current, int64_t max, bool spaced);

// The player's gold, kept current.
class GoldText : public engine::Component {
 public:
  void UpdateGoldText();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// The player's diamonds, kept current.
class DiamondText : public engine::Component {
 public:
  void UpdateDiamondText();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

// The panel of diamonds, gold and vitality (and the public-opinion item) with their add buttons.
class PlayerProperty : public engine::Component {
 public:
  bool isRmb = true, isMoney = true, isPower = true, isPublicOpinionItem = false;
  engine::Ref<engine::GameObject> rmb, money, power, publicOpinion;
  engine::Ref<engine::Text> rmbValue, moneyValue, powerValue, publicOpinionValue;

  void RefreshMoney();
  void RefreshRmb();
  void RefreshPower();
  // On "ITEM_INFO_UPDATED"; the records are not read, the count comes from the inventory.
  void RefreshPublilcOpinionItem(std::shared_ptr<Materials> old, std::shared_ptr<Materials> now);
  void AddMoney();
  void AddRmb();
  void AddPower();
  void AddPublilcOpinionItem() {}

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

enum class InfoBarType { Strength = 0, Gold = 1, Diamond = 2, MultiTowerCoin = 3 };

// One resource's bar: icon, amount and add button.
class UIInfoBar : public engine::Component {
 public:
  InfoBarType infoBarType = InfoBarType::Strength;
  engine::Ref<engine::Sprite> sprGold, sprStrength, sprDiamond, sprMultiTowerCoin;
  engine::Ref<engine::Button> addBtn;
  engine::Ref<engine::Text> infoText;
  engine::Ref<engine::Image> infoIcon;

  void UpdateVitality();
  void UpdateDiamondText();
  // On "ITEM_INFO_UPDATED": the owned count of the tower-coin item named by the constants table.
  void UpdateMultiTowerCoinText(std::shared_ptr<Materials> old, std::shared_ptr<Materials> now);
  void AddVitality();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDestroyed() override;

 private:
  void SetIcon(engine::Sprite* sprite);
};

}  // namespace varel::game
