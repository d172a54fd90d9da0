// The unlock tips of the popup view: the lock and key, the item unlocked, the unlock confirmation and the
// banner of a new gacha pool.
#include "config/item_db.h"
#include "config/tables/gacha_tables.h"
#include "core/extension_transform.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_joins.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/unlocking_tip.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game::ui {

namespace {
constexpr int kItemUnlockHeading = 2518;

// Accepts a null transform and answers null, so callers can look up several effects and test them
// together afterwards.
template <class T>
T* EffectOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void PopupView::InitUnlockedInfoTip() {
  unlockedTrans = Find("Unlocked");
  unlockedHolder = Find("Unlocked/Holder");
  lockModel = Find("Unlocked/Holder/LockModel");
  unlockedKey = Find("Unlocked/Holder/Key");
}

// The argument is unused: the record comes from dispatching_, here and in SetUnlockedEffect. Call
// this only while dispatching_ holds the tip being shown.
void PopupView::ShowUnlockedInfoTip(const PanelTipInfoPtr& /*tipInfo*/) {
  if (!unlockedTrans || !unlockedHolder) {
    PopupMessageManager::OneTipIsFinish(dispatching_);
    return;
  }
  unlockedTrans->gameObject()->SetActive(true);
  SetUnlockedEffect(unlockedHolder.get());
}

// Plays the effects as a chain: the holder moves in, then lock and key start together, then the
// holder fades once the key is done, and the end of the fade ends the turn. The lock's own end is
// not waited for.
void PopupView::SetUnlockedEffect(Transform* unlockedTransform) {
  // Children return to full alpha before the run, undoing what an earlier fade left.
  ExtensionTransform::SetAllChildAlpha(unlockedTransform, 255);
  // Copied now because the callbacks run later, when dispatching_ may already name another tip.
  PanelTipInfoPtr record = dispatching_;
  auto* move = EffectOf<UIPositionEffect>(unlockedTransform);
  auto* fade = EffectOf<UIAlphaEffect>(unlockedTransform);
  auto* lock = EffectOf<UIPositionEffect>(lockModel.get());
  auto* key = EffectOf<UIPositionEffect>(unlockedKey.get());
  // All four effects are needed before anything starts, so a half-built prefab ends the turn
  // instead of stopping midway.
  if (!move || !fade || !lock || !key) {
    engine::console::Error("PopupView: the lock and key lack their effects");
    PopupMessageManager::OneTipIsFinish(record);
    return;
  }
  engine::Ref<UIAlphaEffect> fadeRef(fade);
  engine::Ref<UIPositionEffect> lockRef(lock), keyRef(key);
  move->StartEffect(CallBack<>([fadeRef, lockRef, keyRef, record] {
                      if (lockRef) lockRef->StartEffect();
                      // The key carries the chain on and the fade finishes it, so losing either
                      // ends the turn here. A lost lock is merely skipped, as nothing hangs on it.
                      if (!keyRef || !fadeRef) {
                        PopupMessageManager::OneTipIsFinish(record);
                        return;
                      }
                      keyRef->StartEffect(CallBack<>([fadeRef, record] {
                        // Tested again because the fade may have gone while the key was moving;
                        // without this the turn would never be reported.
                        if (!fadeRef) {
                          PopupMessageManager::OneTipIsFinish(record);
                          return;
                        }
                        fadeRef->StartEffect(CallBack<>([record] { PopupMessageManager::OneTipIsFinish(record); }));
                      }),
                                         0);
                    }),
                    0);
}

void PopupView::CloseUnlockedEffect() {
  if (unlockedHolder) unlockedHolder->gameObject()->SetActive(false);
}

// Shows the item on commonTip and its widgets, with a fixed heading in the name label and the
// item's own name in the description label.
void PopupView::ShowItemUnlock(const PanelTipInfoPtr& tipInfo) {
  if (!commonTip) {
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  const int itemId = tipInfo->Int(0);
  if (tipOneIcon) tipOneIcon->sprite(SpriteLoader::loadItemIconSprite(itemId));
  if (tipOneName) tipOneName->text(TextById(kItemUnlockHeading));
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(itemId) : nullptr;
  // A missing row is logged but doesn't stop the tip: it comes up with an empty description, and
  // its turn ends in the usual way.
  if (!row) engine::console::Error("PopupView: no Item row " + std::to_string(itemId));
  if (tipOnedes) tipOnedes->text(row ? TextById(row->Name) : std::string());
  SetEffect(commonTip->transform(), commonTipHolder.get(), true, false);
}

// Init runs once here, before ShowUnLockingTip hands over a first record through SetData.
void PopupView::InitUnLockingTip() {
  unLockingTip = FindComp<UnLockingTip>("UnLockingTip");
  if (unLockingTip) unLockingTip->Init();
}

void PopupView::ShowUnLockingTip(const PanelTipInfoPtr& tipInfo) {
  if (!unLockingTip) {
    // Nothing can show it: its turn ends rather than holding the queue.
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  // The record goes to the widget, and this method doesn't end the turn itself.
  unLockingTip->SetData(tipInfo);
}

// ---- new gacha pool

namespace {
// Key under which the seen mark is stored: pool 12 gives "GACHA_12". Writing and reading both
// build it here, so a changed format would make marks already stored go unread and bring old
// banners back.
std::string GachaFlag(int poolId) { return "GACHA_" + std::to_string(poolId); }

// Remembers for the account that the banner of this pool was closed or followed.
void MarkGachaSeen(int poolId) {
  // Without a store the mark is lost and only logged, so the same banner can come up again.
  if (auto store = NativeDataManager::gi()) store->SetBool(GachaFlag(poolId), true);
  else engine::console::Error("PopupView: no per-account store to keep " + GachaFlag(poolId));
}

// The path is built from the row's ResId, not from the pool id. A ResId of 7 fills both places:
// "Pool_7/banner/popup_7.png". Null means there is no banner to show.
engine::Sprite* GachaBanner(const std::string& prefix, int poolId) {
  auto pools = GachaPoolInfoDB::gi();
  if (!pools) {
    engine::console::Error("PopupView: the GachaPoolInfo table is not loaded");
    return nullptr;
  }
  auto pool = pools->GetDataById(poolId);  // a missing row is logged by the table
  return pool ? LoadSprite(engine::ReplaceAll(prefix, "{ID}", std::to_string(pool->ResId))) : nullptr;
}
}  // namespace

void PopupView::InitNewGaCha() {
  newGaChaTrans = Find("NewGaCha");
  newGaChaHolder = Find("NewGaCha/Holder");
  // The banner image sits on the holder's first child, so the order of children in the prefab
  // matters. Without it ShowNewGaCha ends each of its tips at once.
  if (newGaChaHolder && newGaChaHolder->childCount() > 0)
    newGaChaBanner = newGaChaHolder->GetChild(0)->gameObject()->GetComponent<engine::Image>();
  if (newGaChaHolder && !newGaChaBanner) engine::console::Error("PopupView: the gacha banner has no image");
  imgPathPrefix = "Atlas/UI/Gacha/InPackagePools/Pool_{ID}/banner/popup_{ID}.png";
}

void PopupView::ShowNewGaCha(const PanelTipInfoPtr& tipInfo) {
  // Kept for the tap handlers, which mark this pool as seen and open the gacha on it.
  poolId = tipInfo->Int(0);
  auto store = NativeDataManager::gi();
  // With no store the pool counts as unseen, so the banner is shown rather than dropped.
  const bool seen = store && store->GetBool(GachaFlag(poolId), false);
  engine::Sprite* banner = nullptr;
  // The table and the sprite are read only when the banner is unseen and has somewhere to go. Each
  // failed test leaves the banner null, and the one exit below covers them all.
  if (!seen && newGaChaTrans && newGaChaHolder && newGaChaBanner) banner = GachaBanner(imgPathPrefix, poolId);
  if (!banner) {
    // Nothing to show: the next tip may come up at once.
    PopupMessageManager::OneTipIsFinish(tipInfo);
    return;
  }
  newGaChaBanner->sprite(banner);
  newGaChaBanner->SetNativeSize();
  SetEffect(newGaChaTrans.get(), newGaChaHolder.get(), false, false);
}

void PopupView::ClickCloseNewGaCha() {
  // Late taps on a banner already gone end nothing else.
  if (!Tappable(newGaChaTrans.get())) return;
  // Showing the banner doesn't mark it; only closing or following it does. A banner that goes away
  // untapped can therefore return.
  MarkGachaSeen(poolId);
  EndEffect(newGaChaTrans.get());
}

// The mark is stored and the views are closed before the gacha opens, and the banner's turn ends
// last, so the next tip isn't released until the opening has been requested.
void PopupView::JumpToGacha() {
  if (!Tappable(newGaChaTrans.get())) return;
  MarkGachaSeen(poolId);
  newGaChaTrans->gameObject()->SetActive(false);
  ViewMgr::CloseAll(true);
  // The gacha opens on the announced pool.
  CallBack<> open([pool = poolId] {
    engine::GameObject* gacha = ViewMgr::ShowView(ViewMap::GachaView);
    // Pool 0 sends no page, and the gacha then opens as it would by itself.
    if (gacha && pool != 0) gacha->SendMessage("SetEnterPage", pool);
  });
  // When a resource check is joined in, it receives the opening step and decides when to run it.
  // That may be after this method has returned, hence the pool copied by value rather than read
  // from the field.
  if (auto& resCheck = PopupJoins::Get().gachaResCheck) resCheck(std::move(open));
  else open();
  EndEffect(newGaChaTrans.get());
}

}  // namespace varel::game::ui
