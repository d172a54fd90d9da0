#pragma once
// The battle-team popup of the pre-battle screen: six positions and a waiting list; drag a waiting
// character onto the positions to add it, drag a member onto the board to take it out. Membership lives
// in the character service; closing the popup saves it when it changed.
#include <any>
#include <array>
#include <string>
#include <memory>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "game/battle/fight_type.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
class Button;
class PointerEventData;
}  // namespace engine

namespace varel::game {

class UIPreBattleModel;
class PreBattlePopupActorSlot;

class UITeamPopupModel : public VModel {
 public:
  std::array<int, 6> AssistantRolePos{};
  std::vector<int> MustRoleIds;
  bool FixedTeam = false;
  FightType EnterType = FightType::Story;
};

// One team position of the popup: a drag source (its member, unless required) and a drop target (a
// waiting character joins the team; the placement picks its position).
class PreBattlePopupActorSlot : public engine::Component,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler,
                                public engine::IDropHandler {
  ENGINE_REFLECT(PreBattlePopupActorSlot)

 public:
  engine::Ref<engine::GameObject> lockedPosGo;
  engine::Ref<engine::Image> head, assistHead;
  engine::Ref<engine::GameObject> levelGo, levelBg1, levelBg2, storyMark, logcked;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Button> btnInfo;
  engine::Ref<engine::GameObject> assistMark, noHpMask, noHpTips;

  int CharacterId = 0;
  std::vector<engine::Ref<PreBattlePopupActorSlot>> allSlots;
  std::vector<int> mustRoleIDs;  // the six assistant entries, then the required characters
  bool fixedTeam = false;
  bool dragging = false;
  engine::Ref<engine::GameObject> dragger;
  bool draggable = false;

  void SetCharacter(int roleId);
  void ResetUI();
  void SetNoHpTips(FightType enterType, int roleId);
  void UpdateAvatar(int roleId);

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnDrop(engine::PointerEventData& data) override;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnSpritesUpdated(int roleId);
};

// A waiting character: dragged onto a position, it joins the battle team.
class PreBattleWaitActorItem : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
  ENGINE_REFLECT(PreBattleWaitActorItem)

 public:
  int characterId = 0;
  bool canDrag = false;
  engine::Ref<engine::Image> imgAvatar;
  engine::Ref<engine::Text> txtLevel;
  engine::Ref<engine::Transform> transBackground;
  bool dragging = false;
  engine::Ref<engine::GameObject> dragger;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  void Init();
  void SetUI(int roleId, int level);

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
};

// The area round the positions: a member dropped here leaves the battle team.
class PreBattlePopupBoard : public engine::Component, public engine::IDropHandler {
  ENGINE_REFLECT(PreBattlePopupBoard)

 public:
  void OnDrop(engine::PointerEventData& data) override;
};

class UITeamPopup : public View {
  ENGINE_REFLECT(UITeamPopup)

 public:
  engine::Ref<engine::Image> maskBg;
  engine::Ref<engine::Transform> content;
  std::vector<engine::Ref<PreBattlePopupActorSlot>> battleSlots;
  engine::Ref<engine::GameObject> waitListGo;
  engine::Ref<engine::Transform> transWaitList;
  int waitSlotsCount = 0;

  std::shared_ptr<UITeamPopupModel> Model() const { return model; }

  void SetData(std::any value) override;
  void UpdateBattleTeamSlots();
  void UpdateWaitRoles();
  void AddCharacterWaitItem(int characterId);
  // The background's click: saves a changed team, then closes and refreshes the pre-battle screen.
  void OnClickBackground();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // The open popup, if any.
  static UITeamPopup* Open();

 private:
  void CloseAndRefresh();
  void OnSpritesUpdated(int roleId);

  std::shared_ptr<UITeamPopupModel> model;
};

class UITeamPopupController : public UIController<UITeamPopup, UITeamPopupModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Shows the popup for the pre-battle model's team rules.
void ShowTeamPopup(const UIPreBattleModel& model);

}  // namespace varel::game
