/*
 * Starts a share for one source while hiding the listed objects, and keeps a reward marker up to
 * date. The marker is checked when the button is enabled and on each SHAREUPDATE message. Both
 * click methods hide the objects first and give ShareService a callback that shows them again.
 */
#include "game/notices/share_btn.h"

#include "config/tables/reward_tables.h"
#include "config/tables/sign_in_tables.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "ui/widgets/ui_game_item.h"

namespace varel::game {

void ShareBtn::OnCreated() {
  // Without a "BG" child the marker stays as it was set, and if that is null CheckRewardStatus
  // returns at once.
  if (auto* bg = transform()->Find("BG")) reward = bg->gameObject();
}

void ShareBtn::OnEnabled() {
  CheckRewardStatus();
  // Added before the button may switch itself off below, so that the add comes ahead of the
  // removal in OnDisabled.
  Messenger::AddEventListener("SHAREUPDATE", this, ENGINE_BIND(this, ShareBtn::CheckRewardStatus));
  auto share = ShareService::gi();
  if (!share || !share->IsOpen()) gameObject()->SetActive(false);
}

void ShareBtn::OnDisabled() {
  Messenger::RemoveEventListener("SHAREUPDATE", ENGINE_BIND(this, ShareBtn::CheckRewardStatus));
}

// Follows the source to its share id, the share's reward group and the first reward of that group.
// A break anywhere in this chain, or a Reward of 0, hides the marker.
void ShareBtn::CheckRewardStatus() {
  if (!reward) return;
  auto share = ShareService::gi();
  bool show = false;
  int firstReward = 0;
  if (share && share->GetShareStatus(static_cast<int>(source))) {
    auto row = share->sourceDic.find(static_cast<int>(source));
    auto shares = ShareDB::gi();
    auto shareRow = shares && row != share->sourceDic.end() ? shares->GetDataById(row->second) : nullptr;
    auto groups = RewardGroupDB::gi();
    auto group = shareRow && shareRow->Reward != 0 && groups ? groups->GetDataById(shareRow->Reward) : nullptr;
    if (group && !group->RewardId.empty()) {
      try {
        // Only the first id of the '|' list is shown: "1201|1305" gives 1201. Text that is no
        // number throws and leaves the marker hidden.
        firstReward = std::stoi(group->RewardId.substr(0, group->RewardId.find('|')));
        show = true;
      } catch (const std::exception&) {
        show = false;
      }
    }
  }
  reward->SetActive(show);
  if (!show) return;
  if (auto* icon = reward->transform()->Find("UIItem"))
    if (auto* item = icon->gameObject()->GetComponent<ui::UIGameItem>())
      item->WithRewardId(firstReward)->WithoutIconBg()->WithoutAmount();
  auto rewards = RewardDB::gi();
  auto row = rewards ? rewards->GetDataById(firstReward) : nullptr;
  // The amount is cleared when the reward has no row, so no earlier number stays on screen.
  if (auto* amount = reward->transform()->Find("rewardAmount"))
    if (auto* text = amount->gameObject()->GetComponent<engine::Text>()) text->text(row ? std::to_string(row->Num) : "");
}

void ShareBtn::HideObjects() {
  for (const auto& obj : objsNeed2Close)
    if (obj) obj->SetActive(false);
}

// The callback holds its own copy of the list and no pointer to the button, so it does not depend
// on the button still existing.
CallBack<> ShareBtn::ShowObjectsAgain() {
  auto objects = objsNeed2Close;
  return CallBack<>([objects] {
    for (const auto& obj : objects)
      if (obj) obj->SetActive(true);
  });
}

void ShareBtn::OnClick() {
  HideObjects();
  if (auto share = ShareService::gi()) share->Share(source, ShowObjectsAgain(), nullptr);
  else ShowObjectsAgain()();
  // Runs as soon as Share has returned; it is not passed to the service as a completion callback.
  if (clickCallBack) clickCallBack();
}

void ShareBtn::FirstGetShareOnClick() {
  HideObjects();
  auto* scene = engine::scenes::GetActiveScene();
  // Only the "Battle" scene gets the top holder as parent; elsewhere it is null, as in OnClick.
  // Unlike OnClick, this method does not run clickCallBack.
  engine::Transform* holder = scene && scene->name() == "Battle" ? ViewMgr::vTopHolder.get() : nullptr;
  if (auto share = ShareService::gi()) share->Share(source, ShowObjectsAgain(), holder);
  else ShowObjectsAgain()();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShareBtn, engine::Component) {
  t.Method("OnClick", &varel::game::ShareBtn::OnClick);
  t.Method("FirstGetShareOnClick", &varel::game::ShareBtn::FirstGetShareOnClick);
}
