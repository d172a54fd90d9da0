#pragma once
// One attribute row: its blue icon, its name and the bonus.
#include <string>

#include "config/tables/outfit_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/text.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "resources/sprite_loader.h"

namespace varel::game {

class StatsBar : public engine::Component {
 public:
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> numText;

  void initBlueAttrIconbyIDandNum(int id, int num) {
    if (engine::Image* i = icon.get()) i->sprite(SpriteLoader::GetAttrIconBlue(id));
    auto attributes = AttributeDB::gi();
    auto row = attributes ? attributes->GetDataById(id) : nullptr;
    auto texts = TextDB::gi();
    auto name = row && texts ? texts->GetDataById(row->Name) : nullptr;
    if (engine::Text* t = nameText.get()) t->text(name ? name->Text : std::string());
    const std::string value = row && row->IsPercent != 0 ? engine::FormatNumber(num / 100.0) + "%" : std::to_string(num);
    if (engine::Text* t = numText.get()) t->text("+" + value);
  }
};

}  // namespace varel::game
