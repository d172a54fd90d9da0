/*
 * Shows an official account's article list, a single article page and the comments below it. A
 * tapped list cell sends SHOW_ARTICLE_DETAILED; the list panel receives it, hides itself and has
 * the view open the article. The page panel marks the article as read, loads its body file and
 * lays out title bar, body elements, comment title and comments as children of one container,
 * reusing objects from the article shown before. Comment cells look up their own id through their
 * parent panel and index, and report likes to WechatService.
 */
#include "game/messenger/information_panels.h"

#include "account/account_data_service.h"
#include "config/tables/messenger_tables.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/ugui_tools.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/messenger/lookups.h"
#include "game/messenger/we_chat_view.h"
#include "game/story/graph/story_types.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/content_callback.h"

namespace varel::game {

using namespace messenger;
namespace {

std::string AccountName() {
  auto account = AccountDataService::gi();
  return account ? account->getAccountData().name : std::string();
}

void SetText(engine::Transform* at, const char* path, const std::string& value) {
  // A missing parent, path or text component is skipped quietly, so a prefab without one of the
  // labels still shows the others.
  engine::Transform* t = at ? at->Find(path) : nullptr;
  auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  if (text) text->text(value);
}

// The article's comments as the table lists them: id, user-name text, avatar, content text, likes.
std::vector<std::vector<int32_t>> Comments(const WeChatOfficialAccountsModel* row) {
  return row ? Utils::ParseEncodedIntArrayArray(row->Comment, '|', '_') : std::vector<std::vector<int32_t>>{};
}

}  // namespace

// ---- Article list

InformationPanel* InformationPanel::SetData(int phoneId) {
  auto service = WechatService::gi();
  // Without the service or an account for this contact the list is left empty, and SetScroll still
  // clears the old cells.
  model = service ? service->FindOffcialAccountWithPhoneId(phoneId) : nullptr;
  std::vector<ui::InformationItemModel> items;
  if (model) {
    for (const auto& article : model->children) {
      auto row = RowOf<WeChatOfficialAccountsDB>(article->Id);
      if (!row) {
        // An article known to the service but absent from the table has no title to show, so it is
        // logged and left out while the rest still appear.
        engine::console::Error("InformationPanel: article " + std::to_string(article->Id) + " has no row, skipped");
        continue;
      }
      ui::InformationItemModel item;
      item.id = row->Id;
      item.title = engine::ReplaceAll(TextOf(row->Title), "[\\name]", AccountName());
      item.isNew = !article->HasRead;
      items.push_back(std::move(item));
    }
  }
  SetScroll<ui::InformationItemRender>(informationList.get(), itemTemplate.get(), items);
  return this;
}

// Rebuilds the whole list: the old cells go and one new cell is made per item. With no list,
// content or template it returns early and leaves the old cells in place.
template <class T, class M>
void InformationPanel::SetScroll(engine::ScrollRect* list, engine::GameObject* pref, const std::vector<M>& items) {
  engine::RectTransform* content = list ? list->content() : nullptr;
  if (!content || !pref) return;
  while (content->childCount() > 0) {
    engine::Transform* child = content->GetChild(content->childCount() - 1);
    // Detaching lowers childCount at once. The loop depends on that to end, whenever the
    // destruction itself takes effect.
    child->SetParent(nullptr, false);
    UGUITools::Destroy(child->gameObject());
  }
  for (size_t i = 0; i < items.size(); ++i) {
    engine::GameObject* go = engine::Instantiate(pref, content);
    go->SetActive(true);
    go->transform()->localScale({1, 1, 1});
    go->name(pref->name() + "_" + std::to_string(i));
    if (T* cell = go->GetComponent<T>()) {
      cell->index = static_cast<int>(i);
      cell->SetData(items[i]);
    }
  }
}

void InformationPanel::ShowArticleHandler(int id) {
  gameObject()->SetActive(false);
  if (weChatView) weChatView->OpenOA(id, WeChatManager::EnterMode::Wechat);
}

void InformationPanel::OnEnabled() {
  // Registered with this panel as owner, so that OnDisabled can drop it with one call. The lambda
  // holds a plain pointer to the panel and must not outlive it.
  Messenger::AddEventListener(Notif::SHOW_ARTICLE_DETAILED, this, CallBack<int>([this](int id) { ShowArticleHandler(id); }));
}

void InformationPanel::OnDisabled() { Messenger::ClearListener(this); }

// ---- Article cell

void ui::InformationItemRender::SetData(const InformationItemModel& m) {
  model = m;
  if (title) title->text(model.title);
  // Stays 0 when there is no image or it has no rect, and the cell then gets only the fixed part
  // of its height.
  float pictureHeight = 0;
  if (img) {
    img->sprite(SpriteLoader::LoadArticleIcon(model.id));
    if (auto* box = img->gameObject()->rectTransform()) pictureHeight = box->sizeDelta().y;
  }
  // Half the picture's height plus 417: a picture 400 high gives 200 + 287 + 130 = 617. The width
  // is fixed at 950.
  if (auto* cell = gameObject()->rectTransform()) cell->sizeDelta({950, pictureHeight * 0.5f + 287 + 130});
  Show(newTag.get(), model.isNew);
  Show(newBorder.get(), model.isNew);
}

void ui::InformationItemRender::ClickHandler() {
  Messenger::DispatchEvent(Notif::SHOW_ARTICLE_DETAILED, model.id);
  // Clears only this cell's copy and its badges. The lasting read mark is set through the service
  // in InformationDetailedPanel::SetData.
  model.isNew = false;
  Show(newTag.get(), false);
  Show(newBorder.get(), false);
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::Click);
}

