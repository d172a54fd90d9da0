/*
 * Declares the encyclopedia's screens, the cards and rows they are filled with, and the models
 * passed between them. EncyclopediaView builds an EoTitleItemModel per title and hands it to a
 * card through SetData; a tap on an unlocked card wraps that model in a view model and opens the
 * next screen with it. The card classes share tap, lock check and event wiring in EoTitleCard and
 * differ in Draw, in their marks and in what they open. Models travel in std::any, so the sender
 * must pass the exact type that the receiver's SetData expects. The screens' controllers are
 * generated by a macro at the end.
 */
#pragma once
// The encyclopedia's screens: the category screen with its title cards, a title's info view with its entry
// rows and skills, one entry's details, and an activity title's chapters with their replayable stories.
// Each screen works on its own copy of the model it is given; only the new marks follow later changes.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"
#include "game/collection/encyclopedia_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace varel::game {
struct ActivityStageDataModel;
struct WikiInfoModel;
struct WikiTitleModel;
}  // namespace varel::game

namespace varel::game::ui {

// One title as a card shows it: its table row and the entries unlocked when the list was built.
// The entry ids are a copy, so later unlocks show up after RefreshContent builds new models.
class EoTitleItemModel {
 public:
  int ContentType = 0;  // the title's WikiTitle.Type, 1 to 6
  int Index = 0;        // position among the unlocked titles of its category list
  std::shared_ptr<WikiTitleModel> Cfg;
  std::optional<std::vector<int>> InfoList;  // unlocked entry ids; none without any

  // A missing list and an empty one both count as locked, so InfoList may be dereferenced once
  // this is false.
  bool Locked() const { return !InfoList || InfoList->empty(); }
  bool Holds(int infoId) const;
  // Some unlocked entry not seen yet.
  bool HasNotSeen() const;
};

// Pairs an entry's row with its unlock state, so that a locked entry can be represented too; it
// counts as locked until set otherwise.
class EoInfoItemModel {
 public:
  bool Unlocked = false;
  std::shared_ptr<WikiInfoModel> Cfg;
};

// ---- cards and rows

// The three title cards share their model, tap and new-mark wiring.
class EoTitleCard : public ViewComponent {
  // SetData stores the model, then calls Draw and RefreshNewTips; a tap goes through OnClick to
  // OpenUnlocked. A new kind of card overrides those steps and calls the base Init from its own.
  ENGINE_REFLECT(EoTitleCard)

 public:
  std::shared_ptr<EoTitleItemModel> model;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> newMark;
  engine::Ref<engine::Text> nameText;

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // A `std::shared_ptr<EoTitleItemModel>`.
  void SetData(std::any value) override;
  // Takes the id of an entry just seen, or 0 to weigh the mark regardless of the entry.
  virtual void RefreshNewTips(int seenID);
  // Not virtual: sounds and the locked tip are the same for the cards, and what differs belongs in
  // OpenUnlocked.
  void OnClick();

 protected:
  // Runs from SetData with model and model->Cfg both set, so overrides may use them without
  // checks.
  virtual void Draw() {}
  // The screen an unlocked card opens.
  virtual void OpenUnlocked();
};

// The card of people, animals and monsters. It carries a lock mark for each of the three, and the
// row's Type picks the one to show.
class EoRoleItem : public EoTitleCard {
  ENGINE_REFLECT(EoRoleItem)

 public:
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::GameObject> pictureFrame;
  engine::Ref<engine::GameObject> lockRole, lockAnimal, lockMonster;

  void Init() override;
  void RefreshNewTips(int seenID) override;
  // Hides picture and new mark and turns the three lock marks on, for a card that has no title
  // drawn yet.
  void ResetUI();

 protected:
  void Draw() override;
};

// The card of countries and also of activities, told apart by ContentType 6. The two differ in
// lock display, new mark and the screen they open.
class EoCountryItem : public EoTitleCard {
  ENGINE_REFLECT(EoCountryItem)

 public:
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::GameObject> noPicture, cover, lockMark, lockTips;

  void Init() override;
  void RefreshNewTips(int seenID) override;

