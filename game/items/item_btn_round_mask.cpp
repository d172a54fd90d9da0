/*
 * Draws an item cell from an id and a count and reacts to taps on it. Init stores its arguments
 * first and then runs the drawing steps, which read only the stored fields, so a step called by
 * itself redraws the last values. A tap may announce the id under the event name given through
 * SetMessenger, and may then move the selection mark to this cell. The selection is kept nowhere
 * but in the active state of each cell's SelectedImage.
 */
#include "game/items/item_btn_round_mask.h"

#include "config/item_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"

namespace varel::game {

void ItemBtn_RoundMask::Init(int matID, int matCount, bool OnClickSendMsg, bool OnClickUnSelectOtherChildren) {
  _matID = matID;
  _matCount = matCount;
  _onClickSendMsg = OnClickSendMsg;
  _onClickUnSelectOtherChildren = OnClickUnSelectOtherChildren;
  InitQuality();
  LoadMatIcon();
  InitCount();
  InitItemName();
}

void ItemBtn_RoundMask::InitQuality() {
  if (_matID == 0) return;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_matID) : nullptr;
  if (!row) {
    engine::console::Error("ItemBtn_RoundMask: item " + std::to_string(_matID) + " has no Item row");
    return;
  }
  const int index = row->Quality - 1;
  // Quality 3 uses entry 2, while quality 0 gives -1 and is refused. A refused quality leaves the
  // frame image as it was.
  if (index < 0 || index >= static_cast<int>(ObtainMatQualitySP.size())) {
    engine::console::Error("ItemBtn_RoundMask: item " + std::to_string(_matID) + " has quality " +
                           std::to_string(row->Quality) + ", which the cell has no frame for");
    return;
  }
  if (QualityImage) QualityImage->sprite(ObtainMatQualitySP[index].get());
}

void ItemBtn_RoundMask::LoadMatIcon() {
  if (!MatIcon) return;
  if (auto* texture = SpriteLoader::loadItemIcon(_matID)) MatIcon->texture(texture);
}

void ItemBtn_RoundMask::InitCount() {
  // Counts below 1 are blank, but a single piece does show "1", unlike in the backpack's cells.
  if (MatCount) MatCount->text(_matCount < 1 ? "" : std::to_string(_matCount));
}

void ItemBtn_RoundMask::InitItemName() {
  if (_matID == 0) return;
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(_matID) : nullptr;
  auto texts = TextDB::gi();
  // A missing table, item row or text row all end in the same null, so one log line covers the
  // three cases.
  auto text = row && texts ? texts->GetDataById(row->Name) : nullptr;
  if (!text) {
    engine::console::Error("ItemBtn_RoundMask: item " + std::to_string(_matID) + " has no name text");
    return;
  }
  if (ItemNameText) ItemNameText->text(text->Text);
}

void ItemBtn_RoundMask::OnClickThisBtn() {
  OnclickMessenger();
  OnClickUnSelectOtherChildren();
}

void ItemBtn_RoundMask::OnclickMessenger() {
  if (!_onClickSendMsg) return;
  // Without an event name only the announcement is dropped; OnClickThisBtn still goes on to the
  // selection.
  if (_m_messenger.empty()) {
    engine::console::Warning("ItemBtn_RoundMask: a tap should announce item " + std::to_string(_matID) +
                             ", but no event name was set");
    return;
  }
  Messenger::DispatchEvent(_m_messenger, _matID);
}

void ItemBtn_RoundMask::OnClickUnSelectOtherChildren() {
  if (!_onClickUnSelectOtherChildren) return;
  engine::Transform* parent = transform()->parent();
  if (parent) {
    // The search starts at the parent and takes in inactive cells too, so a hidden cell doesn't
    // come back with an old mark.
    for (auto* cell : parent->gameObject()->GetComponentsInChildren<ItemBtn_RoundMask>(true)) cell->UnSelectThis();
  } else {
    UnSelectThis();
  }
  // Has to come last, since the loop above has just cleared this cell along with its siblings.
  SelectThis();
}

void ItemBtn_RoundMask::SelectThis() {
  if (SelectedImage) SelectedImage->gameObject()->SetActive(true);
}

void ItemBtn_RoundMask::UnSelectThis() {
  if (SelectedImage) SelectedImage->gameObject()->SetActive(false);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ItemBtn_RoundMask, engine::Component) {
  using varel::game::ItemBtn_RoundMask;
  t.Field("MatIcon", &ItemBtn_RoundMask::MatIcon);
  t.Field("QualityImage", &ItemBtn_RoundMask::QualityImage);
  t.Field("MatCount", &ItemBtn_RoundMask::MatCount);
  t.Field("ObtainMatQualitySP", &ItemBtn_RoundMask::ObtainMatQualitySP);
  t.Field("SelectedImage", &ItemBtn_RoundMask::SelectedImage);
  t.Field("ItemNameText", &ItemBtn_RoundMask::ItemNameText);
  t.Method("OnClickThisBtn", &ItemBtn_RoundMask::OnClickThisBtn);
}
