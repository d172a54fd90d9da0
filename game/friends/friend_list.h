#pragma once
// The list area of the friend screen: the friend list with its sort control, the applications, a search
// result; a pool of fifty rows made from one template, the friend list built one row a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/dropdown.h"
#include "frame/view/view_component.h"
#include "proto/logic_fwd.h"

class FriendMsgData;

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine

namespace varel::game::ui {

class EmptyDUVEHelper;

// An avatar with its frame; uploaded pictures come through the friend service's cache.
class FriendHead : public engine::Component {
  ENGINE_REFLECT(FriendHead)

 public:
  engine::Ref<engine::Image> frame, icon;

  void SetData(int head, int frameID, uint32_t uid, bool isSelf);
  void ChangeSelfHead(int id, uint32_t uid);
  void ChangeSelfFrame(int id);
};

class FriendItem : public engine::Component {
  ENGINE_REFLECT(FriendItem)

 public:
  enum class FriendItemType : int { FRIENDITEM = 0, APPLYITEM = 1, SEARCHITEM = 2 };

  engine::Ref<FriendHead> head;
  engine::Ref<engine::Text> nameText, title, level, signature, lastLogin;
  engine::Ref<engine::GameObject> delete_, no, yes, add, goProfile, activeIcon, package;
  uint32_t uid = 0;

  void SetData(const FriendMsgData& data, FriendItemType type, bool isFade);
  void GoProfile();
  void Delete();
  void ReplyFriend(bool isAccept);
  void AddFriend();
  void CollectPackage();
};

// Opening the list always reports the option chosen, also the one already current: choosing the current
// sort again flips its direction.
class FriendSortDropdown : public engine::Dropdown {
  ENGINE_REFLECT(FriendSortDropdown)

 public:
  void Show();
  void OnSelectItemEx(engine::Toggle* toggle);
  void OnPointerClick(engine::PointerEventData& data) override;
};

class FriendList : public engine::Component {
  ENGINE_REFLECT(FriendList)

 public:
  enum class FriendListStatus : int { FRIENDLIST = 0, APPLYLIST = 1, SEARCH = 2 };
  static constexpr int kSlots = 50;
  static constexpr const char* kItemPrefab = "Prefabs/UI/Friend/FriendItem.prefab";

  engine::Ref<engine::ScrollRect> scroll;
  float friendTop = -180, applyTop = -460;
  float splitL_apply = 650, splitL_search = 850;
  FriendListStatus currentStatus = FriendListStatus::FRIENDLIST;
  engine::Ref<engine::GameObject> itemPrefab;
  engine::Ref<engine::GameObject> friendTopObj, applyTopObj;
  float friendListPos = 1, applyListPos = 1;
  engine::Ref<FriendSortDropdown> dropdown;
  engine::Ref<engine::Text> dropDownCurrent;
  engine::Ref<engine::InputField> searchInput;
  // Pressable only while the search text is an account id: a search for anything else does nothing.
  engine::Ref<engine::Button> searchBtn;
  engine::Ref<engine::RectTransform> applySplitLine;
  engine::Ref<engine::Text> listName, applyLimit, myUID, pageTitle, pageSubTitle;
  engine::Ref<EmptyDUVEHelper> duve;
  bool inited = false;
  int loadCounter = 0;

  engine::GameObject* ItemPrefab();
  void InitView();
  void SetType(FriendListStatus status);
  // The template's way back from a search: a status by its number.
  void SetTypeByIndex(int status);
  void Refresh() { Refresh(false); }
  void Refresh(bool needAwait);
  void SetScrollPos();
  void HideAll();
  void Load(std::vector<std::shared_ptr<FriendMsgData>> targetList, bool needAwait);
  void SetDropDown(int order);
  static std::string GetArrowStr(bool isUp) { return isUp ? "↑" : "↓"; }
  void RemoveItem(uint32_t uid);
  FriendItem* GetItemByUID(uint32_t uid);
  // A search text as an unsigned 32-bit decimal number; false for anything else (no sign, no spaces).
  static bool ParseUid(const std::string& text, uint32_t& uid);

  void GoSearch();
  void CopyBtn();
  void CollectAllPackage();

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnSortChosen(int index);
  void OnRemoved(uint32_t uid) { RemoveItem(uid); }
  void OnChanged() { Refresh(); }
  engine::Routine LoadRows(std::vector<std::shared_ptr<FriendMsgData>> list, bool waiting, int counter);
  engine::Routine ScrollTo(float pos);
};

}  // namespace varel::game::ui