 protected:
  void Draw() override;
  void OpenUnlocked() override;
};

// A card of name and lock mark without a picture; the new mark and the info view it opens come
// unchanged from the base.
class EoHistoryItem : public EoTitleCard {
  ENGINE_REFLECT(EoHistoryItem)

 public:
  engine::Ref<engine::GameObject> lockMark;

  void Init() override;

 protected:
  void Draw() override;
};

class EoInfoItem : public ViewComponent {
  ENGINE_REFLECT(EoInfoItem)

 public:
  std::shared_ptr<EoInfoItemModel> model;
  engine::Ref<engine::GameObject> lockMark, newMark;
  engine::Ref<engine::Text> desc;

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // A `std::shared_ptr<EoInfoItemModel>`.
  void SetData(std::any value) override;
  void CloseNewTips(int seenID);
  void OnClick();
};

class EoSkillItem : public ViewComponent {
  ENGINE_REFLECT(EoSkillItem)

 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> skillName, skillDesc;

  void Init() override;
  // The SkillDB id (int).
  void SetData(std::any value) override;
};

// ---- screens

class EncyclopediaViewModel : public VModel {
 public:
  // The category to show first; its number is used directly as the index of the toggle.
  EncyclopediaType ContentType = EncyclopediaType::People;
};

// Shows one category at a time. Turning a toggle on, by tap or from SetData, leads to
// SwitchCategory, which rebuilds that category's cards and swings them in. EO_REFRESH_NEW changes
// only the marks, not the cards.
class EncyclopediaView : public View {
  ENGINE_REFLECT(EncyclopediaView)

 public:
  static constexpr const char* kRoleItem = "Prefabs/UI/Encyclopedia/EoRoleItem";
  // Used for activities as well as for countries.
  static constexpr const char* kCountryItem = "Prefabs/UI/Encyclopedia/EoCountryItem";
  static constexpr const char* kHistoryItem = "Prefabs/UI/Encyclopedia/EoHistoryItem";

  engine::Ref<engine::Transform> content, switchBg;
  engine::Ref<engine::Button> backBtn, readAllBtn;
  engine::Ref<engine::GameObject> noTips;
  engine::Ref<engine::ScrollRect> categoryBar;
  // Index i here and in lists is the same category; entries may be null to keep the two in step,
  // so check before use.
  std::vector<engine::Ref<engine::Toggle>> categoryToggles;
  std::vector<engine::Ref<engine::Transform>> lists;
  // The unlocked titles of the category last built, in display order; a model's Index is its place
  // in here. RefreshContent replaces the contents.
  std::vector<std::shared_ptr<EoTitleItemModel>> CurTypeTitleModelList;

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;
  void SetData(std::any value) override;

  // Takes the category from 0, one less than the title's Type; an index without a list is logged
  // and leaves the cards as they are.
  void RefreshContent(int idx);
  // The id is ignored: the toggles' marks are worked out anew from the service whatever entry the
  // event names.
  void RefreshNewTips(int seenID);
  void ReadAll();

 private:
  void SwitchCategory(int idx);
  void TurnContent();
  std::shared_ptr<EncyclopediaViewModel> model;
};

// Carries the tapped card's own model, shared and not copied, as EoTitleCard::OpenUnlocked sets
// it.
class EncyclopediaInfoViewModel : public VModel {
 public:
  std::shared_ptr<EoTitleItemModel> Data;
};

class EncyclopediaInfoView : public View {
  ENGINE_REFLECT(EncyclopediaInfoView)

 public:
  static constexpr const char* kInfoItem = "Prefabs/UI/Encyclopedia/EoInfoItem";
  static constexpr const char* kSkillItem = "Prefabs/UI/Encyclopedia/EoSkillItem";
  // Element codes 0 to 7 by their names' TextDB ids.
  static constexpr int kElementNames[8] = {181, 187, 183, 186, 2327, 185, 188, 184};

