// The story window's reward tips (favour, nation experience, other items) with their arrow animation, and
// the story-failed panel that holds its node until the player confirms.
#include <cstdlib>

#include "config/country_db.h"
#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/loop/waits.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {
namespace {

// A missing label, or one without a Text component, is skipped.
void SetLabel(engine::Transform* label, const std::string& text) {
  if (auto* t = label ? label->GetComponent<engine::Text>() : nullptr) t->text(text);
}

void Show(engine::Transform* node, bool on) {
  if (node) node->gameObject()->SetActive(on);
}

void PlaySound(const std::string& clip) {
  if (auto audio = AudioManager::gi()) audio->PlayUISound(clip);
}

// The tip's head picture at its native size, shrunk to `scale` of it.
void SetHeadIcon(engine::Transform* tip, engine::Sprite* sprite, float scale) {
  engine::Transform* head = tip ? tip->Find("HeadMask/HeadIcon") : nullptr;
  auto* image = head ? head->GetComponent<engine::Image>() : nullptr;
  if (!image) return;
  image->sprite(sprite);
  // The native size has to come before the scaling. It undoes the previous shrink, so filling the
  // tip again does not make the picture smaller each time: 200 by 300 at 0.55 is always 110 by
  // 165.
  image->SetNativeSize();
  if (auto* rect = dynamic_cast<engine::RectTransform*>(head)) rect->sizeDelta(rect->sizeDelta() * scale);
}

// Shows group "Add" or "Reduce" of a favour or nation tip; the text and arrows are those of `chosen`.
engine::Transform* ChooseGroup(engine::Transform* tip, bool addOn, bool reduceOn, bool useAdd) {
  if (!tip) return nullptr;
  engine::Transform* add = tip->Find("Add");
  engine::Transform* reduce = tip->Find("Reduce");
  // The two switches are separate from `useAdd` because a tip may show neither group. SetNationExp
  // does this for an amount of 0 and still gets a group back.
  Show(add, addOn);
  Show(reduce, reduceOn);
  return useAdd ? add : reduce;
}

}  // namespace

// ---- Tip contents

bool GameStoryWindow::SetLikingReward(const std::vector<Resource>& rewards) {
  // Only the first entry is shown, and it must name a role. False tells SendGiftTip that nothing
  // was filled in and nothing may be queued.
  if (rewards.empty() || rewards.front().RoleID < 1) return false;
  const Resource& entry = rewards.front();
  const int a = entry.Amount;
  // Zero counts as a gain here, with the Add group, rising arrows and the text "+0".
  engine::Transform* group = ChooseGroup(likingReward.get(), a >= 0, a < 0, a >= 0);
  PlaySound(a > 0 ? "Story/getThings_up.ogg" : "Story/getThings_down.ogg");
  if (group) {
    StartValueAnimation(group->Find("Value"), a >= 0);
    // A negative number brings its own minus sign, so only the plus is added: 5 becomes "+5" and
    // -3 stays "-3".
    SetLabel(group->Find("Add"), (a >= 0 ? "+" : "") + std::to_string(a));
  }
  SetHeadIcon(likingReward.get(), SpriteLoader::LoadCharacterHalfLengthIcon(entry.RoleID), 0.55f);
  return true;
}

// The nation's counterpart of the favour tip. The icon comes from the entry's country and its name
// stays empty when there is none. Unlike the favour tip, an amount of 0 shows neither group.
void GameStoryWindow::SetNationExp(const StoryActionEvent&, const Resource& entry, engine::Transform* tip) {
  if (!tip) {
    engine::console::Log("no nationExp");
    return;
  }
  const int a = entry.Amount;
  std::string icon;
  if (auto country = entry.CountryData()) icon = country->ResourceIcon;
  engine::Transform* group = ChooseGroup(tip, a > 0, a < 0, a > 0);
  if (group) {
    StartValueAnimation(group->Find("Value"), a > 0);
    // The sign is written by hand here, so the number goes in without its own: -3 gives "-" and
    // "3".
    SetLabel(group->Find("Add"), std::string(a > 0 ? "+" : "-") + std::to_string(std::abs(a)));
  }
  PlaySound(a > 0 ? "Story/getThings_up.ogg" : "Story/getThings_down.ogg");
  engine::Transform* head = tip->Find("HeadMask/HeadIcon");
  if (auto* image = head ? head->GetComponent<engine::Image>() : nullptr)
    image->sprite(SpriteLoader::loadItemIconSpriteByIconId(icon));
}

