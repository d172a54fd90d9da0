#pragma once
// Photo mode: one character's model over a chosen background in a chosen pose; the heroine can be moved and
// zoomed. The shutter takes the photo camera's picture and a face close-up at the same moment; the photo
// goes to the phone's gallery, the close-up becomes the uploaded profile avatar.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/loop/routine.h"
#include "engine/ui/events/handlers.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class AudioClip;
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
class Texture2D;
class TimelinePlayer;
class Transform;
}  // namespace engine

// The drag surface over the heroine: the pointer moves the surface and, scaled, the model's holder.
class UIDrag : public engine::Component,
               public engine::IBeginDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
  ENGINE_REFLECT(UIDrag)

 public:
  bool m_isPrecision = false;
  engine::Vector3 m_offset{};
  engine::Ref<engine::RectTransform> m_rt;
  engine::Vector3 RoleDefaultPosition{};
  float m_factor = 0.01f;

  // Position (x, y, z; w ignored) the holder's moves are based on, and the drag's scale to the holder.
  void SetRolePosition(const engine::Vector4& defaultpostion, float factor);
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void OnFirstFrame() override;

 private:
  void SetDraggedPosition(const engine::PointerEventData& data);
  // The pointer on the surface's plane, through the camera of its canvas; false when it misses.
  bool PointerOnPlane(const engine::PointerEventData& data, engine::Vector3& world) const;
};

namespace varel::game {

class PanelControlWithActive;

class PhotographViewModel : public VModel {};

class PhotographView : public View {
  ENGINE_REFLECT(PhotographView)

 public:
  static constexpr float ZOOMTRANSITIONTIME = 0.8f;
  static constexpr const char* kAskedKey = "photodontaskagain";
  static constexpr const char* kAlbum = "TQMRZ";
  // Said once the server lets the player wear the uploaded picture: "修改成功".
  static constexpr int kAvatarSetText = 2303;

  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<UIDrag> m_UIDrag;
  engine::Ref<engine::GameObject> DragImage, Options, ShowOptionBtn, TakePhotoBtn, PhotoCheckUIs, RetakeBackBtn,
      ZoomBtnHolder, BgScrollView, PoseScrollView;
  engine::Ref<engine::Transform> moveGroup, BgScrollViewContent, PoseScrollViewContent;
  engine::Ref<engine::Button> ZoomBtn;
  engine::Ref<engine::Sprite> ZoomIn1, ZoomIn2, ZoomOut1, ZoomOut2;
  engine::Ref<engine::Text> BgTagText, PoseTagText;
  engine::Ref<engine::GameObject> BgSelectPrefab, PoseSelectPrefab;
  engine::Ref<engine::Image> Photo;
  engine::Ref<PanelControlWithActive> AvatarComfirmWindow;
  engine::Ref<engine::CanvasGroup> AvatarComfirmWindowBlackBg;
  engine::Ref<engine::Transform> window;
  engine::Ref<engine::Image> Avatar;
  engine::Ref<engine::AudioClip> effectsound;
  engine::Ref<engine::TimelinePlayer> takingphotoTimeline;

  int m_roleID = 0;
  int selected_bgID = 0;
  int selected_poseID = 0;
  int ZoomState = 1;
  engine::Ref<engine::Texture2D> tmpPhoto;
  engine::Ref<engine::Sprite> tmpAvatar;

  void InitView(int RoleID);
  void OnShowOptionBtnClick();
  void OnHideOptionBtnClick();
  void OnPoseTagBtnClicked();
  void OnBgTagBtnClicked();
  void InitZoom();
  void OnZoomClicked();
  void OnTakePhotoBtnClick();
  engine::Routine takepic();
  void OnRetakeBtnClicked();
  void OnSaveToGalleryBtnClicked();
  void OnSetAsAvatarBtnClicked();
  void OnAvatarWindowCancelClicked();
  void OnAvatarWindowComfirmClicked();
  // The close-up is on the avatar host: the profile takes it and asks to wear the own picture; the grant is
  // said here, a refusal by the settings service. The screen may have closed by then.
  static void WearUploadedAvatar(const engine::Ref<engine::Sprite>& avatar);
  void OnBgSelect(int bgid);
  void OnPoseSelect(int poseid);
  void OnBackBtnClick();
  void InitBgSelect();
  void InitPoseSelect();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

 private:
  void SetZoomImages(bool zoomOut);
  void SetTab(bool pose);
  std::shared_ptr<PhotographViewModel> model;
};

class PhotographViewController : public UIController<PhotographView, PhotographViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// One background of the background list: owned ones are chosen, the others bought or waiting for a stage.
class PhotoBgSelectPrefab : public engine::Component {
  ENGINE_REFLECT(PhotoBgSelectPrefab)

 public:
  engine::Ref<engine::Image> BGImage;
  engine::Ref<engine::Text> BgnameText;
  engine::Ref<engine::GameObject> Mark, LockImage;
  int m_bgid = 0;
  bool unlocked = false;

  void Init(int bgid, bool select, bool Unlocked);
  void UnlockThis();
  void LockThis();
  void MarkThis();
  void UnMarkThis();
  void OnBgSelectClick();
  void ComfirmBuy(CallBack<> BuySuccessCallBack);
  void OnBuySuccess();
};

// One pose of the pose list; a special pose belongs to the outfit the character wears.
class PhotoPoseSelectPrefab : public engine::Component {
  ENGINE_REFLECT(PhotoPoseSelectPrefab)

 public:
  engine::Ref<engine::Image> PoseImage;
  engine::Ref<engine::Text> PosenameText;
  engine::Ref<engine::GameObject> Mark;
  engine::Ref<engine::Image> kuangImage, ClickedImage;
  engine::Ref<engine::GameObject> specialTextGameObject;
  engine::Ref<engine::Sprite> kuangSP, SPclicked;
  int poseID = 0;

  void Init(int poseid, bool select, bool special);
  void MarkThis();
  void UnMarkThis();
  void OnPoseSelectClick();
};

}  // namespace varel::game