// ---- Article page

InformationDetailedPanel::InformationDetailedPanel() = default;
// Defined here, where WeChatOAModel is a complete type, which destroying the object held by
// modelOA needs.
InformationDetailedPanel::~InformationDetailedPanel() = default;

void InformationDetailedPanel::LoadPref() {
  // Loads only into an empty slot, so later articles reuse the templates and a failed load is
  // tried again with the next article.
  auto load = [](engine::Ref<engine::GameObject>& slot, const char* path) {
    if (!slot) slot = ResourceManager::LoadByResources<engine::GameObject>(path);
  };
  load(headPref, "Prefabs/UI/WeChat/OfficialAccount/TitleBar");
  load(commentTitlePref, "Prefabs/UI/WeChat/OfficialAccount/CommentTitle");
  load(textPref, "Prefabs/UI/WeChat/OfficialAccount/TextPref");
  load(ImagePref, "Prefabs/UI/WeChat/OfficialAccount/ImagePref");
}

// The container keeps a fixed order: the title bar at index 0, then body elements, the comment
// title and the comments. The searches and index sums below rest on that order. A missing row or
// an unreadable body file ends the method early, with the page's objects as they were.
InformationDetailedPanel* InformationDetailedPanel::SetData(int id) {
  LoadPref();
  modelOA = std::make_unique<WeChatOAModel>();
  model = RowOf<WeChatOfficialAccountsDB>(id);
  if (!model) {
    engine::console::Error("InformationDetailedPanel: article " + std::to_string(id) + " has no row");
    return this;
  }
  // Done before the body file is loaded, so an article counts as read even when its file fails to
  // load.
  if (auto service = WechatService::gi()) service->MarkArticleAsRead(model->Id);
  engine::console::Log("Loading OADATA: " + model->StoryFile);
  if (!modelOA->DeserializeLoad(model->StoryFile)) return this;
  engine::RectTransform* content = goViewport.get();
  if (!content) return this;

  // The bar is found by name, so the one made for the first article serves the later ones. It goes
  // in front, which is why body elements start at index 1.
  engine::Transform* bar = content->Find("TitleBar");
  if (!bar && headPref) {
    engine::GameObject* made = engine::Instantiate(headPref.get(), content);
    made->name("TitleBar");
    made->transform()->SetAsFirstSibling();
    bar = made->transform();
  }
  // Without a head the three labels are set to empty text, which clears those of the article
  // before.
  const WeChatOAModel::Head head = modelOA->head.value_or(WeChatOAModel::Head{});
  SetText(bar, "Title", StoryDialog::ReplaceName(head.title.value_or("")));
  SetText(bar, "User", head.author.value_or(""));
  SetText(bar, "Mask/Text", head.tag.value_or(""));

  // Hides the body elements left from the last article; GetAElement takes hidden ones as free.
  // Skipping this would leave old paragraphs on the page. The loop stops at the comment title,
  // since the comments behind it are handled separately.
  for (int i = 1; i < content->childCount(); ++i) {
    engine::GameObject* child = content->GetChild(i)->gameObject();
    const std::string name = child->name();
    if (engine::StartsWith(name, "TextPref") || engine::StartsWith(name, "ImagePref")) child->SetActive(false);
    if (engine::StartsWith(name, "CommentTitle")) break;
  }

  for (size_t i = 0; i < modelOA->bodyList.size(); ++i) {
    const WeChatOAModel::Field& field = modelOA->bodyList[i];
    if (field.fieldType == WeChatOAModel::FieldType::Text) {
      engine::GameObject* element = GetAText(static_cast<int>(i));
      if (auto* text = element ? element->GetComponent<engine::Text>() : nullptr) {
        text->text(StoryDialog::ReplaceName(field.text.value_or("")));
        text->alignment(static_cast<engine::TextAnchor>(field.alignment));
        text->fontSize(field.fontSize);
      }
    } else if (field.fieldType == WeChatOAModel::FieldType::Image) {
      // The element is taken before the picture is loaded, so a missing picture still fills its
      // place in the body and the elements after it keep their positions.
      engine::GameObject* element = GetAImage(static_cast<int>(i));
      engine::Sprite* picture = LoadOrNull<engine::Sprite>(field.spritePath.value_or("") + ".png");
      if (!picture) engine::console::Error("找不到指向图片");
      // A missing picture sets a null sprite, so a reused element does not keep the picture of the
      // previous article.
      if (auto* image = element ? element->GetComponent<engine::Image>() : nullptr) image->sprite(picture);
    }
  }

  // Made after the body, so the first time it lands behind it. For later articles, new body
  // elements are inserted at their index and push it down.
  engine::Transform* commentTitle = content->Find("CommentTitle");
  if (!commentTitle && commentTitlePref) {
    engine::GameObject* made = engine::Instantiate(commentTitlePref.get(), content);
    made->name("CommentTitle");
    commentTitle = made->transform();
  }

  const auto comments = Comments(model.get());
  auto service = WechatService::gi();
  auto record = service ? service->GetArticleByArticleId(model->Id) : nullptr;
  for (size_t k = 0; k < comments.size(); ++k) {
    const std::vector<int32_t>& c = comments[k];
    // Cells are kept across articles and added only when the list runs out: after an article with
    // 3 comments, one with 5 reuses cells 0 to 2 and makes two more.
    if (k == comment.size()) {
      if (!commentTemplate) break;
      engine::GameObject* made = engine::Instantiate(commentTemplate.get(), content);
      // Stored even when the component is missing, so that position k in the list still stands for
      // comment k. The null check below then skips it.
      comment.emplace_back(made->GetComponent<InformationDetailedItemRender>());
    }
    InformationDetailedItemRender* cell = comment[k].get();
    if (!cell) continue;
    cell->gameObject()->SetActive(true);
    // The parent and the index must both be set before SetData, which calls CommentId and would
    // otherwise look up the wrong comment or get 0.
    cell->parent = this;
    cell->transform()->SetParent(content, false);
    cell->transform()->localScale({1, 1, 1});
    cell->index = static_cast<int>(k);
    cell->gameObject()->name(commentTemplate ? commentTemplate->name() + "_" + std::to_string(k) : "Comment");
    ui::InformationDetailedItemModel item;
    // Reads a short entry as if padded with zeros: for {7, 101, 3, 102} the like count at(4) is 0.
    auto at = [&c](size_t i) { return i < c.size() ? c[i] : 0; };
    item.userName = TextOf(at(1));
    item.imgId = at(2);
    item.content = TextOf(at(3));
    item.goodSum = at(4);
    // The table's like count is only the start value. If the table says 25 and the service's
    // record for the same comment id says 31, the cell shows 31.
    if (record)
      for (const auto& server : record->Comments)
        if (server.id == at(0)) item.goodSum = server.tapCount;
    cell->SetData(item);
  }
  // Hides the cells that this article doesn't need: with 5 cells and 3 comments, cells 3 and 4 are
  // switched off and kept for later.
  for (size_t k = comments.size(); k < comment.size(); ++k)
    if (comment[k]) comment[k]->gameObject()->SetActive(false);

  if (scroll) scroll->verticalNormalizedPosition(1);
  if (auto* layout = content->gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
    // Switching off and on gives the layout group a real change of value; setting true alone would
    // leave a value that is already true as it was.
    layout->childForceExpandHeight(false);
    layout->childForceExpandHeight(true);
  }
  return this;
}

