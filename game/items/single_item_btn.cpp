/*
 * Fills a collection cell in two steps: InitBtn loads the icon, name and rarity frame for a new
 * id, then RefreshData sets the look that depends on ownership. RefreshData reads InventoryService
 * each time and can be called alone when only the amount changed. A tap sends m_itemID through
 * Messenger, provided the fade group is interactable.
 */
#include "game/items/single_item_btn.h"

#include <string>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/items/inventory_service.h"
#include "resources/sprite_loader.h"

namespace varel::game::ui {
namespace {

constexpr int kBookNameLength = 6;
constexpr float kNotOwnedAlpha = 0.3f;

}  // namespace

void SingleItemBtn::InitBtn(int itemID) {
  // The config lookups and sprites are skipped for the id already shown; ownership can change
  // under the same id, so RefreshData runs either way.
  if (itemID != m_itemID) {
    m_itemID = itemID;
    if (IconImage) IconImage->sprite(SpriteLoader::loadItemIconSprite(itemID));
    auto items = ItemDB::gi();
    auto row = items ? items->GetDataById(itemID) : nullptr;
    auto texts = TextDB::gi();
    auto text = row && texts ? texts->GetDataById(row->Name) : nullptr;
    if (!text)
      engine::console::Error("SingleItemBtn: piece " + std::to_string(itemID) + " has no name text");
    else if (NameText)
      NameText->text(Utils::TruncateItemNameString(text->Text, kBookNameLength));
    auto equips = ItemEquipDB::gi();
    auto equip = equips ? equips->GetDataById(itemID) : nullptr;
    // A missing row becomes -1 and so fails the same range check as a quality without a frame.
    // With four entries in RaritySP, qualities 0 to 3 pass and 4 is logged, leaving the earlier
    // frame in place.
    const int quality = equip ? equip->Quality : -1;
    if (quality < 0 || quality >= static_cast<int>(RaritySP.size())) {
      engine::console::Error("SingleItemBtn: piece " + std::to_string(itemID) + " has rarity " +
                             std::to_string(quality) + ", which the cell has no frame for");
    } else if (RarityImage) {
      RarityImage->sprite(RaritySP[quality].get());
      RarityImage->SetNativeSize();
    }
  }
  RefreshData(itemID);
}

void SingleItemBtn::RefreshData(int itemID) {
  const auto* record = InventoryService::EquipItemInventory.Find(itemID);
  // No entry, a null record and an amount of 0 all count as not owned.
  const bool owned = record && *record && (*record)->amount > 0;
  if (engine::CanvasGroup* group = fadeGroup.get()) {
    group->alpha(owned ? 1.0f : kNotOwnedAlpha);
    group->blocksRaycasts(owned);
    group->interactable(owned);
  }
  if (UncollectText) UncollectText->gameObject()->SetActive(!owned);
}

void SingleItemBtn::OnSingleItemBtnClick() {
  // A piece not owned takes no taps, also when the call does not come through the button.
  if (fadeGroup && !fadeGroup->interactable()) return;
  Messenger::DispatchEvent(Notif::COLLECTION_SINGLE_ITEM_BTN_CLICK, m_itemID);
}

}  // namespace varel::game::ui

// m_itemID is not registered, as InitBtn sets it at run time.
ENGINE_REGISTER(varel::game::ui::SingleItemBtn, engine::Component) {
  using varel::game::ui::SingleItemBtn;
  t.Field("IconImage", &SingleItemBtn::IconImage);
  t.Field("NameText", &SingleItemBtn::NameText);
  t.Field("RarityImage", &SingleItemBtn::RarityImage);
  t.Field("RaritySP", &SingleItemBtn::RaritySP);
  t.Field("UncollectText", &SingleItemBtn::UncollectText);
  t.Field("fadeGroup", &SingleItemBtn::fadeGroup);
  t.Method("OnSingleItemBtnClick", &SingleItemBtn::OnSingleItemBtnClick);
}