  engine::Ref<engine::ScrollRect> scrollArea;
  engine::Ref<engine::Button> backBtn, nextBtn, lastBtn;
  engine::Ref<engine::Text> title, fullName, secondName, weakness, resistance, tipsText;
  std::vector<engine::Ref<engine::Toggle>> infoTabs;
  engine::Ref<engine::GameObject> changeEffect, noPicture, voiceBtn, properties, tipsPanel;
  engine::Ref<engine::Image> picture;
  engine::Ref<engine::Transform> infoList, skillList;
  std::vector<std::shared_ptr<EoInfoItemModel>> tab1, tab2;

  void Init() override;
  void InitListener() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnSetData(std::any value) override;

  void SwitchInfoTgl(int infoType);
  void ShowLimitTipsPanel(const std::string& tipsText);
  std::vector<std::shared_ptr<EoInfoItemModel>> CreatItemModels(const std::vector<std::shared_ptr<WikiInfoModel>>& cfgs) const;
  // Pages through the category screen's unlocked titles, wrapping at both ends.
  void Step(int by);

 private:
  void Pulse(engine::Button* button);
  void StopPulses();
  std::vector<engine::Ref<EoInfoItem>> rows;
  std::shared_ptr<EncyclopediaInfoViewModel> model;
};

class EncyclopediaDetailsViewModel : public VModel {
 public:
  std::shared_ptr<WikiInfoModel> Cfg;
};

class EncyclopediaDetailsView : public View {
  ENGINE_REFLECT(EncyclopediaDetailsView)

 public:
  // Past this height the text scrolls in a fixed box of kBoxHeight.
  static constexpr float kMaxTextHeight = 1296;
  static constexpr float kBoxHeight = 945;

  engine::Ref<engine::Transform> content;
  engine::Ref<engine::GameObject> imgPanel, txtPanel, mask;
  engine::Ref<engine::Image> image, maskImage;
  engine::Ref<engine::Text> imgDesc, txtDesc;

  void Init() override;
  void InitListener() override;
  void OnEnabled() override;
  void OnSetData(std::any value) override;
  void SwitchPanel();

 private:
  std::shared_ptr<EncyclopediaDetailsViewModel> model;
};

// EoCountryItem::OpenUnlocked fills in Data alone, so the chapters are still empty when the model
// is handed over.
class EncyclopediaActivityStoryViewModel : public VModel {
 public:
  std::shared_ptr<EoTitleItemModel> Data;
  // An ordered map, so walking it gives the chapters by ascending key.
  std::map<int, std::vector<std::shared_ptr<WikiInfoModel>>> ChapterInfoListDict;
};

class EncyclopediaActivityStoryView : public View {
  ENGINE_REFLECT(EncyclopediaActivityStoryView)

 public:
  engine::Ref<engine::Button> backBtn;
  engine::Ref<engine::Text> title;
  engine::Ref<EoCountryItem> card;
  engine::Ref<engine::Transform> chapterToggles, storyRows;

  void Init() override;
  void InitListener() override;
  void OnSetData(std::any value) override;
  void SetChapterTgls();
  void RefreshStoryItems(int chapterId);

 private:
  std::shared_ptr<EncyclopediaActivityStoryViewModel> model;
};

// Makes a controller for view V and relies on the naming: EncyclopediaView gives
// EncyclopediaViewController over EncyclopediaView and EncyclopediaViewModel, so a view needs a
// model class named after it, declared before this point. The controllers subscribe to no
// notifications, and the handler is there to satisfy the base.
#define VAREL_ENCYCLOPEDIA_CONTROLLER(V)                                                    \
  class V##Controller : public UIController<V, V##Model> {                                  \
   protected:                                                                               \
    std::vector<std::string> Notification() override { return {}; }                         \
    void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}        \
  };
// A new screen needs its line here, plus a registration like the one for
// EncyclopediaViewController.
VAREL_ENCYCLOPEDIA_CONTROLLER(EncyclopediaView)
VAREL_ENCYCLOPEDIA_CONTROLLER(EncyclopediaInfoView)
VAREL_ENCYCLOPEDIA_CONTROLLER(EncyclopediaDetailsView)
VAREL_ENCYCLOPEDIA_CONTROLLER(EncyclopediaActivityStoryView)
#undef VAREL_ENCYCLOPEDIA_CONTROLLER

}  // namespace varel::game::ui
