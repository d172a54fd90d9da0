#pragma once
// The avatar and frame screen with its two lists, the pick buttons of both lists and the background
// button of the common tab's carousel (with the purchase of a background).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/gradient.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace varel::game {

namespace ui {
class Gradient;
}

class AvatarSetViewModel : public VModel {};

class AvatarSetView : public View {
  ENGINE_REFLECT(AvatarSetView)

 public:
  engine::Ref<engine::Text> MainTitleText, SubTitleText;
  engine::Ref<engine::CanvasGroup> AvatarPanelBtnCG, HeadFramePanelBtnCG;
  engine::Ref<engine::GameObject> AvatarPanelBtnBGLight, HeadFramePanelBtnBGLight;
  engine::Ref<ui::Gradient> AvatarPanelBtnBGGradient, HeadFramePanelBtnBGGradient;
  engine::Ref<engine::GameObject> AvatarScrollView;
  engine::Ref<engine::Transform> AvatarScrollContent;
  engine::Ref<engine::GameObject> AvatarPickPrefab;
  engine::Ref<engine::GameObject> HeadFrameScrollView;
  engine::Ref<engine::Transform> HeadFrameScrollContent;
  engine::Ref<engine::GameObject> HeadFramePickPrefab;
  engine::Color activeColor_A{1, 1, 1, 1};
  engine::Color activeColor_B{181 / 255.f, 178 / 255.f, 1, 1};
  engine::Color inActiveColor_A{181 / 255.f, 178 / 255.f, 1, 1};
  engine::Color inActiveColor_B{111 / 255.f, 112 / 255.f, 156 / 255.f, 1};
  engine::Gradient gradient_Active;
  engine::Gradient gradient_Inactive;

  void InitView();
  void OnShowAvatarPanelBtnClick();
  void OnShowHeadFramePanelBtnClick();
  void TakePhotoBtnClick();
  // Apply a pick (the own picture's two ids are one pick); also run when the settings service raises the
  // current id again after a refused change (which it says), which then marks that id in the list.
  void AvatarSelect(int id);
  void HeadFrameSelect(int id);

  void Init() override;
  void OnDestroyed() override;

 private:
  void ShowList(bool avatars);
  void FillAvatarList();
  void FillFrameList();

  std::shared_ptr<AvatarSetViewModel> model;
};

class AvatarSetViewController : public UIController<AvatarSetView, AvatarSetViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// One entry of the avatar list (the frame list's buttons are the same, with the frame as the choice).
class AvatarPickBtn : public engine::Component {
 public:
  engine::Ref<engine::Image> AvatarImage, HeadFrameImage;
  engine::Ref<engine::GameObject> SelectedMark1, SelectedMark2;
  engine::Ref<engine::GameObject> LockImage;
  int m_avatarID = 1;
  bool m_locked = false;

  void InitAvaterPickBtn(int avatarID, bool Selected, int FrameID, bool locked);
  void SelectThisBtn();
  void UnSelectThisBtn();
  void OnAvatarBtnClick();
};

class HeadFramePickBtn : public engine::Component {
 public:
  engine::Ref<engine::Image> AvatarImage, HeadFrameImage;
  engine::Ref<engine::GameObject> SelectedMark1, SelectedMark2;
  engine::Ref<engine::GameObject> LockImage;
  int m_headFrameID = 1;
  bool m_locked = false;

  void InitAvaterPickBtn(int avatarID, bool Selected, int FrameID, bool locked);
  void SelectThisBtn();
  void UnSelectThisBtn();
  void OnHeadFrameBtnClick();
};

class BGSelectBtn : public engine::Component {
 public:
  // Shown when the server refuses a purchase (the bought-text would tell the player it worked).
  static constexpr const char* kPurchaseRefused = "购买失败";

  engine::Ref<engine::Image> BGImage;
  engine::Ref<engine::GameObject> Mark;
  engine::Ref<engine::Text> BGTitleText;
  engine::Ref<engine::GameObject> LockImage;
  int m_bgid = 0;
  bool unlocked = false;

  void InitBtn(int BGid, bool Unlocked);
  void UnlockThis();
  void LockThis();
  void MarkThis();
  void UnMarkThis();
  void OnThisBgBtnClick();
  void ComfirmBuy(CallBack<> callback);
  // The purchase's tip, told even once the screen that bought is closed.
  static void TellBought();
  void OnBuySuccess();
};

}  // namespace varel::game
