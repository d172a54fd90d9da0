/*
 * Runs the input bar as a small state machine around currentState. The owner fills a list with
 * SetTopic or SetChoices and arms the bar with one of the SetToWait calls; OpenPanel then runs the
 * stored open callback and shows the list that fits the state. A tapped topic reports at once,
 * while a tapped reply is kept in currentChoice until Send reports it. Both ways end in
 * SetToInactive. One callback slot serves both lists, so the latest SetTopic or SetChoices decides
 * who is told.
 */
#include "game/messenger/wechat_detailed_btm.h"

#include "core/audio_manager.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/render/material.h"
#include "engine/tween/shortcuts.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/effects.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/messenger/lookups.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

using namespace messenger;
namespace {

template <class C>
C* Find(engine::GameObject* of, const char* path) {
  engine::GameObject* go = Child(of, path);
  return go ? go->GetComponent<C>() : nullptr;
}

}  // namespace

void WechatDetailedBtm::OnCreated() {
  // A bound object wins; the child named Static is the fallback.
  if (!staticpart) staticpart = Child(transform(), "Static");
}

// Reuses the list's children as a pool, so child i belongs to entry i of the model. With 5
// children and a count of 3, the first three are shown and two are hidden; with 2 children and a
// count of 4, two more are made. May return fewer than `count`, even none, when the content or the
// template is missing, so callers loop over the result and not over the model.
std::vector<engine::GameObject*> WechatDetailedBtm::Items(engine::ScrollRect* list, engine::GameObject*& pref,
                                                          const char* path, size_t count) {
  std::vector<engine::GameObject*> shown;
  engine::RectTransform* content = list ? list->content() : nullptr;
  if (!content) return shown;
  const int existing = content->childCount();
  for (int i = 0; i < existing; ++i) {
    engine::GameObject* item = content->GetChild(i)->gameObject();
    const bool used = static_cast<size_t>(i) < count;
    item->SetActive(used);
    if (used) shown.push_back(item);
  }
  // Loaded when items are short for the first time; `pref` refers to the caller's member, which
  // keeps the template for later calls.
  if (shown.size() < count && !pref) pref = ResourceManager::LoadByResources<engine::GameObject>(path);
  while (shown.size() < count && pref) shown.push_back(engine::Instantiate(pref, content));
  if (shown.size() < count) engine::console::Error(std::string("WechatDetailedBtm: no item template ") + path);
  return shown;
}

void WechatDetailedBtm::SetTopic(MsgDetailedTopicModel m, std::function<void(int)> choiceCallback) {
  // For topics the callback receives a message id, for replies the index in the choice list.
  callback = std::move(choiceCallback);
  if (waitText) waitText->text("");
  topicM = std::move(m);
  auto items = Items(topics.get(), _topicPref, topicPath, topicM.topicList.size());
  for (size_t i = 0; i < items.size(); ++i) SetTopicItem(items[i], topicM.topicList[i]);
}

void WechatDetailedBtm::SetTopicItem(engine::GameObject* item, const MsgDetailedTopicModel::Topic& topic) {
  auto* text = Find<engine::Text>(item, "Text");
  if (text) text->text(topic.text);
  Show(Child(item, "BG_Yellow"), topic.type == 1);
  Show(Child(item, "BG_Blue"), topic.type == 2);
  Show(Child(item, "BG_Purple"), topic.type == 3);
  if (auto* button = item->GetComponentInChildren<engine::Button>(true)) {
    // Items are reused, so without this a tap would also send the topic the item showed earlier.
    button->onClick.RemoveAllListeners();
    // Copied, because topicM may be replaced while the listener lives on.
    const int msgId = topic.msgId;
    button->onClick.AddListener([this, msgId] { MakeTopic(msgId); });
  }
  // A type outside 1 to 3 shows none of the three backgrounds, and its text falls back to yellow.
  const engine::Color& colour = topic.type == 2 ? mBlue : topic.type == 3 ? mPurple : mYellow;
  const engine::Color& outline = topic.type == 2 ? oBlue : topic.type == 3 ? oPurple : oYellow;
  if (text) {
    text->color(colour);
    if (auto* o = text->gameObject()->GetComponent<engine::Outline>()) o->effectColor(outline);
  }
}

