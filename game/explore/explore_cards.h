/*
 * Declares the card widget, the model that tells it what to draw, and three screens that use it or
 * its table row. The widget and its owner share one ExploreCardModel, so a flag changed through a
 * setter is visible to both. Each screen has its own view model and a controller generated by the
 * macro at the end.
 */
#pragma once
// Exploration skill cards: the card widget in its five forms, the choice of the cards a task takes, and the
// detail and unlock-condition screens of the card overview.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace varel::game {
// The shared pointers below need only this declaration; code that reads a row's fields has to
// include the table header.
struct DiscoverySkillModel;
}  // namespace varel::game

namespace varel::game::ui {

// Selects both what SetData draws and what a click does, so a new form needs a case in SetData
// and, if clickable, one in OnClick.
enum class ExploereCardUIType : int { Large = 0, Choose = 1, List = 2, Process = 3, Unlock = 4 };

class ExploreCardModel {
 public:
  ExploereCardUIType UIType = ExploereCardUIType::Large;
  std::shared_ptr<DiscoverySkillModel> Cfg;  // none: an empty slot
  // Read only for clicks on Process cards; false by default, so a slot does nothing until its
  // owner allows changes.
  bool canChange = false;
  bool isUsing = false;
  bool isChoosed = false;
  bool isGot = false;
  // Shown only by a Process card that has a row; an empty slot hides the mark.
  bool isDropUp = false;
};

class ExploreCard : public ViewComponent {
  ENGINE_REFLECT(ExploreCard)

 public:
  static constexpr const char* kTemplate = "Prefabs/UI/Explore/ExploreCard";
  static constexpr const char* kUnknownName = "???????";

  // Null until SetData succeeds. The setters below write their flag into it.
  std::shared_ptr<ExploreCardModel> model;
  engine::Ref<engine::Button> btn;
  // Looked up by Init; a part the template lacks stays null and is skipped.
  engine::Ref<engine::Image> picture, quality, frame;
  engine::Ref<engine::GameObject> add, up, skill, unlock, choosed, usingMark;
  engine::Ref<engine::Text> skillName, cardName, desc, bottomName, unlockDesc;

  void Init() override;
  // A `std::shared_ptr<ExploreCardModel>`.
  void SetData(std::any value) override;
  // Does nothing without a model, unlike the two setters below, which still switch their marks.
  void SetGot(bool got);
  void SetChoosed(bool chosen);
  void SetUsing(bool bound);
  // Whether the card raises a drop of the task being planned.
  void SetSkillName();
  void OnClick();
  void OnClickCard();

 private:
  void SetPicture();
  void SetFrame();
  void SetQuality();
};

class ExploreCardChooseViewModel : public VModel {
 public:
  int MaxCardCount = 0;
  // Card ids in the order they were picked. Clicking an id already present removes it, so clicks
  // never add a duplicate.
  std::vector<int> CurChoosedCards;
};

class ExploreCardChooseView : public View {
  ENGINE_REFLECT(ExploreCardChooseView)

 public:
  engine::Ref<engine::Button> btnBack, btnConfirm;
  engine::Ref<ExploreCard> preview;
  engine::Ref<engine::Transform> cardList;
  // After Build, entry i shows entry i of the service's sorted UnlockCards.
  std::vector<engine::Ref<ExploreCard>> cards;

  // Free cards first, then higher quality, then the planned character's, then lower character ids.
  static void SortCards(std::vector<int>& cardIds, const std::vector<int>& usingCards, int curRoleId);

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void RefreshShowCard(int cardId);
  void OnClickChooseCard(ExploreCard* card);
  void Confirm();
  // Null until the view has been enabled once, because Build creates the model.
  const std::shared_ptr<ExploreCardChooseViewModel>& Model() const { return model; }

 private:
  std::shared_ptr<ExploreCardChooseViewModel> model;
  void Build();
};

class ExploreCardInfoViewModel : public VModel {
 public:
  std::shared_ptr<DiscoverySkillModel> Cfg;
};

class ExploreCardInfoView : public View {
  ENGINE_REFLECT(ExploreCardInfoView)

 public:
  engine::Ref<engine::Button> btnBack;
  engine::Ref<engine::Image> storyPic, rolePic, quality;
  engine::Ref<engine::Text> cardName, desc;

  void Init() override;
  // Expects a shared pointer to ExploreCardInfoViewModel with Cfg set.
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<ExploreCardInfoViewModel> model;
};

class ExploreCardUnlockViewModel : public VModel {
 public:
  std::shared_ptr<DiscoverySkillModel> Cfg;
};

class ExploreCardUnlockView : public View {
  ENGINE_REFLECT(ExploreCardUnlockView)

 public:
  engine::Ref<engine::Button> mask;
  engine::Ref<engine::Image> maskImage;
  engine::Ref<engine::Transform> content, clothesItems;
  engine::Ref<ExploreCard> card;
  engine::Ref<engine::GameObject> conditionGroup, clothesGroup;
  engine::Ref<engine::Text> conditionText;

  void Init() override;
  void OnEnabled() override;
  // Fills the card first and the condition after it, so an unreadable condition still leaves the
  // card drawn.
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<ExploreCardUnlockViewModel> model;
};

// Builds names by pasting: ExploreCardChooseView yields ExploreCardChooseViewController over
// ExploreCardChooseViewModel. A view and its model must follow this naming and be declared above.
// The generated controllers name no notifications and ignore any they receive.
#define VAREL_EXPLORE_CARD_CONTROLLER(View)                                                 \
  class View##Controller : public UIController<View, View##Model> {                          \
   protected:                                                                               \
    std::vector<std::string> Notification() override { return {}; }                        \
    void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}        \
  };
// The resulting class names are the ones the source file registers, so renaming a view means
// changing its registration too.
VAREL_EXPLORE_CARD_CONTROLLER(ExploreCardChooseView)
VAREL_EXPLORE_CARD_CONTROLLER(ExploreCardInfoView)
VAREL_EXPLORE_CARD_CONTROLLER(ExploreCardUnlockView)
#undef VAREL_EXPLORE_CARD_CONTROLLER

}  // namespace varel::game::ui
