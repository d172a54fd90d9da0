#pragma once
// The profile card's background: the setting text "{type}_{id}_{pos}" (type 0 a background image, any other
// a CG; pos the picture's offset from the screen's vertical middle on a canvas 1080 wide), its drawing, the
// placing mode in which the player drags a frame over the picture, and the panel that picks the picture.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/ui/events/handlers.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace varel::game {
class AchievementTap;
struct CGListModel;
struct BackgroundImageModel;
}  // namespace varel::game

namespace varel::game::ui {

class FriendView;

class FriendBGHelper : public engine::Component {
  ENGINE_REFLECT(FriendBGHelper)

 public:
  static constexpr const char* kDefaultSetting = "1_1_-786.8";

  // A setting as read: the first three pieces; `usable` when all three are numbers.
  struct Setting {
    int pieces = 0;
    std::string typeText;
    int type = 0, id = 0;
    float pos = 0;
    bool idValid = false;
    bool usable = false;
  };
  static Setting Parse(const std::string& info);

  std::vector<engine::Ref<engine::GameObject>> needToClose;
  engine::Ref<engine::RectTransform> selecter;
  engine::Ref<engine::GameObject> confirmBtn;
  engine::Ref<engine::GameObject> bgRoot;
  engine::Ref<engine::Image> targetImg;
  int id = 0, type = 0;
  float pos = 0;

  // Draws a setting; one that is short or not numeric (another player's record) draws the default.
  void SetBG(const std::string& info);
  void Open();
  void Close();
  void ConfirmSetting();
  static float ConvertFromSaver(float pos);
  static std::string ConvertToSaver(float pos);
  // Screen height over width.
  static float Aspect();
};

class FriendBGSelecter : public engine::Component,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
  ENGINE_REFLECT(FriendBGSelecter)

 public:
  bool m_isPrecision = false;
  engine::Vector3 m_offset;
  engine::Ref<engine::RectTransform> m_rt;

  void OnFirstFrame() override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  void Follow(const engine::PointerEventData& data);
};

class FriendPopupChangeBG : public engine::Component {
  ENGINE_REFLECT(FriendPopupChangeBG)

 public:
  static constexpr const char* kItemPrefab = "Prefabs/UI/Friend/FriendBGItem.prefab";
  // Entry states.
  static constexpr int kLocked = 0, kAvailable = 1, kSelected = 2;

  engine::Ref<engine::GameObject> itemPref;
  engine::Ref<FriendView> view;
  engine::Ref<engine::ScrollRect> scroll;
  int currentType = 0;
  std::vector<engine::Ref<AchievementTap>> taps;
  engine::Ref<engine::GameObject> SharedBG;
  engine::Ref<engine::Text> bgText;
  std::vector<std::pair<std::shared_ptr<CGListModel>, bool>> cgList;
  std::vector<std::pair<std::shared_ptr<BackgroundImageModel>, bool>> bgList;
  int currentID = -1;

  void Init();
  void LoadData();
  void ResCheck(CallBack<> finishCallback);
  void SelectBGType(int type);
  void SetChildContent(int index, int type, int state, int rowId);
  void ChangeChildState(int index, int state);
  void ChildOnClick(int index);
  void ConfirmSelect();
  // Hidden: the frame goes, and the confirm button and the tabs lose their listeners.
  void OnDisabled() override;

 private:
  engine::GameObject* Entry(int index) const;
  bool Unlocked(int index) const;
  void ConfirmFollowsChoice();
};

}  // namespace varel::game::ui
