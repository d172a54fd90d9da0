/*
 * Fills one source row with its number and the name of the place it leads to, and starts the jump
 * when it is tapped. SetItemTypeAndID stores the three ids that OnClickBtn later hands to
 * EnterManager, so it has to run before a tap can lead anywhere useful.
 */
#include "app/entry/small_item_scripts.h"

#include "app/entry/enter_manager.h"
#include "config/function_open_db.h"
#include "config/stage_data_db.h"
#include "config/store_db.h"
#include "config/text_db.h"
#include "engine/base/log.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"

namespace varel::game {

namespace {
// These ids decide which table levelId points into: a stage for the two raid ids, a store for the
// mall.
constexpr int kCommonRaids = 101, kHardRaids = 102, kMall = 500;

std::string Text(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "";
}
// Goes through two tables: the function's row gives a text id, and Text resolves that. A gap in
// either gives an empty string.
std::string FunctionName(int functionId) {
  auto db = FunctionOpenDB::gi();
  auto row = db ? db->GetDataById(functionId) : nullptr;
  return row ? Text(row->Name) : "";
}
}  // namespace

void SmallItemScripts::SetItemTypeAndID(int index, int functionId_, int levelId_, int shopId_) {
  engine::console::Log("--SmallItemScripts  SetItemTypeAndID   index:" + std::to_string(index) + "  _functionId:" +
                       std::to_string(functionId_) + "  _levelId" + std::to_string(levelId_));
  // The ids are stored before the labels are looked at, so the jump works even in a template
  // without labels.
  functionId = functionId_;
  levelId = levelId_;
  shopId = shopId_;
  if (Index_Txt) Index_Txt->text(std::to_string(index));
  if (!Dec_Txt) return;
  if (functionId == kCommonRaids || functionId == kHardRaids) {
    auto stages = StageDataDB::gi();
    auto stage = stages ? stages->GetDataById(levelId) : nullptr;
    if (stage) Dec_Txt->text(Text(stage->Title));  // no stage row: the description stays
  } else if (functionId == kMall) {
    auto stores = StoreDB::gi();
    auto store = stores ? stores->GetDataById(levelId) : nullptr;
    // A store without a row falls back to the mall's own function name, so the label is still
    // replaced.
    Dec_Txt->text(store ? Text(store->Name) : FunctionName(functionId));
  } else {
    Dec_Txt->text(FunctionName(functionId));
  }
}

void SmallItemScripts::OnClickBtn() {
  // The row passes itself as the opening that asked, which ties a screen that arrives late to this
  // row still being shown.
  EnterManager::gi()->ChangeViewByFunID(functionId, levelId, shopId, this);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SmallItemScripts, engine::Component) {
  using varel::game::SmallItemScripts;
  t.Field("Index_Txt", &SmallItemScripts::Index_Txt);
  t.Field("Dec_Txt", &SmallItemScripts::Dec_Txt);
  t.Field("Go_Txt_Btn", &SmallItemScripts::Go_Txt_Btn);
  t.Field("Go_Btn", &SmallItemScripts::Go_Btn);
  t.Field("functionId", &SmallItemScripts::functionId);
  t.Field("levelId", &SmallItemScripts::levelId);
  t.Field("shopId", &SmallItemScripts::shopId);
  t.Method("OnClickBtn", &SmallItemScripts::OnClickBtn);
}
