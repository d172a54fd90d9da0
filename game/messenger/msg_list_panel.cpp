/*
 * Runs the messenger's scrolling list of chats, official accounts and voice calls, and opens
 * whatever is pressed. SetData collects the unlocked records of one panel type from the service,
 * sorts them, pours them into reused entries and restores the scroll position of that type. Each
 * entry draws its own model and, when pressed, only dispatches an event with its kind and id. The
 * panel listens for that event while it is enabled, opens the matching view and hides itself.
 * Scroll positions are kept per panel type, so they must be saved before the type changes.
 */
#include "game/messenger/msg_list_panel.h"

#include <algorithm>

#include "config/tables/messenger_tables.h"
#include "core/audio_manager.h"
#include "core/guide_signal.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/text.h"
#include "engine/loop/task.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/messenger/lookups.h"
#include "game/messenger/we_chat_manager.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_service.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/empty_duve_helper.h"
#include "ui/widgets/ui_canve_group_effect.h"

namespace varel::game {

using namespace messenger;
namespace {

// The role column is text; one that is not a number gives no picture.
engine::Sprite* HeadOf(const std::string& role) {
  auto id = Utils::TryParseInt(role);
  return id ? SpriteLoader::LoadRoleAvatarSprite(*id) : nullptr;
}

constexpr float kEntryHeight = 208;
constexpr float kEntryGap = 13;

}  // namespace

// The panel is hidden before the callback runs, so the callback already finds it inactive.
void WechatBasePanel::BackOnClick() {
  gameObject()->SetActive(false);
  if (backCallback) backCallback();
}

// ---- Entry

std::string UIWechatItemRenderer::Cut(const std::string& text, int length) {
  // Length is counted in UTF-16 units, not bytes. A longer text keeps length - 1 units and gains
  // two dots: with length 5, "abcdefgh" becomes "abcd..", while a text of exactly 5 units is
  // returned whole.
  const std::u16string units = engine::ToUtf16(text);
  if (units.size() <= static_cast<size_t>(length)) return text;
  size_t keep = length > 0 ? length - 1 : 0;
  if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;  // no half pair
  return engine::FromUtf16(units.substr(0, keep)) + "..";
}

// The model is stored first because the setters read it. SetCommon comes last because it cuts the
// text to the fixedLength that the chosen setter has just set.
void UIWechatItemRenderer::SetData(const WechatItemModel& m) {
  model = m;
  itemType = m.itemType;
  switch (itemType) {
    case WechatItem::Message: SetMessage(); break;
    case WechatItem::OfficialAccount: SetArticle(); break;
    case WechatItem::Voice: SetVoice(); break;
  }
  SetCommon();
}

void UIWechatItemRenderer::SetMessage() {
  fixedLength = OtherTextLength;
  gameObject()->name(std::to_string(model->Id));
  auto row = RowOf<WeChatListDB>(model->Id);
  const bool group = row && row->LabelType == static_cast<int>(WeChatLabelType::GROUP);
  // Entries are reused, so the frame is switched both ways each time; otherwise a single contact
  // could keep the group layout of the entry's previous model.
  SetGroupImage(group);
  if (!row) return;
  if (!group) {
    SetFullImage(HeadOf(row->Role), false);
    return;
  }
  // A group's role column lists its members separated by '|'. "3|7|12" fills MaskItem1 to
  // MaskItem3 and hides the head in MaskItem4; members after the fourth are not drawn.
  const std::vector<std::string> roles = engine::Split(row->Role, '|');
  for (int k = 1; k <= 4; ++k) {
    engine::GameObject* slot = Child(transMaskImg.get(), "MaskItem" + std::to_string(k));
    // The head is the slot's first child, so a slot without children has to be skipped before
    // GetChild(0).
    if (!slot || slot->transform()->childCount() == 0) continue;
    engine::GameObject* head = slot->transform()->GetChild(0)->gameObject();
    const bool has = static_cast<size_t>(k) <= roles.size();
    head->SetActive(has);
    if (!has) continue;
    if (auto* image = head->GetComponent<engine::Image>()) {
      image->sprite(HeadOf(roles[k - 1]));
      image->SetNativeSize();
    }
  }
}

void UIWechatItemRenderer::SetArticle() {
  fixedLength = OtherTextLength;
  gameObject()->name(std::to_string(model->Id));
  SetGroupImage(false);
  SetFullImage(SpriteLoader::LoadArticleAccountIcon(model->Id), false);
}

// The model's id is that of the call, not of the caller: the call's row leads to the contact,
// whose role gives the head.
void UIWechatItemRenderer::SetVoice() {
  fixedLength = VoiceTextLength;
  SetGroupImage(false);
  gameObject()->name(std::to_string(model->Id));
  auto voice = RowOf<WeChatVoiceDB>(model->Id);
  auto contact = voice ? RowOf<WeChatListDB>(voice->RoleId) : nullptr;
  if (contact) SetFullImage(HeadOf(contact->Role), false);
}

// The single picture and the group's four slots with their background exclude each other.
void UIWechatItemRenderer::SetGroupImage(bool enable) {
  engine::Transform* frame = transMaskImg.get();
  Show(Child(frame, "ImgFull"), !enable);
  for (int k = 1; k <= 4; ++k) Show(Child(frame, "MaskItem" + std::to_string(k)), enable);
  Show(Child(frame, "GroupBG"), enable);
}

void UIWechatItemRenderer::SetFullImage(engine::Sprite* sprite, bool shouldUseNativeSize) {
  engine::GameObject* full = Child(transMaskImg.get(), "ImgFull");
  auto* image = full ? full->GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  image->sprite(sprite);
  if (shouldUseNativeSize) image->SetNativeSize();
}

void UIWechatItemRenderer::SetCommon() {
  if (btnVoice) btnVoice->gameObject()->SetActive(itemType == WechatItem::Voice);
  Show(imgOutline_T.get(), model->isNew);
  Show(imgOutline_B.get(), model->isNew);
  Show(imgNew.get(), model->isNew);
  if (msgTitle) msgTitle->text(model->title);
  if (msgInfo) msgInfo->text(Cut(model->text, fixedLength));
}

// Entries fade in one after another by their place among their siblings: index 0 starts at once,
// index 3 after a delay of 0.15. Without the animation the alpha is set to 1, so a reused entry
// does not stay partly faded.
void UIWechatItemRenderer::SetAnimation(bool isNeedAni) {
  if (!isNeedAni) {
    if (auto* group = gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha(1);
    return;
  }
  if (auto* fade = gameObject()->GetComponent<UICanveGroupEffect>()) {
    fade->delayTime = 0.05f * transform()->GetSiblingIndex();
    fade->StartEffect();
  }
}

void UIWechatItemRenderer::OnCreated() {
  // The call button takes the click before the entry would: it places the same call.
  if (btnVoice) btnVoice->onClick.AddListener(CallBack<>::Bind(this, &UIWechatItemRenderer::Press));
}

void UIWechatItemRenderer::OnPointerClick(engine::PointerEventData&) { Press(); }

// An entry that has not been given data ignores the press. The kind is sent along with the id
// because the listener uses it to choose which view the id is opened in.
void UIWechatItemRenderer::Press() {
  if (!model) return;
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_ClickLong.ogg");
  Messenger::DispatchEvent(Notif::WECHAT_ITEM_PRESSED, static_cast<int>(itemType), model->Id);
}

// ---- List

MsgListPanel* MsgListPanel::SetData(int type) {
  data.clear();
  const auto kind = static_cast<PanelType>(type);
  // SavePos files the position under the current panelType, so it has to run before the new type
  // is assigned. When the type is unchanged nothing is saved here.
  if (kind != panelType) SavePos();
  panelType = kind;
  if (panelType == PanelType::Voice) {
    SetVoiceData();
    if (duve) {
      // The placeholder appears only for an empty call list. Its animation runs detached, so
      // SetData goes on without waiting for it.
      duve->gameObject()->SetActive(data.empty());
      if (data.empty()) {
        duve->SetTextID(2758);
        engine::StartDetached(duve->Play());
      }
    }
  } else {
    SetMsgData();
    if (duve) duve->gameObject()->SetActive(false);
  }
  // The content gets its new height before the position is restored, so that the position applies
  // to the list now shown.
  SetList();
  LoadPos();
  return this;
}

void MsgListPanel::SetMsgData() {
  auto service = WechatService::gi();
  if (!service) return;
  for (const auto& contact : service->unlockedMessageData->unlockedtextmessages) data.emplace_back(*contact);
  for (const auto& account : service->unlockedMessageData->unlockedgzh) data.emplace_back(*account);
  // The sort is stable: where Less sees no difference, chats stay ahead of official accounts and
  // each group keeps the service's order.
  std::stable_sort(data.begin(), data.end(), WechatItemModel::Less);
}

void MsgListPanel::SetVoiceData() {
  auto service = WechatService::gi();
  if (!service) return;
  for (const auto& call : service->unlockedMessageData->unlockedvoicecalls) {
    auto row = RowOf<WeChatVoiceDB>(call->id);
    // Calls without a table row are left out along with the hidden ones.
    if (row && row->IsHidden == 0) data.emplace_back(*call);
  }
  std::stable_sort(data.begin(), data.end(), WechatItemModel::Less);
}

// Fills the existing children first, hides the surplus and creates only what is missing. With 5
// entries and 3 records, two are hidden; with 7 records later, those 5 are refilled and two are
// added.
void MsgListPanel::SetList() {
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  auto fill = [this](engine::GameObject* go, const WechatItemModel& m) {
    if (auto* entry = go->GetComponent<UIWechatItemRenderer>()) {
      entry->SetData(m);
      entry->SetAnimation(!isAnimationPlayed);
    }
    go->SetActive(true);
  };
  // Counted once before any entry is created, since each Instantiate adds a child to content.
  const size_t existing = content->childCount();
  for (size_t i = 0; i < existing; ++i) {
    engine::GameObject* go = content->GetChild(static_cast<int>(i))->gameObject();
    if (i < data.size())
      fill(go, data[i]);
    else
      go->SetActive(false);
  }
  // The prefab is loaded only when entries run short, and then kept. If it fails to load, the
  // records beyond the existing entries are not shown, and the next such fill tries again.
  if (data.size() > existing && !itemPref_) itemPref_ = ResourceManager::LoadByResources<engine::GameObject>(itemPath);
  for (size_t i = existing; i < data.size() && itemPref_; ++i) fill(engine::Instantiate(itemPref_, content), data[i]);
  const float n = static_cast<float>(data.size());
  // There is one gap fewer than there are entries: 3 entries need 208 * 3 + 13 * 3 - 13 = 650.
  content->sizeDelta({0, kEntryHeight * n + kEntryGap * n - kEntryGap});
}

void MsgListPanel::SavePos() {
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  if (!posSaver) posSaver.emplace();
  (*posSaver)[panelType] = content->anchoredPosition().y;
}

void MsgListPanel::LoadPos() {
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  // With no position saved for any type yet, the list starts at the top through the normalized
  // position. Later, a type that has no entry of its own starts at offset 0.
  if (posSaver) {
    auto saved = posSaver->find(panelType);
    content->anchoredPosition({0, saved != posSaver->end() ? saved->second : 0.f});
  } else {
    posSaver.emplace();
    scroll->verticalNormalizedPosition(1);
  }
  // Ends any scrolling still under way, which would otherwise carry the list off the restored
  // position.
  scroll->StopMovement();
}

void MsgListPanel::CallbackForListItem(int wechatItem, int id) {
  switch (static_cast<WechatItem>(wechatItem)) {
    case WechatItem::Message:
      GuideAnimationFinished(2);
      if (weChatView) weChatView->OpenMsg(id, WeChatManager::EnterMode::Wechat);
      break;
    case WechatItem::OfficialAccount:
      if (weChatView) weChatView->OpenOAList(id);
      break;
    case WechatItem::Voice:
      // The manager may not exist yet when a call is placed from the list, so it is created on
      // demand before it is used.
      if (!WeChatManager::gi()) WeChatManager::Create(true);
      // The call opens over the phone and leads back to it: not once the phone was left meanwhile.
      WeChatManager::gi()->OpenWithResCheck(WechatItem::Voice, id, WeChatManager::EnterMode::Wechat,
                                            Opening<engine::Component>(weChatView));
      break;
  }
  // Hidden last, once the chosen view has been asked to open, and for each kind alike.
  gameObject()->SetActive(false);
}

void MsgListPanel::OnEnabled() {
  Messenger::AddEventListener(Notif::WECHAT_ITEM_PRESSED, this,
                              CallBack<int, int>([this](int item, int id) { CallbackForListItem(item, id); }));
  // SetList reads this flag, so lists filled from now on appear without the fade.
  isAnimationPlayed = true;
}

// Dropping the listener keeps a hidden list from reacting to presses, and saving the position lets
// the next SetData of this type return to it.
void MsgListPanel::OnDisabled() {
  Messenger::ClearListener(this);
  SavePos();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WechatBasePanel, engine::Component) {
  t.Method("BackOnClick", &varel::game::WechatBasePanel::BackOnClick);
}

ENGINE_REGISTER(varel::game::UIWechatItemRenderer, engine::Component) {
  using R = varel::game::UIWechatItemRenderer;
  t.Field("msgTitle", &R::msgTitle);
  t.Field("msgInfo", &R::msgInfo);
  t.Field("btnVoice", &R::btnVoice);
  t.Field("transMaskImg", &R::transMaskImg);
  t.Field("imgOutline_T", &R::imgOutline_T);
  t.Field("imgOutline_B", &R::imgOutline_B);
  t.Field("imgNew", &R::imgNew);
}

// Naming WechatBasePanel as the base ties this type to the BackOnClick registered there, so it is
// not repeated here.
ENGINE_REGISTER(varel::game::MsgListPanel, varel::game::WechatBasePanel) {
  using P = varel::game::MsgListPanel;
  t.Field("scroll", &P::scroll);
  t.Field("duve", &P::duve);
}
