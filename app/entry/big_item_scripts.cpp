/*
 * Fills one entry of a list with its texts, its icon and a child row for each place named in a
 * source text. SmallItem is the hidden template: SetInfo clones it under Content for each parsed
 * entry and keeps the clones in Items. They stay there until OnDisabled destroys them, so SetInfo
 * has to be called again after the entry is hidden and shown.
 */
#include "app/entry/big_item_scripts.h"

#include "app/entry/enter_manager.h"
#include "app/entry/small_item_scripts.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"

namespace varel::game {

void BigItemScripts::OnCreated() {
  if (SmallItem) SmallItem->SetActive(false);
}

void BigItemScripts::OnDisabled() {
  for (auto& row : Items)
    if (row) engine::Object::Destroy(row.get());
  // Destroying the objects does not shorten the list; without this the next SetInfo would append
  // after dead references.
  Items.clear();
}

void BigItemScripts::SetTextStr(const std::string& title, const std::string& dec) {
  if (Title_Text) Title_Text->text(title);
  if (Dec_Text) Dec_Text->text(dec);
}

void BigItemScripts::SetInfo(const std::string& source) {
  if (Icon_Img) Icon_Img->sprite(SpriteLoader::LoadNotEnoughIcon(1));
  engine::console::Log("---BigItemScripts---SetInfo---source:" + source);
  if (!SmallItem) return;
  int index = 0;
  for (const auto& entry : EnterManager::ParseSource(source)) {
    // Raised before use, so the first row is given 1.
    ++index;
    engine::GameObject* row = engine::Instantiate(SmallItem.get(), Content.get());
    Items.emplace_back(row);
    if (auto* script = row->GetComponent<SmallItemScripts>())
      script->SetItemTypeAndID(index, entry.functionId, entry.levelId, entry.shopId);
    // Shown last, once its script has its data, because the template it was cloned from is kept
    // hidden.
    row->SetActive(true);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BigItemScripts, engine::Component) {
  using varel::game::BigItemScripts;
  t.Field("Title_Text", &BigItemScripts::Title_Text);
  t.Field("Dec_Text", &BigItemScripts::Dec_Text);
  t.Field("Icon_Img", &BigItemScripts::Icon_Img);
  t.Field("Content", &BigItemScripts::Content);
  t.Field("SmallItem", &BigItemScripts::SmallItem);
  t.Field("Items", &BigItemScripts::Items);
}