// Hands out the first hidden element of the wanted kind, or makes a new one. Being inactive is the
// only sign that an element is free, so it is switched on at once, before the next field searches.
engine::GameObject* InformationDetailedPanel::GetAElement(int bodyIndex, const char* prefix, engine::GameObject* pref) {
  engine::RectTransform* content = goViewport.get();
  if (!content) return nullptr;
  for (int i = 1; i < content->childCount(); ++i) {
    engine::GameObject* child = content->GetChild(i)->gameObject();
    const std::string name = child->name();
    if (engine::StartsWith(name, prefix) && !child->activeSelf()) {
      child->SetActive(true);
      // Body field 0 goes to index 1, behind the title bar, and field 1 to index 2. Hidden
      // leftovers drift behind the elements in use.
      child->transform()->SetSiblingIndex(bodyIndex + 1);
      return child;
    }
    if (engine::StartsWith(name, "CommentTitle")) break;
  }
  if (!pref) return nullptr;
  // The new object is not renamed, so it can be found for reuse only if the name it gets from the
  // template starts with the prefix.
  engine::GameObject* made = engine::Instantiate(pref, content);
  made->SetActive(true);
  made->transform()->SetSiblingIndex(bodyIndex + 1);
  return made;
}

engine::GameObject* InformationDetailedPanel::GetAText(int bodyIndex) {
  return GetAElement(bodyIndex, "TextPref", textPref.get());
}

