#pragma once
// The phone's official-account pages: an account's list of unlocked articles, and one article with its
// title bar, its body of texts and pictures from the article file, and its comments with their likes.
// The page keeps its elements and comment cells and reuses them from article to article.
#include <memory>
#include <string>
#include <vector>

#include "game/messenger/wechat_base_panel.h"
#include "game/messenger/wechat_oa_model.h"
#include "game/messenger/wechat_service.h"
#include "ui/widgets/item_renderer.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace varel::game {
class ContentCallback;
class InformationDetailedPanel;
struct WeChatOfficialAccountsModel;
}  // namespace varel::game

namespace varel::game::ui {

struct InformationItemModel {
  int id = 0;
  std::string title;
  int imgId = 0;
  bool isNew = false;
};

class InformationItemRender : public ItemRenderer {
  ENGINE_REFLECT(InformationItemRender)

 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::GameObject> newTag, newBorder;
  InformationItemModel model;

  using ItemRenderer::SetData;
  void SetData(const InformationItemModel& m);
  void ClickHandler();
};

struct InformationDetailedItemModel {
  int imgId = 0;
  std::string userName;
  std::string content;
  int goodSum = 0;
  bool hasTappedThumbUp = false;
};

}  // namespace varel::game::ui

namespace varel::game {

class InformationPanel : public WechatBasePanel {
  ENGINE_REFLECT(InformationPanel)

 public:
  std::shared_ptr<WechatService::OfficialArticleServerData> model;
  engine::Ref<engine::ScrollRect> informationList;
  engine::Ref<engine::GameObject> itemTemplate;

  InformationPanel* SetData(int phoneId);
  void ShowArticleHandler(int id);
  // One cell of T per item under the scroll's content, named after the template and its index.
  template <class T, class M>
  void SetScroll(engine::ScrollRect* scroll, engine::GameObject* pref, const std::vector<M>& items);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

class InformationDetailedItemRender : public ui::ItemRenderer {
  ENGINE_REFLECT(InformationDetailedItemRender)

 public:
  engine::Ref<engine::Image> img;
  engine::Ref<engine::Text> title, content, goodSum;
  engine::Ref<engine::Button> btnThumbUp;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<ContentCallback> sizeChangeCallBack;
  InformationDetailedPanel* parent = nullptr;  // the page outlives its cells
  float contentToTopHeight = 65;
  ui::InformationDetailedItemModel model;

  using ItemRenderer::SetData;
  void SetData(const ui::InformationDetailedItemModel& m);
  void ThumbUp();
  void ChangeHeight();

 private:
  // The comment id at this cell's place in the article's Comment column; 0 when there is none.
  int CommentId() const;
};

class InformationDetailedPanel : public WechatBasePanel {
  ENGINE_REFLECT(InformationDetailedPanel)

 public:
  static constexpr const char* PATH_HEADER = "WechatData/OAData/";

  std::shared_ptr<WeChatOfficialAccountsModel> model;
  std::unique_ptr<WeChatOAModel> modelOA;
  engine::Ref<engine::RectTransform> goViewport;
  engine::Ref<engine::GameObject> headPref, commentTitlePref, textPref, ImagePref;
  engine::Ref<engine::GameObject> commentTemplate;
  engine::Ref<engine::ScrollRect> scroll;
  std::vector<engine::Ref<InformationDetailedItemRender>> comment;

  InformationDetailedPanel();
  ~InformationDetailedPanel() override;

  InformationDetailedPanel* SetData(int id);
  void LoadPref();
  engine::GameObject* GetAText(int bodyIndex);
  engine::GameObject* GetAImage(int bodyIndex);

 private:
  engine::GameObject* GetAElement(int bodyIndex, const char* prefix, engine::GameObject* pref);
};

}  // namespace varel::game
