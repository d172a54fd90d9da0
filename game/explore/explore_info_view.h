#pragma once
// The exploration overview: each unlocked country's prestige, and every skill card with the owned ones
// counted and first. The prestige cell also serves the public-opinion screen.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"
#include "game/activities/nation_service.h"

namespace engine {
class Image;
class Text;
class Toggle;
class Transform;
}  // namespace engine

class UIPositionEffect;

namespace varel::game {
struct CountryModel;
class PublicOpinionInfo;
}  // namespace varel::game

namespace varel::game::ui {

class ExploreCard;

class ExplorePrestigeModel {
 public:
  std::shared_ptr<CountryModel> Cfg;
  NationReputation Data;
};

class ExplorePrestige : public ViewComponent {
  ENGINE_REFLECT(ExplorePrestige)

 public:
  engine::Ref<engine::Image> flag, bar;
  engine::Ref<engine::Text> countryName, level, value;
  engine::Ref<engine::Transform> thumb;
  float barWidth = 0;

  void Init() override;
  // A `std::shared_ptr<ExplorePrestigeModel>`.
  void SetData(std::any value) override;
  // The public-opinion screen's nation panel: the nation's prestige on one of its items (the cell is added
  // when the item has none).
  static void ShowNation(engine::GameObject* item, PublicOpinionInfo& nation);
};

class ExploreInfoViewModel : public VModel {};

class ExploreInfoView : public View {
  ENGINE_REFLECT(ExploreInfoView)

 public:
  static constexpr int kCountText = 2148;

  std::map<int, engine::Ref<ExploreCard>> cardsDict;
  std::vector<engine::Ref<ExplorePrestige>> prestiges;
  engine::Ref<engine::Toggle> countryTgl, cardsTgl;
  engine::Ref<engine::Transform> cardList;
  engine::Ref<engine::Text> countText;
  engine::Ref<UIPositionEffect> countryAnim, cardsAnim;
  bool countryPlayed = false, cardsPlayed = false;

  // Owned first, then higher quality, then lower character ids.
  static bool CardBefore(bool ownedA, int qualityA, int roleA, bool ownedB, int qualityB, int roleB);

  void Init() override;
  void OnSetData(std::any value) override;
  void OnDisabled() override;
  void CreateAllCards();
  void TryPlayCountryAnim();
  void TryPlayCardsAnim();

 private:
  void ShowChosenPanel();

  std::shared_ptr<ExploreInfoViewModel> model;
};

class ExploreInfoViewController : public UIController<ExploreInfoView, ExploreInfoViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