engine::GameObject* InformationDetailedPanel::GetAImage(int bodyIndex) {
  return GetAElement(bodyIndex, "ImagePref", ImagePref.get());
}

// ---- Comment cell

int InformationDetailedItemRender::CommentId() const {
  // Parses the article's comment column afresh on each call and picks the entry at this cell's
  // index. Without a parent or article row, with an index out of range or an empty entry, the id
  // is 0.
  const auto comments = Comments(parent ? parent->model.get() : nullptr);
  return index >= 0 && index < static_cast<int>(comments.size()) && !comments[index].empty() ? comments[index][0] : 0;
}

void InformationDetailedItemRender::SetData(const ui::InformationDetailedItemModel& m) {
  model = m;
  if (img) img->sprite(SpriteLoader::LoadCharacter200x200Icon(model.imgId));
  if (title) title->text(model.userName);
  if (content) content->text(model.content);
  if (goodSum) goodSum->text(std::to_string(model.goodSum));
  // A reused cell may still be disabled from a comment liked earlier, so the button starts enabled
  // and the service's record then decides.
  if (btnThumbUp) btnThumbUp->interactable(true);
  const int id = CommentId();
  engine::console::Log("此评论id为" + std::to_string(id));
  auto service = WechatService::gi();
  auto record = service && parent && parent->model ? service->GetArticleByArticleId(parent->model->Id) : nullptr;
  if (record)
    for (const auto& server : record->Comments) {
      engine::console::Log("当前文章数据包含评论id" + std::to_string(server.id));
      if (server.id != id) continue;
      // The service's record has the last word: a comment already liked locks the button, and its
      // count replaces the one from the model.
      if (btnThumbUp) btnThumbUp->interactable(!server.hasTapped);
      if (goodSum) goodSum->text(std::to_string(server.tapCount));
    }
  // The height depends on the laid-out text, so it is set when the size callback fires and not
  // here, where the text has only just been assigned.
  if (sizeChangeCallBack) sizeChangeCallBack->sizeChangeCallBack = engine::Delegate<>([this] { ChangeHeight(); });
}

