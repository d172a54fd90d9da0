// messenger: on the phone, the chat the stand-in unlocked with a new contact read and answered through its
// choices to its end; the call the stand-in left ringing taken from the call list and heard to its end; an
// official account's article opened and one of its comments liked.
#include <string>

#include "apps/varel/play/walks.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "frame/view/base_view.h"
#include "engine/ui/text.h"
#include "game/messenger/information_panels.h"
#include "game/messenger/msg_detailed.h"
#include "game/messenger/msg_list_panel.h"
#include "game/messenger/ui_sound_call.h"
#include "game/messenger/wechat_detailed_btm.h"
#include "game/messenger/wechat_service.h"

namespace varel::client::play {

namespace {

constexpr int kContact = 105;  // the contact of chat 4, which the stand-in unlocks
constexpr int kChat = 4;
constexpr int kCall = 3;      // new at the login: it rings at home and waits in the call list
constexpr const char* kChoiceReward = "+100";  // the call's first choice pays it, in gold
constexpr int kAccount = 103; // the official account of article 1
constexpr int kArticle = 1;
constexpr int kComment = 1;   // the article's second comment, by its place

// The first shown object under the phone for which `pick` gives an object.
engine::GameObject* OnThePhone(const std::function<engine::GameObject*(engine::GameObject*)>& pick) {
  return FindUnder("WeChatView:", pick);
}

// A list row of the phone, tapped as a finger taps it: the rows listen to the pointer.
Step TapRow(std::string what, int id) {
  return TapAt(what, [id] {
    return OnThePhone([id](engine::GameObject* object) -> engine::GameObject* {
      auto* item = object->GetComponent<game::UIWechatItemRenderer>();
      return item && item->model && item->model->Id == id ? object : nullptr;
    });
  });
}

game::WechatDetailedBtm* ChatBar() {
  game::WechatDetailedBtm* bar = nullptr;
  OnThePhone([&](engine::GameObject* object) -> engine::GameObject* {
    bar = object->GetComponent<game::WechatDetailedBtm>();
    return bar ? object : nullptr;
  });
  return bar;
}

// The chat's answer `text` chosen and sent: the bar opened once the chat waits for a choice, the choice
// tapped, then the send button.
std::vector<Step> Answer(const std::string& text) {
  std::vector<Step> steps;
  steps.push_back(TapAt("the chat bar, waiting for a choice", []() -> engine::GameObject* {
    auto* bar = ChatBar();
    return bar && bar->currentState == game::WechatDetailedBtm::BtmPanelState::Choice && bar->chat &&
                   bar->chat->gameObject()->activeInHierarchy() && !(bar->choices && bar->choices->gameObject()->activeInHierarchy())
               ? bar->chat->gameObject()
               : nullptr;
  }));
  steps.push_back(TapAt("the choice '" + text + "'", [text]() -> engine::GameObject* {
    auto* bar = ChatBar();
    if (!bar || !bar->choices || !bar->choices->gameObject()->activeInHierarchy()) return nullptr;
    engine::GameObject* found = nullptr;
    bar->choices->gameObject()->VisitSubtree(false, [&](engine::GameObject* object) {
      auto* label = object->GetComponent<engine::Text>();
      if (label && label->text() == text && object->transform()->parent())
        found = object->transform()->parent()->gameObject();
      return found == nullptr;
    });
    return found;
  }));
  steps.push_back(TapAt("the send button", []() -> engine::GameObject* {
    auto* bar = ChatBar();
    return bar && bar->sendchat && bar->sendchat->gameObject()->activeInHierarchy() ? bar->sendchat->gameObject() : nullptr;
  }));
  return steps;
}

// Whether a bubble of the open chat reads `text`.
bool Bubble(const std::string& text) {
  return OnThePhone([&](engine::GameObject* object) -> engine::GameObject* {
           auto* label = object->GetComponent<engine::Text>();
           return label && label->text() == text && object->activeInHierarchy() ? object : nullptr;
         }) != nullptr;
}

// The open article's comment cell at `place`, with its like count.
game::InformationDetailedItemRender* Comment(int place) {
  game::InformationDetailedItemRender* cell = nullptr;
  OnThePhone([&](engine::GameObject* object) -> engine::GameObject* {
    auto* c = object->GetComponent<game::InformationDetailedItemRender>();
    if (c && c->index == place && c->goodSum && object->activeInHierarchy()) cell = c;
    return cell ? object : nullptr;
  });
  return cell;
}

// The back button of the shown panel of type P.
template <class P>
engine::GameObject* PanelBack() {
  return OnThePhone([](engine::GameObject* object) -> engine::GameObject* {
    auto* panel = object->GetComponent<P>();
    engine::Transform* back = panel ? panel->transform()->Find("Back") : nullptr;
    return back && back->gameObject()->activeInHierarchy() ? back->gameObject() : nullptr;
  });
}

}  // namespace

Walk Messenger() {
  Walk walk{"messenger", {}};
  auto& s = walk.steps;
  s.push_back(Tap("MainView:Canvas/Panel/UI/bottomLeftBtns/wechat"));
  s.push_back(TapRow("the new contact's row", kContact));
  s.push_back(WaitFor("the contact's greeting", [] { return Bubble("早上好"); }));
  Then(s, Answer("看图"));
  Then(s, Answer("好"));
  s.push_back(WaitFor("the chat's last line, the chat complete", [] {
    auto service = game::WechatService::gi();
    return Bubble("那就这样") && service && service->CheckMsgIsComplete(kContact, kChat);
  }, 60));
  s.push_back(TapAt("the chat's way back", [] { return PanelBack<game::MsgDetailed>(); }));

  // The call: declined at home, it waits in the call list.
  s.push_back(Tap("WeChatView:BtmBar/Voice"));
  s.push_back(TapRow("call 3's row", kCall));
  s.push_back(Tap("UISoundCall:CallingButtons/Confirm"));
  s.push_back(Tap("UISoundCall:TalkingButtons/Auto"));
  s.push_back(Tap("UISoundCall:Choices/Choice1", 90));
  // The choice pays its reward on a single tip over the screens, which the player taps away.
  s.push_back(Poll("the choice's reward tip, " + std::string(kChoiceReward), [] {
    if (!Shown("PopupView:Canvas/SimpleRewardTip")) return Outcome::Pending("no reward tip is shown");
    const std::string shown = TextAt("PopupView:Canvas/SimpleRewardTip/Holder/Value");
    return shown == kChoiceReward ? Outcome::Done() : Outcome::Pending("the tip shows '" + shown + "'");
  }, 90));
  s.push_back(Tap("PopupView:Canvas/SimpleRewardTip"));
  s.push_back(WaitFor("the call heard to its end and no call new", [] {
    auto service = game::WechatService::gi();
    return !Shown("UISoundCall:") && service && !service->GetNewestVoiceCall();
  }, 90));

  // The article: the stand-in's like counts on its comments, one more for the comment liked.
  s.push_back(Tap("WeChatView:BtmBar/Msg"));
  s.push_back(TapRow("the official account's row", kAccount));
  s.push_back(TapAt("article 1 in the account's list", []() -> engine::GameObject* {
    return OnThePhone([](engine::GameObject* object) -> engine::GameObject* {
      auto* cell = object->GetComponent<game::ui::InformationItemRender>();
      return cell && cell->model.id == kArticle ? object : nullptr;
    });
  }));
  s.push_back(TapAt("the like of the article's second comment, at the stand-in's count 3 beside the first's 12", []() -> engine::GameObject* {
    auto* first = Comment(0);
    auto* second = Comment(kComment);
    if (!first || !second || first->goodSum->text() != "12" || second->goodSum->text() != "3") return nullptr;
    return second->btnThumbUp ? second->btnThumbUp->gameObject() : nullptr;
  }));
  s.push_back(WaitFor("four likes on the comment", [] {
    auto* second = Comment(kComment);
    return second && second->goodSum->text() == "4" && !second->btnThumbUp->IsInteractable();
  }));
  s.push_back(TapAt("the article's way back", [] { return PanelBack<game::InformationDetailedPanel>(); }));
  s.push_back(TapAt("the account's way back", [] { return PanelBack<game::InformationPanel>(); }));
  s.push_back(Tap("WeChatView:Close"));
  return walk;
}

}  // namespace varel::client::play
