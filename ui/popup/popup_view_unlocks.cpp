// The unlock tips of the popup view: the lock and key, the item unlocked and the unlock confirmation.
#include "config/item_db.h"
#include "core/extension_transform.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_texts.h"
#include "ui/popup/popup_view.h"
#include "ui/popup/unlocking_tip.h"
#include "ui/widgets/ui_alpha_effect.h"
#include "ui/widgets/ui_position_effect.h"

namespace varel::game::ui {

namespace {
constexpr int kItemUnlockHeading = 2518;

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

void PopupView::ShowUnlockedInfoTip(const PanelTipInfoPtr& /*tipInfo*/) {
  if (!unlockedTrans || !unlockedHolder) {
    PopupMessageManager::OneTipIsFinish(dispatching_);
    return;
  }
  unlockedTrans->gameObject()->SetActive(true);
  SetUnlockedEffect(unlockedHolder.get());
}

void PopupView::SetUnlockedEffect(Transform* unlockedTransform) {
  ExtensionTransform::SetAllChildAlpha(unlockedTransform, 255);
  PanelTipInfoPtr record = dispatching_;
  auto* move = EffectOf<UIPositionEffect>(unlockedTransform);
  auto* fade = EffectOf<UIAlphaEffect>(unlockedTransform);
  auto* lock = EffectOf<UIPositionEffect>(lockModel.get());
  auto* key = EffectOf<UIPositionEffect>(unlockedKey.get());
  if (!move || !fade || !lock || !key) {
    engine::console::Error("PopupView: the lock and key lack their effects");
    PopupMessageManager::OneTipIsFinish(record);
    return;
  }
  engine::Ref<UIAlphaEffect> fadeRef(fade);
  engine::Ref<UIPositionEffect> lockRef(lock), keyRef(key);
  move->StartEffect(CallBack<>([fadeRef, lockRef, keyRef, record] {
                      if (lockRef) lockRef->StartEffect();
                      if (!keyRef || !fadeRef) {
                        PopupMessageManager::OneTipIsFinish(record);
                        return;
                      }
                      keyRef->StartEffect(CallBack<>([fadeRef, record] {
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
  if (!row) engine::console::Error("PopupView: no Item row " + std::to_string(itemId));
  if (tipOnedes) tipOnedes->text(row ? TextById(row->Name) : std::string());
  SetEffect(commonTip->transform(), commonTipHolder.get(), true, false);
}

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
  unLockingTip->SetData(tipInfo);
}

}  // namespace varel::game::ui