void WechatDetailedBtm::SetChoices(MsgDetailedChoiceModel m, std::function<void(int)> topicCallback) {
  callback = std::move(topicCallback);
  // Stored before the items are set up, since SetChoiceItem reads its entry from choiceM.
  choiceM = std::move(m);
  auto items = Items(choices.get(), _choicePref, choicePath, choiceM.choiceList.size());
  for (size_t i = 0; i < items.size(); ++i) SetChoiceItem(items[i], static_cast<int>(i));
}

void WechatDetailedBtm::SetChoiceItem(engine::GameObject* item, int index) {
  const auto& choice = choiceM.choiceList[index];
  if (auto* text = Find<engine::Text>(item, "Text")) text->text(choice.text);
  auto* button = item->GetComponentInChildren<engine::Button>(true);
  if (button) button->onClick.RemoveAllListeners();
  SetChoiceGray(item, choice.state);
  if (!button) return;
  // A negative state cannot be chosen: the tap shows why. State 0 is a plain reply, and state 1
  // can be chosen though it shows a lock, which TryPlayLockAnimation slides aside.
  if (choice.state < 0) {
    const std::string tips = choice.lockTips;
    button->onClick.AddListener([this, tips] { ShowLockTips(tips); });
  } else {
    button->onClick.AddListener([this, index] { MakeChoice(index); });
  }
}

void WechatDetailedBtm::SetChoiceGray(engine::GameObject* item, int state) {
  if (auto* image = item->GetComponent<engine::Image>())
    image->material(state == -1 ? ResourceManager::LoadByResources<engine::Material>("Materials/ShaderGray_m") : nullptr);
  Show(Child(item, "lock"), state != 0);
}

void WechatDetailedBtm::TryPlayLockAnimation() {
  engine::RectTransform* content = choices ? choices->content() : nullptr;
  if (!content) return;
  // The two counts can differ: hidden children remain from a longer list, and a missing template
  // leaves fewer children than replies. The smaller one keeps both lookups in range.
  const int count = std::min<int>(content->childCount(), static_cast<int>(choiceM.choiceList.size()));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* item = content->GetChild(i)->gameObject();
    if (item->activeSelf() && choiceM.choiceList[i].state == 1) PlayLockAnimation(item);
  }
}

void WechatDetailedBtm::PlayLockAnimation(engine::GameObject* item) {
  engine::GameObject* lock = Child(item, "lock");
  // The moving part is the lock's first child, so a lock without children has nothing to play and
  // makes no sound.
  if (!lock || lock->transform()->childCount() == 0) return;
  auto* padlock = dynamic_cast<engine::RectTransform*>(lock->transform()->GetChild(0));
  // Slides to x = -30 over one second and keeps its height.
  if (padlock) engine::DoAnchorPos(padlock, {-30, padlock->anchoredPosition().y}, 1.f);
  if (auto audio = AudioManager::gi()) audio->PlayUISound("sound_effect_Result.ogg");
}

void WechatDetailedBtm::ShowLockTips(const std::string& tips) { PopupMessageManager::ShowInfo(tips); }

void WechatDetailedBtm::SetMark(bool mark, bool hint) {
  engine::Transform* entry = chat ? chat->transform() : nullptr;
  // The first mark is found by position, the first child of the button's first child, so both
  // levels are checked before GetChild. The others are found by name.
  if (entry && entry->childCount() > 0 && entry->GetChild(0)->childCount() > 0)
    entry->GetChild(0)->GetChild(0)->gameObject()->SetActive(mark);
  Show(Child(chat ? chat->transform() : nullptr, "Shining"), mark);
  Show(Child(chat ? chat->transform() : nullptr, "ImgRedpoint"), mark);
  Show(Child(chat ? chat->transform() : nullptr, "TxtHint"), hint);
}

