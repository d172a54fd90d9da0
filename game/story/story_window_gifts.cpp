// The gift step of a date's story window: the question, the gift list, the character's reaction lines with
// the heart, the favour tip, the items given back, and again or on to the settlement. Every "no" asks the
// date for its settlement.
#include <algorithm>
#include <charconv>

#include "config/level_walk.h"
#include "config/tables/engagement_tables.h"
#include "config/texts.h"
#include "core/audio_manager.h"
#include "core/event_listener.h"
#include "core/extend.h"
#include "core/extension_transform.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/events/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "frame/items/resource.h"
#include "game/engagement/engagement_manager.h"
#include "game/guide/player_guide_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/graph/table_name.h"
#include "game/story/list_one_item_ui.h"
#include "game/story/story_dialog_ui.h"
#include "game/story/story_effects.h"
#include "game/story/story_records.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/widgets/scroll_view_util.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_canve_group_effect.h"

namespace varel::game {
namespace {

// A null node is ignored, so the result of a failed lookup can be passed straight in.
void Show(engine::Transform* node, bool on) {
  if (node) node->gameObject()->SetActive(on);
}

// A null root gives null, so lookups can be chained and only the last result needs a test.
engine::Transform* Under(engine::Transform* root, const char* path) { return root ? root->Find(path) : nullptr; }

// Cuts a table column at its bars and keeps empty parts, so positions stay aligned between
// columns: "12|15" gives "12" and "15", and "12||15" gives three parts with an empty one in the
// middle. An empty column gives no parts at all, not one empty part, and the callers rely on this
// when they test the lists for empty.
std::vector<std::string> SplitBar(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Adds the column's parts behind those already there; an empty column adds nothing.
void Append(std::vector<std::string>& to, const std::string& column) {
  for (std::string& part : SplitBar(column)) to.push_back(std::move(part));
}

// The text of a text id written as a string, "[/name]" as the player's name; empty without a row.
std::string LineText(const std::string& id) {
  int value = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
  // No leading digits, or a number too big for an int, give an empty line. Only the start has to
  // be a number: "12x" is read as 12.
  if (ec != std::errc() || end == id.data()) return {};
  return ReplaceTableName(ReturnTextById(value));
}

// Shared way out of the gift step, used by each refusal and by a gift that cannot be played.
// Without the manager nothing is requested.
void RequestSettlement() {
  if (auto dates = EngagementManager::gi()) dates->RequesStoryAccountReward();
}


}  // namespace

// Role of the current date, or 0 without a manager. The gift rows and the reaction's actor are
// looked up by it.
int GameStoryWindow::DateRoleID() {
  auto dates = EngagementManager::gi();
  return dates ? dates->SelectRoleID : 0;
}

// Ties the gift step's three messages to their handlers: the question, the list, and the sent gift
// with its reply. The window itself is the listeners' owner.
void GameStoryWindow::GiftListeners() {
  Messenger::AddEventListener(kEnterSendGift, this, CallBack<>([this] { EnterSendGift(); }));
  Messenger::AddEventListener(kSendGiftsList, this,
                              CallBack<std::shared_ptr<StorySendGiftsList>>(
                                  [this](std::shared_ptr<StorySendGiftsList> gifts) { UpdateConfirmSendUI(gifts); }));
  Messenger::AddEventListener(
      kSendGift, this,
      CallBack<std::shared_ptr<Resource>, std::shared_ptr<l2c_return_present>, std::vector<std::shared_ptr<Resource>>>(
          [this](std::shared_ptr<Resource> gift, std::shared_ptr<l2c_return_present> reply,
                 std::vector<std::shared_ptr<Resource>> back) { AfterSendSelectedGift(gift, reply, back); }));
  // A panel that already has an EventTrigger is left alone, so it does not get this click handler
  // a second time.
  if (sendGiftFeel && !sendGiftFeel->GetComponent<engine::EventTrigger>())
    ExtendMethod::AddTriggerEventListener(sendGiftFeel.get(), engine::EventTriggerType::PointerClick,
                                          EventListener::TriggerAction([this](engine::BaseEventData& data) {
                                            // The event's address is what marks this call as a
                                            // tap. EndterSendGiftGoodFeel calls the same method
                                            // without it to start the first line.
                                            ClickEnterAccount(&data);
                                          }));
}

void GameStoryWindow::EnterSendGift() {
  Show(sendGiftTip.get(), true);
  Messenger::DispatchEvent<std::string>(Notif::PLAYER_GUIDE_LZR, "PLAYER_GUIDE_STORY_SENDGIFT");
}

void GameStoryWindow::CancelSend() {
  Show(sendGiftTip.get(), false);
  RequestSettlement();
}

// The yes to the first question and also to the question of giving again. It only asks for the
// gifts; the list panel opens in UpdateConfirmSendUI, on the kSendGiftsList message.
void GameStoryWindow::ConfirmSend() {
  if (auto dates = EngagementManager::gi()) dates->RequesSendGiftsList();
}

// Swaps the question or the reaction panel for the gift list and fills it with one cell per gift.
// It runs again for each further gift, so it also has to carry over or drop the earlier choice.
void GameStoryWindow::UpdateConfirmSendUI(const std::shared_ptr<StorySendGiftsList>& gifts) {
  Show(sendGiftTip.get(), false);
  // After a gift the reaction panel is still up, and it lies over the list: each tap on it would replay the
  // gifts given back and ask again, so neither a gift nor the list's way out could be reached.
  Show(sendGiftFeel.get(), false);
  Show(sendGiftList.get(), true);
  if (curShowDialogUI) Show(curShowDialogUI.get(), false);
  engine::Transform* scroll = Under(sendGiftList.get(), "Scroll View");
  engine::Transform* content = Under(scroll, "Viewport/Content");
  engine::Transform* cellTemplate = Under(sendGiftList.get(), "ListOne");
  auto* grid = content ? content->GetComponent<engine::GridLayoutGroup>() : nullptr;
  // A missing scroll view leaves content null and so grid too. Past this test scroll, content and
  // cellTemplate are therefore all set and are used without further checks.
  if (!grid || !cellTemplate) {
    engine::console::Error("GameStoryWindow: the gift list has no grid");
    return;
  }
  // Stands in for a null gift message. It is static so that the reference below always has a
  // living list to refer to.
  static std::vector<std::shared_ptr<Resource>> none;
  const std::vector<std::shared_ptr<Resource>>& list = gifts ? gifts->GetList() : none;
  auto cells = ScrollViewUtil::CreatePrefabInGridLayoutGroup<ListOneItemUI>(
      scroll->GetComponent<engine::ScrollRect>(), grid, cellTemplate->gameObject(), static_cast<int>(list.size()));
  // Kept for SendSelectedGift, which reads the player's choice from these cells.
  giftList.assign(cells.begin(), cells.end());
  float height = 0;
  bool selectedStays = false;
  for (size_t i = 0; i < cells.size(); ++i) {
    ListOneItemUI* cell = cells[i];
    if (auto* fade = cell->GetComponent<UICanveGroupEffect>()) {
      // The cells fade in one after another: the first at once, the fourth (i = 3) after 0.21
      // seconds.
      fade->delayTime = static_cast<float>(i) * 0.07f;
      fade->StartEffect();
    }
    cell->Data(list[i]);
    cell->SetToogelGroup(content);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(cell->transform())) height += rect->sizeDelta().y;
    // Compared by id and not by pointer, because a new list may hold other objects for the same
    // gift.
    if (curSelect && list[i] && list[i]->id == curSelect->id) selectedStays = true;
  }
  // A gift that ran out is gone from the list: nothing stays chosen.
  if (curSelect && !selectedStays) {
    if (auto* group = content->GetComponent<engine::ToggleGroup>()) group->SetAllTogglesOff();
    curSelect = nullptr;
  }
  // The cells' heights are summed for a single column, with 150 added below: four cells of 100
  // make the content 550 high. The width is kept.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(content)) rect->sizeDelta({rect->sizeDelta().x, height + 150});
  if (auto guide = PlayerGuideManager::gi()) guide->AnimationFinishSignalAfterOneFrame(4);
}

// Remembers the gift of a toggle that was switched on. Switching off is ignored, so the change
// event of the toggle being left does not disturb the choice. The cell component sits on the
// toggle's parent.
void GameStoryWindow::ClickGiftToggle(engine::Toggle* toggle) {
  if (!toggle || !toggle->isOn() || !toggle->transform()->parent()) return;
  if (auto* cell = toggle->transform()->parent()->GetComponent<ListOneItemUI>()) curSelect = cell->Data();
}

// Sends the first visible cell that is selected, with the number chosen on it. The cells decide
// here and not curSelect. The list closes only once a choice is found; otherwise it stays open
// under the tip.
void GameStoryWindow::SendSelectedGift() {
  for (auto& cell : giftList) {
    if (!cell || !cell->gameObject()->activeSelf() || !cell->IsSelect()) continue;
    Show(sendGiftList.get(), false);
    if (auto dates = EngagementManager::gi()) dates->SendGift(cell->Data(), cell->curSelectNum());
    return;
  }
  // Text 2047 is for a list without gifts, 2048 for a list in which nothing is selected.
  PopupMessageManager::ShowInfo(giftList.empty() ? 2047 : 2048);
}

void GameStoryWindow::CancelSelectedGift() {
  Show(sendGiftList.get(), false);
  RequestSettlement();
}

// Takes the answer to a sent gift: stores what came back, plays the reaction and fills the favour
// tip. Without a gift the step ends in the settlement.
void GameStoryWindow::AfterSendSelectedGift(const std::shared_ptr<Resource>& res,
                                            const std::shared_ptr<l2c_return_present>& returnPresent,
                                            const std::vector<std::shared_ptr<Resource>>& back) {
  if (!res) {
    RequestSettlement();
    return;
  }
  // These three fields must be set before the reaction starts. EndterSendGiftGoodFeel reads the
  // present's id and stage flag for its lines, and ClickEnterAccount hands out recieveGifts after
  // the last one. A missing reply counts as id 0 and no stage present.
  recieveGifts = back;
  returnPresentId = returnPresent ? returnPresent->role_stage_id() : 0;
  isStagePresent = returnPresent && returnPresent->is_stage_present();
  EndterSendGiftGoodFeel(res);
  SendGiftTip(res);
}

void GameStoryWindow::EndterSendGiftGoodFeel(const std::shared_ptr<Resource>& res) {
  if (!res) {
    engine::console::Log("没有送礼");
    RequestSettlement();
    return;
  }
  // Hidden while the lines play; EnterSendGiftAgain shows it again.
  Show(Under(sendGiftFeel.get(), "SendGiftRoleFeelButton"), false);
  const int roleID = DateRoleID();
  std::shared_ptr<PresentModel> row;
  if (auto presents = PresentDB::gi())
    for (const auto& candidate : presents->GetDatasByProperty("Id", res->id))
      if (candidate && candidate->RoleId == roleID) {
        // The gift's id alone does not settle the row, since another role can have one for the
        // same gift. The first row of this date's role is taken.
        row = candidate;
        break;
      }
  if (!row) {
    engine::console::Error("找不到礼物ID：" + std::to_string(res->id));
    RequestSettlement();
    return;
  }
  auto audio = AudioManager::gi();
  const bool chinese = audio && audio->CurLanguage == AudioLanguage::ZH;
  // The Chinese clips are used only when that voice language is set and their column is filled; in
  // every other case the common column applies.
  clipPath = SplitBar(chinese && !row->ClipPath_Zh.empty() ? row->ClipPath_Zh : row->ClipPath);
  feelDialog = SplitBar(row->Dialog);
  voicePath = SplitBar(row->Voice);
  auto returns = ReturnPresentDB::gi();
  // Without a row for the returned present only the gift's own lines play. With one, a Dialog of
  // "101|102" followed by a returned "300" makes three lines, 101, 102 and 300, and the clips and
  // voices grow in the same way.
  if (auto back = returns ? returns->GetDataById(returnPresentId) : nullptr) {
    Append(clipPath, isStagePresent ? back->ClipPath : back->NormalClipPath);
    Append(feelDialog, isStagePresent ? back->Dialog : back->NormalDialog);
    Append(voicePath, isStagePresent ? back->Voice : back->NormalVoice);
  }
  // The routine waits a second before it touches the heart, so the panel shown just below is
  // already up by then.
  StartRoutine(SetHeartEffectDelay(row->FavorLevel));
  Show(sendGiftFeel.get(), true);
  if (auto* bg = Under(sendGiftFeel.get(), "Bg") ? Under(sendGiftFeel.get(), "Bg")->GetComponent<engine::Image>() : nullptr) {
    // The panel lies over the story, so it borrows the story's background picture. The native size
    // depends on the sprite and has to be set after it.
    bg->sprite(backGround ? backGround->sprite() : nullptr);
    bg->SetNativeSize();
  }
  if (engine::Transform* render = Under(sendGiftFeel.get(), "OtherActorRender")) {
    if (auto* fade = render->GetComponent<UIAlphaEffect>())
      fade->StartEffect(0, 1, CallBack<>{});
  }
  // Both must be reset before the call below: an old index would skip lines, and a set
  // askingAgain_ would make ClickEnterAccount return without speaking.
  feelIndex = 0;
  askingAgain_ = false;
  ClickEnterAccount();
}

// Replays the heart that fits the gift's favour level, one second into the reaction.
engine::Routine GameStoryWindow::SetHeartEffectDelay(int favorLevel) {
  co_await engine::WaitSeconds{1};
  // Only level 1 (not liked) and level 4 (liked) have a heart; the levels between end the routine
  // without one.
  const char* path = favorLevel == 1 ? "OtherActorRender/NotLikeHeart"
                     : favorLevel == 4 ? "OtherActorRender/LikeHeart"
                                       : nullptr;
  if (!path) co_return;
  if (engine::Transform* heart = Under(sendGiftFeel.get(), path)) {
    // After an earlier gift the heart can still be active, and switching on an active node changes
    // nothing. That is why it goes off first.
    heart->gameObject()->SetActive(false);
    heart->gameObject()->SetActive(true);  // its effect replays
  }
}

// Speaks line `index` of the reaction by building a story node with a single dialogue and giving
// it to the window and its box. ClickEnterAccount keeps the index below the number of clips; the
// other two lists may be shorter.
void GameStoryWindow::SetFeel(int index) {
  const int roleID = DateRoleID();
  auto node = std::make_shared<StoryActionData>();
  node->actorID = roleID;
  node->actorFade = ActorFadeType::FadeIn;
  if (const Actor* actor = StoryActors::GetActor(roleID)) node->mouthVoiceType = actor->sendMouthVoiceType;
  const size_t i = static_cast<size_t>(index);
  // Missing voices repeat the last one: with three clips and two voices, index 2 plays
  // voicePath[1]. No voices at all leave the recording unset.
  if (!voicePath.empty())
    node->localDialogRecordingPath("AudioClip/Present/" + (i < voicePath.size() ? voicePath[i] : voicePath.back()));
  StoryDialog line;
  // A line beyond the texts is spoken with empty text, so its clip still plays.
  line.dialog(i < feelDialog.size() ? LineText(feelDialog[i]) : std::string());
  line.showRate = 0.05f;
  if (i < clipPath.size()) {
    line.clipPath = clipPath[i];
    line.localclipPath(clipPath[i]);
  }
  node->dialogs = {line};
  // The box keeps the node it speaks: the previous one lives until the next line replaces it there too.
  feelNode_ = node;
  // Only a bare pointer is handed over, so feelNode_ has to own the node before this call and for
  // as long as the pointer is in use.
  CurStoryActionData(feelNode_.get());
  ShowActor(true);
  if (curTalkingModel) {
    curTalkingModel->gameObject()->SetActive(true);
    // The model takes the colour of its render picture but always full opacity, so an unfinished
    // fade cannot leave it see-through.
    engine::Color tint = otherActorRenderTex ? otherActorRenderTex->color() : engine::Color::white();
    tint.a = 1;
    ExtensionTransform::SetAllPersonModelOpacity(curTalkingModel.get(), tint);
    SetEffectObj(curTalkingModel.get(), true);
  }
  if (!sendGiftDialog) {
    engine::console::Error("GameStoryWindow: the reaction panel has no dialogue box");
    return;
  }
  sendGiftDialog->gameObject()->SetActive(true);
  sendGiftDialog->StartSpeak(*feelNode_, curTalkingModel ? curTalkingModel->gameObject() : nullptr, true);
}

// Moves the reaction on by one step. The tests run in order: stop a voice, complete an unfinished
// text, do nothing while the question is open, speak the next line, hand out the returned gifts,
// ask about giving again. With null data it is the window's own call and skips the text test.
void GameStoryWindow::ClickEnterAccount(engine::BaseEventData* data) {
  GameStoryManager* runner = GameStoryManager::gi().get();
  // While a voice plays, the tap is spent on ending the speech and no line is skipped.
  if (runner && runner->isVoice) {
    if (sendGiftDialog) sendGiftDialog->EndSpeak();
    return;
  }
  if (data && sendGiftDialog) {
    sendGiftDialog->EndSpeakNotNextAction();
    if (sendGiftDialog->state != StoryDialogState::End) return;  // the tap only completed the text
  }
  if (askingAgain_) return;  // the question of giving again is open
  if (feelIndex < static_cast<int>(clipPath.size())) {
    SetFeel(feelIndex);
    ++feelIndex;
    return;
  }
  // Held from here until the question has been raised, so that taps during the item animation or
  // the reward panel do not hand out the same gifts again.
  if (startGotItemAnim) return;
  startGotItemAnim = true;
  if (recieveGifts.empty()) {
    // The question sets askingAgain_ before the guard is released, so one of the two always blocks
    // further taps.
    EnterSendGiftAgain();
    startGotItemAnim = false;
    return;
  }
  std::vector<Resource> items;
  for (const auto& gift : recieveGifts)
    if (gift) items.push_back(*gift);
  // The animation and the popup can outlast the window. The Ref turns false once the window is
  // destroyed, which a captured `this` could not show.
  engine::Ref<GameStoryWindow> self = this;
  // A copy, so that the panel still shows these gifts if recieveGifts is replaced in the meantime.
  std::vector<std::shared_ptr<Resource>> shown = recieveGifts;
  CallBack<> openRewards([self, shown] {
    if (!self) return;
    PopupMessageManager::ShowInfo(PanelType::RewardPanel, {shown, std::string(), CallBack<>([self] {
                                                             if (!self) return;
                                                             self->EnterSendGiftAgain();
                                                             self->startGotItemAnim = false;
                                                           })});
  });
  // The animation is optional; without it the reward panel opens directly, and the question still
  // follows when that closes.
  auto* overlay = gotItemAnim ? gotItemAnim->GetComponent<StoryGotItemAnim>() : nullptr;
  if (overlay)
    overlay->StartAnim(items, openRewards);
  else
    openRewards();
}

void GameStoryWindow::EnterSendGiftAgain() {
  Show(Under(sendGiftFeel.get(), "SendGiftRoleFeelButton"), true);
  // Blocks taps on the panel below until one of the two answers clears it.
  askingAgain_ = true;
  engine::Ref<GameStoryWindow> self = this;
  // The confirmation is the only way on from here: without its text row it still shows, with the id.
  std::string text = TextById(2163);
  // The first callback is the no and leads to the settlement. The second is the yes and asks for a
  // new gift list through ConfirmSend.
  PopupMessageManager::ShowSmallTip(
      text.empty() ? "One Tip:2163" : text,
      CallBack<>([self] {
        if (!self) return;
        self->askingAgain_ = false;
        if (self->curShowDialogUI) Show(self->curShowDialogUI.get(), false);
        RequestSettlement();
      }),
      CallBack<>([self] {
        if (!self) return;
        self->askingAgain_ = false;
        if (self->sendGiftDialog) Show(self->sendGiftDialog->transform(), false);
        self->ConfirmSend();
      }));
}

// Fills the favour tip for the gift just sent and queues it for display.
void GameStoryWindow::SendGiftTip(const std::shared_ptr<Resource>& res) {
  if (!res) return;
  const int roleID = DateRoleID();
  std::vector<Resource> favour;
  if (auto presents = PresentDB::gi())
    for (const auto& row : presents->GetDatasByProperty("RoleId", roleID))
      if (row && row->Id == res->id) {
        // Favour per piece times the number given: 5 for each of 3 pieces makes 15. The product is
        // formed in 64 bits, so it cannot overflow before it is converted to int.
        Resource entry(ResourceType::GOODFEELING, level_walk::ToInt(int64_t{row->FavorNum} * res->Amount), roleID);
        entry.RoleID = roleID;
        favour.push_back(entry);
      }
  // SetLikingReward runs first in any case, so a tip that is already queued gets the newest
  // numbers. The flag only keeps it from entering the queue twice.
  if (SetLikingReward(favour) && !likingQueued_) {
    likingQueued_ = true;
    QueueReward(likingReward.get());
  }
}

}  // namespace varel::game
