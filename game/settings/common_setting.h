#pragma once
// The "Common" tab: the player's profile (avatar and frame, name, id, level and EXP), the background
// carousel, rename, copy of the id, log-out, customer service and the way to the avatar screen.
#include <cstdint>
#include <string>

#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class Image;
class InputField;
class Text;
}  // namespace engine

namespace varel::game {

class TailorScrollRectSnap;

// The rename panel's parts (set in the layout).
struct SettingChangeName : engine::Reflected {
  engine::Ref<engine::GameObject> Self;
  engine::Ref<engine::Image> CostIcon;
  engine::Ref<engine::Text> CostText;
  engine::Ref<engine::Text> FirstTimeFreeText;
  engine::Ref<engine::InputField> NewNameInputField;
};

// The embedded avatar list's parts (set in the layout).
struct SettingAvatarPickPanel : engine::Reflected {
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Transform> AvatarScrollContent;
  engine::Ref<engine::GameObject> AvatarPickPrefab;
};

// Why a name is refused before it is sent: the Text row to show, 0 when it may go.
int CheckPlayerName(const std::string& name, int unit);

class CommonSetting : public engine::Component {
 public:
  static constexpr int kMainBackgroundKind = 1;

  engine::Ref<engine::Text> NameText, IdText, LvText, ExpText;
  engine::Ref<engine::Image> HeadImage, HeadFramePic;
  engine::Ref<TailorScrollRectSnap> BGScrollView;
  engine::Ref<engine::GameObject> BgPageSwitchBtns;
  engine::Ref<engine::Transform> BGScrollViewContent;
  engine::Ref<engine::GameObject> BGButtomPrefab;
  SettingChangeName m_settingChangeName;
  SettingAvatarPickPanel m_settingAvatarPickPanel;

  void InitCommonSetting();
  void InitOwnedBGImageScrollView();
  void InitOwnedAvatarScrollView();
  // The EXP reached within `level`: the total less what the levels below it took.
  static int64_t getCurrentLevelEXP(int level, int64_t exp);

  void OnChangeNameBtnClick();
  void OnConfirmChangeNameBtnClick();
  void CopyIDToBuffer();
  void OnClickLogOutBtn();
  void OnClickKeFuBtn();
  void OnChangeHeadFramePicBtnClick();

  void BGSelect(int id);
  void AvatarSelect(int id);
  void HeadFrameSelect(int id);
  void refreshName();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  // The home screen's background picture before the last pick, for a refusal that goes back to none.
  std::string nameBeforePick;
};

}  // namespace varel::game
