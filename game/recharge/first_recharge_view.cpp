/*
 * Presents the first-recharge rewards with one button that either collects them or leads to the
 * purchase screen. SetData reads the state from QiafanService and the rewards from the constant
 * table; it runs on each enabling and again on every FIRSTRECHARGEUPDATE while the view listens.
 * The isCost and rewards it stores decide what TryCollect and ShowItemDetail do later. OnDisabled
 * puts panel and title back to the pose from which OnEnabled animates them.
 */
#include "game/recharge/first_recharge_view.h"

#include "config/tables/item_tables.h"
#include "config/tables/reward_tables.h"
#include "core/extend.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "frame/items/resource.h"
#include "frame/view/opening.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/recharge/qiafan_service.h"
#include "game/recharge/recharge_joins.h"
#include "game/recharge/recharge_parts.h"
#include "game/recharge/recharge_rewards.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_item_view.h"

ENGINE_REGISTER(varel::game::FirstRechargeViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::FirstRechargeView, varel::game::View) {
  using V = varel::game::FirstRechargeView;
  t.Field("collectBtn", &V::collectBtn);
  t.Field("live2dRaw", &V::live2dRaw);
  t.Field("items", &V::items);
  t.Field("panel", &V::panel);
  t.Field("title", &V::title);
  t.Method("TryCollect", &V::TryCollect);
  t.Method("ShowItemDetail", &V::ShowItemDetail);
  t.Method("Close", &V::Close);
}
ENGINE_REGISTER(varel::game::FirstRechargeViewController, varel::game::IUIController) {}