void WechatDetailedBtm::SetToWait(BtmPanelState state, std::function<void()> open) {
  currentState = state;
  Show(staticpart.get(), true);
  Show(chat, true);
  // Both waiting states light the marks; the text hint appears for topics alone.
  SetMark(true, state == BtmPanelState::Topic);
  Show(sendchat, false);
  Show(waitText, false);
  // Kept until the player opens the bar; OpenPanel runs it.
  openCallback = std::move(open);
}

void WechatDetailedBtm::SetToWaitTopic(std::function<void()> open) { SetToWait(BtmPanelState::Topic, std::move(open)); }

void WechatDetailedBtm::SetToWaitChoice(std::function<void()> open) {
  SetToWait(BtmPanelState::Choice, std::move(open));
}

void WechatDetailedBtm::SetToInactive() {
  currentState = BtmPanelState::None;
  Show(staticpart.get(), true);
  Show(chat, true);
  SetMark(false, false);
  Show(sendchat, false);
  Show(waitText, false);
  Show(topics, false);
  Show(choices, false);
  // Dropped with the state, so a tap on the idle bar neither runs an old callback nor opens a
  // list.
  openCallback = nullptr;
}

// The topic list takes the place of the whole bar: the static part and the chat button go too.
void WechatDetailedBtm::ChangeToTopic() {
  Show(staticpart.get(), false);
  Show(chat, false);
  Show(sendchat, false);
  Show(waitText, false);
  Show(topics, true);
  Show(choices, false);
}

// Unlike with topics, the bar stays visible, because the picked reply is composed in it before
// sending.
void WechatDetailedBtm::ChangeToChoice() {
  Show(staticpart.get(), true);
  Show(chat, true);
  Show(sendchat, false);
  Show(waitText, false);
  Show(topics, false);
  Show(choices, true);
}

void WechatDetailedBtm::OpenPanel() {
  // Runs before the state is read, so if the callback changes the state, the list shown follows
  // the new one.
  if (openCallback) openCallback();
  if (currentState == BtmPanelState::Choice)
    ChangeToChoice();
  else if (currentState == BtmPanelState::Topic)
    ChangeToTopic();
}

void WechatDetailedBtm::MakeTopic(int msgId) {
  if (callback) callback(msgId);
  // Comes after the callback, so a bar state the callback sets during the call is overwritten by
  // the inactive one.
  SetToInactive();
}

void WechatDetailedBtm::MakeChoice(int index) {
  // The index was captured when the item was built, and the model may have become shorter since.
  if (index < 0 || index >= static_cast<int>(choiceM.choiceList.size())) return;
  currentChoice = index;
  // The bar shows the full text, while the list item shows the shorter `text` field's content.
  if (waitText) waitText->text(choiceM.choiceList[index].fullText);
  Show(chat, false);
  // The send button replaces the chat button and the reply list stays open, so the player can
  // still change the pick: tapping reply 0 and then reply 2 sends 2.
  Show(sendchat, true);
  Show(waitText, true);
}

void WechatDetailedBtm::Send() {
  // Reports the index of the reply picked last; the receiver looks up what it means.
  if (callback) callback(currentChoice);
  SetToInactive();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WechatDetailedBtm, engine::Component) {
  using B = varel::game::WechatDetailedBtm;
  t.Field("staticpart", &B::staticpart);
  t.Field("chat", &B::chat);
  t.Field("sendchat", &B::sendchat);
  t.Field("topics", &B::topics);
  t.Field("choices", &B::choices);
  t.Field("waitText", &B::waitText);
  t.Field("mYellow", &B::mYellow);
  t.Field("mBlue", &B::mBlue);
  t.Field("mPurple", &B::mPurple);
  t.Field("oYellow", &B::oYellow);
  t.Field("oBlue", &B::oBlue);
  t.Field("oPurple", &B::oPurple);
  t.Field("mGray", &B::mGray);
  t.Field("oGray", &B::oGray);
  t.Field("tYellow", &B::tYellow);
  t.Field("tBlue", &B::tBlue);
  t.Field("tPurple", &B::tPurple);
  // This class adds no listeners to the chat and send buttons; these names let a template bind
  // them.
  t.Method("OpenPanel", &B::OpenPanel);
  t.Method("Send", &B::Send);
}
