#pragma once
// A character's CG gallery: four cells a page over a horizontal grid, unlocked pictures with their titles
// and locked ones as a mark; a picture opens full screen with its description, from where its story scene
// replays and the gallery comes back on the same page with the same picture.
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/view_component.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class GameObject;
class GridLayoutGroup;
class Image;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

class UIPositionEffect;

namespace varel::game {

struct CGListModel;

class CGListViewModel : public VModel {
 public:
  int RoleID = 0;
  std::shared_ptr<CGListModel> CurCGCfg;
  int CurPage = 1;
};

class CGListItem : public ViewComponent {
  ENGINE_REFLECT(CGListItem)

 public:
  using Open = CallBack<std::shared_ptr<CGListModel>>;
  std::pair<std::shared_ptr<CGListModel>, Open> model;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Button> btnImg, btnUnlocked;
  engine::Ref<engine::GameObject> unlockImg, fromChapter, fromEngagement;
  engine::Ref<engine::Text> title;

  void Init() override;
  void SetData(std::any value) override;
};

class CGListView : public View {
  ENGINE_REFLECT(CGListView)

 public:
  static constexpr const char* kCellTemplate = "Prefabs/UI/CGlist/CGListItem";
  int page = 1;
  int maxPage = 0;
  engine::Ref<engine::Button> btnBack, btnNext, btnLast, btnHide, btnReview;
  engine::Ref<engine::Text> txtPage, desc;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::GridLayoutGroup> contentLayout;
  engine::Ref<UIPositionEffect> posAnim;
  engine::Ref<engine::GameObject> fullSreenPanel, top, bottom, btnShare, cnTitle, enTitle;
  engine::Ref<engine::Image> fullScreenImg;
  std::vector<engine::Ref<CGListItem>> items;

  const std::shared_ptr<CGListViewModel>& Model() const { return model; }
  void OpenFullScreen(std::shared_ptr<CGListModel> cfg);
  int Ration2Page(float ratio) const;
  float Page2Ratio(int page) const;
  void RefreshNextLastBtns();
  void ClickNext();
  void ClickLast();
  void ClickBack();
  void ClickHide();
  void ClickFullScreen();
  void ClickReview();

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSetData(std::any value) override;

 private:
  void Init() override;
  void InitListener() override;
  void ShowChrome(bool on);
  void SetPage(int value, bool scrollThere);
  int LastPage() const { return maxPage > 1 ? maxPage : 1; }
  float CellStep() const;
  std::shared_ptr<CGListViewModel> model;
  std::vector<engine::TweenRef> pulses_;
  bool settingPosition_ = false;
  bool replayable_ = false;  // the picture full screen names a replay
  bool chromeShown_ = true;
};

class CGListViewController : public UIController<CGListView, CGListViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// A gallery picture cell kept for screen templates that carry it; the gallery itself lays out CGListItem.
class CGItem : public engine::Component {
  ENGINE_REFLECT(CGItem)

 public:
  engine::Ref<engine::Image> CGItemImage;
  std::shared_ptr<CGListModel> m_CGListModel;

  void InitCGItem(std::shared_ptr<CGListModel>) {}
  void OnCGCoverClicked() {}
};

// One character's comment on a picture: portrait, name and the comment itself.
class CGCommentItem : public engine::Component {
  ENGINE_REFLECT(CGCommentItem)

 public:
  engine::Ref<engine::Image> RoleAvatar;
  engine::Ref<engine::Text> NameText, CommentText;

  void InitCommentItem(int roleID, const std::string& comment);
};

// A slideshow cross-fading through pictures, each held loopDeltaTime seconds.
class CGLoopPlay : public engine::Component {
  ENGINE_REFLECT(CGLoopPlay)

 public:
  std::vector<engine::Ref<engine::Sprite>> sprites;
  int loopDeltaTime = 5;
  engine::Ref<engine::Image> frontImage, backImage;
  bool isPlaying = true;
  int imageIndex = 0;
  float curTime = 0;

  engine::Sprite* GetFrontImage() const;
  engine::Sprite* GetBackImage() const;
  void SetSprites(const std::vector<engine::Sprite*>& list);
  void ClearSprites();

 protected:
  void OnFrame() override;
};

// Gives a banner a height in proportion to the screen's width, once.
class CGSizeFitter : public engine::Component {
  ENGINE_REFLECT(CGSizeFitter)

 public:
  float ImageToScreenWidthRatio = 0.834f;
  float HeightToWidthRatio = 2.7417f;

 protected:
  void OnFirstFrame() override;
};

}  // namespace varel::game
