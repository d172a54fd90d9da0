/*
 * Implements the resets and the item tracking behind a set of static values that screens hand to
 * one another. RegisterItemTrack stores a target and subscribes CheckItemTrack to inventory
 * updates; when the amount is reached, that check shows a tip and unsubscribes. GoJump ends the
 * tracking too, after running the pending callback. The return to login resets one group of
 * values, and the engine reset handler covers that group and the rest.
 */
#include "game/items/tmp_static_data_save.h"

#include <fmt/format.h>

#include "config/text_db.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/loop/loop.h"
#include "game/items/inventory_service.h"
#include "game/items/items_resets.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

constexpr int kTrackDoneTip = 2696;

// Adding and removing both build their callback here, so the two calls name the same static
// function with the same signature.
CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>> TrackListener() {
  return CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>(&TmpStaticDataSave::CheckItemTrack);
}

void ResetHandOverForNewRun() {
  TmpStaticDataSave::ResetAllDataOnReturnToLogin();
  TmpStaticDataSave::FromPreBattleToClothChange(0);
  TmpStaticDataSave::FromIndividualTower(0);
  TmpStaticDataSave::FromDailyQuest(0);
  TmpStaticDataSave::FromMainViewRandomStage(0);
  TmpStaticDataSave::tailorItem = nullptr;
  TmpStaticDataSave::upgradeItem = nullptr;
  TmpStaticDataSave::trackItemID = 0;
  TmpStaticDataSave::trackRequireCount = 0;
}

}  // namespace

void TmpStaticDataSave::ResetAllDataOnReturnToLogin() {
  ClothingChangeRoleID(1);
  CharacterRoleID(0);
  ClothCraftFlag(0);
  FromClothingToUpgrade(0);
  TargetEquipItem(nullptr);
  ForceCloseTailor(0);
  FromAVGToClothChange(0);
  ClothingViewBackBtnSingleClickFlag(false);
  CurrentPrebattleModel(std::any());
  isBattleClothingView = false;
  jumpCallback = nullptr;
  jumpStageID = -1;
}

void TmpStaticDataSave::GoJump() {
  // Taken out first, so that a jump-back that sets a new one keeps it.
  auto jump = std::exchange(jumpCallback, nullptr);
  if (jump) jump();
  jumpStageID = -1;
  RemoveItemTrack();
}

void TmpStaticDataSave::RegisterItemTrack(int itemId, int requireCount) {
  trackItemID = itemId;
  trackRequireCount = requireCount;
  // With enough in stock already, the target stays stored but nothing is subscribed and no tip
  // appears.
  if (InventoryService::GetItemNum(itemId) >= requireCount) return;
  Logger::Log(fmt::format("注册物品计数{0} - {1}", itemId, requireCount));
  // Removing before adding keeps a second registration from stacking another listener, which would
  // show the tip twice.
  Messenger::RemoveEventListener(Notif::ITEM_INFO_UPDATED, TrackListener());
  Messenger::AddEventListener(Notif::ITEM_INFO_UPDATED, TrackListener());
}

void TmpStaticDataSave::CheckItemTrack(std::shared_ptr<Materials> /*previous*/, std::shared_ptr<Materials> now) {
  // Compares the total held, not the gain: with 10 required, an update to 9 is ignored and one to
  // 12 completes the tracking.
  if (!now || now->id != trackItemID || now->amount < trackRequireCount) return;
  Logger::Log(fmt::format("完成物品计数{0} - {1}", now->id, now->amount));
  PopupMessageManager::ShowInfo(kTrackDoneTip);
  RemoveItemTrack();
}

void TmpStaticDataSave::RemoveItemTrack() {
  Logger::Log("删除物品计数");
  Messenger::RemoveEventListener(Notif::ITEM_INFO_UPDATED, TrackListener());
}

}  // namespace varel::game

namespace varel::game::resets {
// A new run (an engine reset in tests) starts from the start values.
void HandOver() { engine::loop::AddResetHandler(ResetHandOverForNewRun); }
}  // namespace varel::game::resets
