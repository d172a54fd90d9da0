#pragma once
// The profile card of the friend screen (the own card or a friend's) and the popup layer of its panels:
// the delete confirmation, the title picker with its wheel, the badge panel and the badge detail. The
// background panel is friend_background.h's.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

class FriendMsgData;

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class InputField;
class Material;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {
class AchievementTap;
struct TitleModel;
}  // namespace varel::game

namespace varel::game::ui {

class FriendHead;
class FriendView;
class FriendPopupChangeBG;

class FriendProfile : public engine::Component {
  ENGINE_REFLECT(FriendProfile)

 public:
  static constexpr const char* defaultBG = "1_1_-786.8";
  static constexpr const char* iconPath = "Atlas/UI/Friend/";

  engine::Ref<engine::Text> playerName, level, title, like, uid, fishLevel, achieveLevel;
  engine::Ref<engine::Image> achivIcon, fishIcon;
  std::vector<engine::Ref<engine::Image>> Badges;
  engine::Ref<engine::InputField> signature;
  engine::Ref<engine::Button> changeTitleBtn, changeHeadBtn, likeBtn, deleteBtn, changeSignBtn, changeBGBtn;
  engine::Ref<FriendHead> head;
  std::shared_ptr<FriendMsgData> data;
  bool isSelf = false;
  engine::Ref<engine::Sprite> like_1, like_2, like_3, like_4;

  void SetID(uint32_t id);
  void Refresh();
  void SetSelf();
  void SetFriend();
  void SetSelfBadge();
  void SetFriendBadge();

  void BackBtnClick();
  void Delete();
  void ChangeBG();
  void LikeOnClick();
  void ChangeSign();
  void OnChangeSignEnd();
  void ChangeHead();
  void ChangeTitle();
  void CopyUID();
  void ChangeBadge();
  void OnAvatarSelected(int id);
  void OnFrameSelected(int id);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  FriendView* View() const;
  void ShowBadges(const std::vector<int>& shown);
  void SetLevelIcons(int fish, int achievement);
  void SetLikeButton(bool reacts, engine::Material* material);
  static engine::Material* GrayMat();
};

// The title wheel: entries 105 units apart, the centre one enlarged; a turn that brings another entry to
// the centre reports it and, once slow, snaps to it.
class TitleScrollHelper : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
  ENGINE_REFLECT(TitleScrollHelper)

 public:
  static constexpr float kPitch = 105;
  static constexpr int kPictureText = 183178;

  CallBack<int> selectCallback;
  engine::Ref<engine::ScrollRect> scroll;
  int maxFontSize = 72;
  int dataCount = 0;
  engine::Color color_OnSelect{1, 1, 1, 1};
  engine::Color color_offSelect{1, 1, 1, 0.5f};
  bool draging = false;
  int scrollIndex = 0;

  void SetData(const std::vector<std::shared_ptr<TitleModel>>& data, CallBack<int> callback, int initIndex,
               int maxFontSize);
  void SetData(const std::vector<int>& data, CallBack<int> callback, int initIndex, int maxFontSize);
  void OnFixedStep() override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  void Paint(int index, const engine::Color& color, int fontSize, float pictureSize);
};

class FriendChangeTitle : public engine::Component {
  ENGINE_REFLECT(FriendChangeTitle)

 public:
  engine::Ref<engine::GameObject> prefix, midfix, endfix;
  engine::Ref<engine::GameObject> raycast;
  engine::Ref<TitleScrollHelper> helper;
  int preSaver = 0, midSaver = 0, endSaver = 0;
  engine::Ref<engine::RectTransform> scrollTrans;
  int currentType = 0;
  std::vector<std::shared_ptr<TitleModel>> currentList;

  // The panel shown: the parts and their savers from the current title.
  void OnShow();
  void TryChange(int type);
  void OnSelect(int index);
  void CloseBtm();
  static std::string GetTextById(int id);

 private:
  engine::GameObject* PartOf(int type) const;
  int* SaverOf(int type);
};

// The badge panel: the badges the open card's player owns, those not owned in this channel, and on the own
// card the choice of up to four to show.
class FriendPopupChangeBadge : public engine::Component {
  ENGINE_REFLECT(FriendPopupChangeBadge)

 public:
  static constexpr const char* kItemPrefab = "Prefabs/UI/Friend/FriendBadgeItem.prefab";
  static constexpr size_t kMaxShown = 4;

  std::vector<int> ownedList, unownedList, showingList;
  engine::Ref<engine::ScrollRect> scroll;
  std::vector<engine::Ref<AchievementTap>> taps;
  engine::Ref<engine::GameObject> itemPref;
  engine::Ref<engine::GameObject> SharedBG;
  engine::Ref<engine::Text> bgText, selectText;
  int currentType = 0;
  bool isSelf = false;

  void LoadData(int id);
  void SetType(int type);
  void OnClick(int itemId);
  void ShowDetail(int id, bool isOwned);
  void ConfirmSelect();
  void OnDisabled() override;

 private:
  engine::GameObject* Cell(int index) const;
  void Paint(engine::GameObject* cell, bool chosen);
  void UpdateCounter();
};

class FriendPopup : public engine::Component {
  ENGINE_REFLECT(FriendPopup)

 public:
  engine::Ref<FriendChangeTitle> changeTitle;
  engine::Ref<engine::GameObject> deleteConfirm;
  engine::Ref<engine::GameObject> bg_raycast;
  CallBack<> actionYes, actionNo;
  engine::Ref<FriendPopupChangeBG> ChangeBgManager;
  engine::Ref<FriendPopupChangeBadge> ChangeBadgeManager;
  engine::Ref<engine::GameObject> badgeDetail;

  void ShowDeletConfirm(CallBack<> yes, CallBack<> no, uint32_t uid);
  void ShowChangeTitle(CallBack<> finishcallback);
  void ShowChangeBG(CallBack<> yes, CallBack<> no);
  void ShowChangeBadge(CallBack<> yes, CallBack<> no, int id);
  void ShowBadgeDetail(int id, bool isowned);
  // Back to the badge panel under it; neither answer runs.
  void CloseBadgeDetail();
  void btnOnClick(bool isYes);
  // Takes down the blocker a panel raised before its answer, when that answer is dropped and no panel shows.
  void LowerIdleBlocker();
};

}  // namespace varel::game::ui
