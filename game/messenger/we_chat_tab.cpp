/*
 * Wires the two tab buttons to the phone view and draws each tab as chosen or not. A tap goes
 * through OnClick to the WeChatView on the same object, whose list pages call ChangeTab for both
 * tabs, so the drawing follows the page that opens. The new-marks are recounted on enabling and at
 * each red dot notice until the tab bar is disabled.
 */
#include "game/messenger/we_chat_tab.h"

#include "core/callback.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "game/messenger/lookups.h"
#include "game/messenger/we_chat_view.h"
#include "game/messenger/wechat_service.h"
#include "ui/widgets/mesh_gradients.h"

namespace varel::game {

using namespace messenger;

void WeChatTab::OnCreated() {
  // Comes first because the ChangeTab calls below hand these gradients to the tabs' effects.
  BuildGradient();
  if (btnMsg) btnMsg->onClick.AddListener([this] { OnClick("Msg"); });
  if (btnVoice) btnVoice->onClick.AddListener([this] { OnClick("Voice"); });
  currentTab = 0;
  ChangeTab(true, "Msg");
  ChangeTab(false, "Voice");
}

void WeChatTab::BuildGradient() {
  // Colour keys at 0 and 1 blend A into B; the alpha keys hold 1 at both ends.
  gradient_Active = engine::Gradient({{activeColor_A, 0}, {activeColor_B, 1}}, {{1, 0}, {1, 1}});
  gradient_Inactive = engine::Gradient({{inActiveColor_A, 0}, {inActiveColor_B, 1}}, {{1, 0}, {1, 1}});
}

void WeChatTab::ChangeTab(bool state, const std::string& name) {
  engine::GameObject* tab = Child(transform(), "BtmBar/" + name);
  if (!tab) return;
  auto* effect = tab->GetComponentInChildren<ui::Gradient>(true);
  if (effect) effect->EffectGradient(state ? gradient_Active : gradient_Inactive);
  const bool msg = name == "Msg";
  if (engine::GameObject* icon = Child(tab, "Image"))
    if (auto* image = icon->GetComponent<engine::Image>())
      image->sprite(msg ? (state ? messageActive : messageInActive).get() : (state ? voiceActive : voiceInActive).get());
  // Switching a tab off leaves currentTab alone, so the on and off calls can come in either order.
  if (state) currentTab = msg ? 0 : 1;
  if (auto* back = tab->GetComponent<engine::Image>()) back->sprite((state ? bgActive : bgInActive).get());
  // The chosen tab's mark: tapping that tab again opens nothing, and the mark shows why.
  Show(Child(tab, "Select"), state);
  if (effect) {
    // Off and on again, so the effect goes through its disable and enable steps with the new
    // gradient set.
    effect->enabled(false);
    effect->enabled(true);
  }
}

void WeChatTab::OnClick(const std::string& name) {
  auto* view = gameObject()->GetComponent<WeChatView>();
  if (name == "Msg") {
    // Tested before currentTab is assigned, so a tap on the open tab does not rebuild its list.
    if (currentTab != 0 && view) view->OpenMsgList();
    currentTab = 0;
  } else {
    if (currentTab != 1 && view) view->OpenVoiceList();
    currentTab = 1;
  }
}

void WeChatTab::ReFreashNew() {
  auto service = WechatService::gi();
  const int n = service ? service->GetRedDot() : 0;
  // One number carries both marks: the tens and up stand for chats, the last digit for calls. 10
  // marks chats, 3 marks calls, 12 marks both.
  Show(Child(btnMsg ? btnMsg->transform() : nullptr, "New"), n > 9);
  Show(Child(btnVoice ? btnVoice->transform() : nullptr, "New"), n % 10 > 0);
}

void WeChatTab::OnEnabled() {
  // Counted at once, since notices sent while disabled did not reach this listener.
  ReFreashNew();
  Messenger::AddEventListener(Notif::WECHAT_REDDOT, this, CallBack<>([this] { ReFreashNew(); }));
}

void WeChatTab::OnDisabled() { Messenger::ClearListener(this); }

}  // namespace varel::game

ENGINE_REGISTER(varel::game::WeChatTab, engine::Component) {
  using T = varel::game::WeChatTab;
  t.Field("btnMsg", &T::btnMsg);
  t.Field("btnVoice", &T::btnVoice);
  // The gradients are not registered; BuildGradient makes them from these colours.
  t.Field("activeColor_A", &T::activeColor_A);
  t.Field("activeColor_B", &T::activeColor_B);
  t.Field("inActiveColor_A", &T::inActiveColor_A);
  t.Field("inActiveColor_B", &T::inActiveColor_B);
  t.Field("messageActive", &T::messageActive);
  t.Field("messageInActive", &T::messageInActive);
  t.Field("voiceActive", &T::voiceActive);
  t.Field("voiceInActive", &T::voiceInActive);
  t.Field("bgActive", &T::bgActive);
  t.Field("bgInActive", &T::bgInActive);
}