void InformationDetailedItemRender::ChangeHeight() {
  // Keeps the width and sets the height to the text's preferred height plus the space above it:
  // 120 with an offset of 80 gives 200.
  if (rect && content) rect->sizeDelta({rect->sizeDelta().x, content->preferredHeight() + contentToTopHeight});
  // The callback works once per SetData. Left in place, it would run again on later size changes,
  // including those that follow from the height set here.
  if (sizeChangeCallBack) sizeChangeCallBack->sizeChangeCallBack = engine::Delegate<>();
}

void InformationDetailedItemRender::ThumbUp() {
  // Locked before the request goes out, so that a second tap can't send another like. The cell
  // doesn't wait for an answer.
  if (btnThumbUp) btnThumbUp->interactable(false);
  if (goodSum) {
    auto count = Utils::TryParseInt(goodSum->text());
    // The new count comes from the label itself: "31" becomes "32", and a text that isn't a number
    // counts as 0 and becomes "1".
    goodSum->text(std::to_string(count.value_or(0) + 1));
  }
  const int id = CommentId();
  engine::console::Log("提交评论" + std::to_string(id) + "点赞");
  // The like is sent under both article and comment id, so it needs the parent panel and its row.
  // Without them only the display changes.
  if (auto service = WechatService::gi(); service && parent && parent->model) service->ThumbUpArticle(parent->model->Id, id);
  if (auto audio = AudioManager::gi()) audio->PlayUISound(UISoundName::ClickShort);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ui::InformationItemRender, varel::game::ui::ItemRenderer) {
  using R = varel::game::ui::InformationItemRender;
  t.Field("title", &R::title);
  t.Field("img", &R::img);
  t.Field("newTag", &R::newTag);
  t.Field("newBorder", &R::newBorder);
  t.Method("ClickHandler", &R::ClickHandler);
}

ENGINE_REGISTER(varel::game::InformationPanel, varel::game::WechatBasePanel) {
  using P = varel::game::InformationPanel;
  t.Field("informationList", &P::informationList);
  t.Field("itemTemplate", &P::itemTemplate);
}

// The parent and index are not among the registered fields; the page panel sets them each time it
// fills the cell.
ENGINE_REGISTER(varel::game::InformationDetailedItemRender, varel::game::ui::ItemRenderer) {
  using R = varel::game::InformationDetailedItemRender;
  t.Field("img", &R::img);
  t.Field("title", &R::title);
  t.Field("content", &R::content);
  t.Field("goodSum", &R::goodSum);
  t.Field("btnThumbUp", &R::btnThumbUp);
  t.Field("rect", &R::rect);
  t.Field("sizeChangeCallBack", &R::sizeChangeCallBack);
  t.Field("contentToTopHeight", &R::contentToTopHeight);
  t.Method("ThumbUp", &R::ThumbUp);
}

// Only the container, the comment template and the scroll view are registered. The templates for
// title bar, comment title, text and image come from LoadPref by path.
ENGINE_REGISTER(varel::game::InformationDetailedPanel, varel::game::WechatBasePanel) {
  using P = varel::game::InformationDetailedPanel;
  t.Field("goViewport", &P::goViewport);
  t.Field("commentTemplate", &P::commentTemplate);
  t.Field("scroll", &P::scroll);
}