namespace varel::game {
namespace {

using recharge::Part;
using recharge::Show;
using recharge::Write;

}  // namespace

void FirstRechargeView::OnEnabled() {
  SetData();
  // Keeps a single registration however often enabling runs; a second one would make each update
  // call SetData twice. OnDisabled lowers the flag along with the listener.
  if (!listening_) {
    listening_ = true;
    ExtendMethod::AddEventListener(this, Notif::FIRSTRECHARGEUPDATE, CallBack<>(ENGINE_BIND(this, FirstRechargeView::SetData)));
  }
  if (panel) {
    engine::Ref<FirstRechargeView> self(this);
    // The reward cells wait for the panel to reach full size, then pulse one after another: cell 0
    // at once, cell 1 after 0.2 s, cell 3 after 0.6 s. The view may be gone when the tween ends,
    // hence the test of self.
    engine::DoScale(panel.get(), 1.0f, 0.5f)->OnComplete([self] {
      if (!self) return;
      for (size_t i = 0; i < self->items.size(); ++i)
        if (self->items[i])
          engine::DoPunchScale(self->items[i].get(), {0.1f, 0.1f, 0.1f}, 0.3f, 0, 0)->SetDelay(0.2f * static_cast<float>(i));
    });
  }
  // Only x is animated, y keeps its present value. From the resting place set in OnDisabled the
  // title slides from -507 to -407.
  if (title) engine::DoAnchorPos(title.get(), {-407.0f, title->anchoredPosition().y}, 0.5f);
}

void FirstRechargeView::OnDisabled() {
  if (listening_) {
    listening_ = false;
    ExtendMethod::RemoveEventListener(this, Notif::FIRSTRECHARGEUPDATE, CallBack<>(ENGINE_BIND(this, FirstRechargeView::SetData)));
  }
  // These are the starting values of the opening animation; without them the next opening would
  // begin at the end pose and show no movement.
  if (panel) panel->localScale({0.8f, 0.8f, 0.8f});
  if (title) title->anchoredPosition({-507.0f, 261.0f});
}

void FirstRechargeView::SetData() {
  auto hub = QiafanService::gi();
  // Also reached through the update event, so an offer that ends while the screen is open closes
  // it.
  if (!hub || !hub->IsFirstRechargeOpen()) {
    Close();
    return;
  }
  isCost = hub->isCost;
  auto constant = recharge::ConstantRow("FirstRechargeReward");
  // A missing constant row gives an empty list, which hides all the cells below instead of leaving
  // old rewards on show.
  rewards = constant ? RewardRowsOf(constant->Value) : std::vector<std::shared_ptr<RewardModel>>{};
  for (size_t i = 0; i < items.size(); ++i) {
    engine::Transform* cell = items[i].get();
    if (!cell) continue;
    // Cells and rewards are matched by position: with three rewards and five cells, the last two
    // cells are switched off. Rewards beyond the last cell are not drawn, though they stay in the
    // list.
    cell->gameObject()->SetActive(i < rewards.size());
    if (i < rewards.size()) FillRewardCell(cell, *rewards[i], "icon", PATH_QUA);
  }
  if (collectBtn) {
    auto resources = ResourceManager::gi();
    // The stem picks a pair of pictures, "_1" for the normal look and "_0" for the pressed one, so
    // a collectable reward uses "collect_1.png" and "collect_0.png".
    const std::string kind = isCost ? "collect" : "recharge";
    if (resources) {
      if (auto* image = collectBtn->image()) image->sprite(resources->LoadResources<engine::Sprite>(std::string(PATH) + kind + "_1.png"));
      // Read, changed and written back, so the other sprites of the button state are kept.
      auto state = collectBtn->spriteState();
      state.pressedSprite = resources->LoadResources<engine::Sprite>(std::string(PATH) + kind + "_0.png");
      collectBtn->spriteState(state);
    }
    engine::Transform* button = collectBtn->transform();
    // The first child belongs to the recharge look and the second to the collect look; exactly one
    // of them is shown when both exist.
    if (button->childCount() > 0) Show(button->GetChild(0)->gameObject(), !isCost);
    if (button->childCount() > 1) Show(button->GetChild(1)->gameObject(), isCost);
  }
  ShowLive2D();
}

void FirstRechargeView::ShowLive2D() {
  auto preview = OutfitPreview::Of(rewards);
  if (!preview) {
    engine::console::Log("FirstRechargeView: the first reward is no outfit piece, no preview");
    return;
  }
  // The preview keeps the animation it came with when the table has no such row.
  if (auto constant = recharge::ConstantRow("FirstRechargeDisplayAction")) preview->animation = constant->ValueStr;
  if (RechargeJoins::Get().showOutfitPreview) RechargeJoins::Get().showOutfitPreview(*preview, live2dRaw.get());
}

// Follows the isCost stored by the last SetData, the same value that chose the button's picture,
// so the action matches what the player sees.
void FirstRechargeView::TryCollect() {
  if (!isCost) {
    // Closing brings the home screen back to the front: the purchase screen must open after it.
    Close();
    ViewMgr::ShowView(ViewMap::PurchaseView);
    return;
  }
  auto hub = QiafanService::gi();
  if (!hub) return;
  Opening<FirstRechargeView> self = this;
  hub->CollectRechargeReward(-1, 0, [self](bool result, const l2c_recharge_get_sum_award& reply) {
    // A failed collection leaves the screen open and the button usable. On success the reward
    // panel appears even if this opening has ended in the meantime.
    if (!result) return;
    PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(reply.awards())});
    // Closing leads home: only from the opening that asked, never from wherever the player went since.
    if (self) self->Close();
  });
}

void FirstRechargeView::ShowItemDetail(int index) {
  // The index comes from a cell, and there may be more cells than rewards, so one without a reward
  // is ignored.
  if (index >= 0 && index < static_cast<int>(rewards.size())) ShowRewardDetail(*rewards[index], -1);
}

// Shared by the ended offer, the way to the purchase screen and a successful collection. Each of
// them therefore passes through the home screen and gives the character its outfit back.
void FirstRechargeView::Close() {
  View::Close();
  ViewMgr::ShowView(ViewMap::MainView);
  // The preview dressed the shared character model: the home screen's character gets its own outfit back.
  if (RechargeJoins::Get().restoreHomeOutfit) RechargeJoins::Get().restoreHomeOutfit();
}

}  // namespace varel::game