// Tip for the remaining rewards, which are always shown as a gain: a plus label and an item cell.
void GameStoryWindow::SetOhterRewaard(const StoryActionEvent&, const Resource& entry, engine::Transform* tip) {
  if (!tip) return;
  SetLabel(tip->Find("Value"), "+" + std::to_string(entry.Amount));
  engine::Transform* cellNode = tip->Find("UIItem");
  auto* cell = cellNode ? cellNode->GetComponent<ui::UIGameItem>() : nullptr;
  // A template without the cell component gets one on first use, and later fillings find it there.
  if (!cell && cellNode) cell = cellNode->gameObject()->AddComponent<ui::UIGameItem>();
  PlaySound("sound_effect_Result.ogg");
  if (!cell) return;
  // Entries with tool data are drawn by item id, the others by resource type and id.
  if (entry.ToolLocalData())
    cell->WithItemID(entry.ItemId(), entry.Type);
  else
    cell->WithResourceType(entry.Type, entry.id);
  // The amount already stands in the tip's Value label, and the cell is only a picture here, so it
  // does not open the item view.
  cell->WithoutAmount()->WithoutButtonToItemView();
}

// ---- Arrows

void GameStoryWindow::StartValueAnimation(engine::Transform* root, bool add) {
  if (!root) return;
  // A tip filled again restarts its arrows: two routines on one root would fight over the same children.
  if (auto it = valueRoutines_.find(root); it != valueRoutines_.end()) StopRoutine(it->second);
  valueRoutines_[root] = StartRoutine(ValueAnimation(root, add));
}

// Lights three arrows in turn, one every 0.15 seconds, and repeats until the node is destroyed.
// Gains run from child 2 up to child 0, losses from child 0 to child 2.
engine::Routine GameStoryWindow::ValueAnimation(engine::Ref<engine::Transform> root, bool add) {
  auto hideAll = [&root] {
    for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->gameObject()->SetActive(false);
  };
  if (!root) co_return;
  hideAll();
  int index = add ? 2 : 0;
  while (root) {
    co_await engine::WaitSeconds{0.15f};
    // The node can be destroyed during the wait, so it is tested again before its children are
    // touched. Nothing waits between here and the end of the pass, which covers the hideAll calls
    // below.
    if (!root) co_return;
    // The index runs one step past the arrows on purpose, and a node with fewer than three
    // children simply lights fewer.
    if (index >= 0 && index <= 2 && index < root->childCount()) root->GetChild(index)->gameObject()->SetActive(true);
    index += add ? -1 : 1;
    // For a gain the index goes 2, 1, 0, -1 and on reaching -2 starts over. The pass at -1 lights
    // nothing, so the full set stands for one beat before it is cleared. For a loss 3 is that idle
    // pass and 4 the restart.
    if (add && index == -2) {
      hideAll();
      index = 2;
    } else if (!add && index == 4) {
      hideAll();
      index = 0;
    }
  }
}

// ---- Failure

void GameStoryWindow::EnterStoryFailed(StoryActionEvent& event) {
  // Remembers which node failed, so that the confirm button can only finish that one.
  failedPlay_ = play_;
  ClickBtnHideDialogFrame();
  Show(storyFailedRoot.get(), true);
  Show(failedCamera.get(), true);
  engine::Transform* heroine = GetPeopleModel(1);
  if (heroine) {
    heroine->gameObject()->SetActive(true);
    // Another character who was speaking is hidden, so the heroine stands alone in the picture.
    if (curTalkingModel && curTalkingModel.get() != heroine) SetModelShow(false, curTalkingModel.get());
    SetModelShow(true, heroine);
    PlayAniamtoin(heroine, event.failedClipPath);
  }
  SetLabel(storyFailedRoot ? storyFailedRoot->Find("ImageTip/Des") : nullptr, event.failedTip());
  Messenger::DispatchEvent<std::string>(Notif::PLAYER_GUIDE_LZR, "PLAYER_GUIDE_STORY_FAILED");
}

void GameStoryWindow::ClickFailedConfirmButton() {
  if (failedPlay_ != play_) return;  // no failure panel of this node is up
  // Cleared before the node is finished, so a second tap on the button fails the test above and
  // does not finish the node again.
  failedPlay_ = -1;
  Show(storyFailedRoot.get(), false);
  Show(failedCamera.get(), false);
  EventDone(play_);
}

}  // namespace varel::game
